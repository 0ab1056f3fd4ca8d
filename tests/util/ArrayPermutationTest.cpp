/*
 * Checks the stepping of an index array to its next ordering, the listing of a list's orderings
 * built on the same sequence, and the process's shared operation queue. Orderings come in
 * lexicographic order of positions, not of values, so a list always leads with its own order. Long
 * lists are cut off at a fixed count.
 */
#include "util/ArrayPermutation.h"
#include "util/SharedQueue.h"

#include <QStringList>

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

using ArrayPermutation::allPermutations;

TEST(ArrayPermutation, StepsIndexArraysInLexicographicOrder)
{
    struct Case { std::vector<qint64> in; std::optional<std::vector<qint64>> next; };
    const Case cases[] = {
        {{0, 1, 2}, std::vector<qint64>{0, 2, 1}}, {{0, 2, 1}, std::vector<qint64>{1, 0, 2}},
        {{1, 2, 0}, std::vector<qint64>{2, 0, 1}}, {{2, 1, 0}, std::nullopt}, {{0}, std::nullopt},
        {{0, 3, 2, 1}, std::vector<qint64>{1, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<qint64> a = c.in;
        // The second argument is the last index, not the size. The array is changed in place: in
        // {0, 3, 2, 1} the 0 gives way to 1 and the rest becomes ascending, giving {1, 0, 2, 3}.
        qint64* result = pc_next_permutation(a.data(), qint64(a.size()) - 1);
        if (c.next) {
            EXPECT_EQ(result, a.data());
            EXPECT_EQ(a, *c.next);
        } else {
            EXPECT_EQ(result, nullptr);
            EXPECT_EQ(a, c.in); // left as it was
        }
    }
}

TEST(ArrayPermutation, AllOrderingsStartingWithTheOwnOrder)
{
    const auto three = allPermutations(QStringList{"a", "b", "c"});
    QStringList joined;
    for (const QStringList& p : three)
        joined << p.join(QString());
    EXPECT_EQ(joined, (QStringList{"abc", "acb", "bac", "bca", "cab", "cba"}));
    EXPECT_EQ(allPermutations(QList<int>{7}).size(), 1);
    EXPECT_EQ(allPermutations(QList<int>{1, 2, 3, 4}).size(), 24);
    EXPECT_EQ(allPermutations(QList<int>{1, 2, 3, 4, 5, 6, 7}).size(), 5040);
    const auto nine = allPermutations(QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1});
    // Nine elements have 362880 orderings, but the list stops at 20000.
    ASSERT_EQ(nine.size(), 20000);
    EXPECT_EQ(nine.front(), (QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(nine.at(1), (QList<int>{9, 8, 7, 6, 5, 4, 3, 1, 2}));
    EXPECT_EQ(allPermutations(QList<int>{}).size(), 1);
}

TEST(SharedQueue, OneQueueWithTheDefaults)
{
    OperationQueue& queue = SharedQueue::sharedOperationQueue();
    EXPECT_EQ(&queue, &SharedQueue::sharedOperationQueue());
    EXPECT_EQ(queue.name(), QString());
    EXPECT_EQ(queue.maxConcurrentOperationCount(), -1);
    std::atomic<int> ran{0};
    queue.addOperationWithBlock([&ran] { ++ran; });
    // The block may run on another thread, so the counter is read only after this wait.
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 1);
}
