// The to-many set of the object store against a plain list doing the same: across the
// inline form (0 or 1 object), the heap array, and the positions hash of large sets,
// growing and shrinking through each.
#include "platform/objectgraph/ToManySet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

ManagedObject* fake(int i)
{
    // Distinct addresses that are never dereferenced.
    return reinterpret_cast<ManagedObject*>(quintptr(0x1000) + quintptr(i) * 16);
}

void expectSame(const ToManySet& set, const std::vector<ManagedObject*>& model)
{
    ASSERT_EQ(set.size(), model.size());
    EXPECT_TRUE(std::equal(set.begin(), set.end(), model.begin())) << "same objects in arrival order";
}

TEST(ToManySetTest, FollowsAPlainListThroughEveryForm)
{
    std::mt19937 random(7);
    ToManySet set;
    std::vector<ManagedObject*> model;
    // Phases: grow to 80 (past the positions threshold), shrink to 0, grow to 3, shrink
    // to 1, grow to 40, each step a random append of an absent object or removal.
    const std::vector<size_t> targets = {80, 0, 3, 1, 40, 0};
    for (size_t target : targets) {
        while (model.size() != target) {
            if (model.size() < target) {
                ManagedObject* x = fake(int(random() % 200));
                if (std::find(model.begin(), model.end(), x) != model.end()) {
                    EXPECT_TRUE(set.contains(x));
                    continue;
                }
                EXPECT_FALSE(set.contains(x));
                set.append(x);
                model.push_back(x);
            } else {
                ManagedObject* x = model[random() % model.size()];
                EXPECT_TRUE(set.remove(x));
                model.erase(std::find(model.begin(), model.end(), x));
                EXPECT_FALSE(set.contains(x));
                EXPECT_FALSE(set.remove(x)) << "removing an absent object changes nothing";
            }
            expectSame(set, model);
            if (HasFatalFailure())
                return;
        }
        // Every member is found, every other object is not.
        for (int i = 0; i < 200; ++i)
            EXPECT_EQ(set.contains(fake(i)), std::find(model.begin(), model.end(), fake(i)) != model.end());
    }
}

// Large sets through their table of positions: objects at the spacings an arena gives
// (48 bytes, a 4 KB page, a 2 MB huge page, whose low bits all agree), grown to thousands
// (the table doubles several times), then places asked, objects put in the middle, removed
// from runs of neighbours in the table, against a plain list.
TEST(ToManySetTest, LargeSetsKeepEveryPositionAtAnySpacing)
{
    struct Case
    {
        const char* name;
        quintptr spacing;
        int members;
    };
    const Case cases[] = {
        {"arena objects", 48, 5000},
        {"one a page", 4096, 3000},
        {"one a huge page", quintptr(2) << 20, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto object = [&](int i) {
            return reinterpret_cast<ManagedObject*>(quintptr(0x10000) + quintptr(i) * c.spacing);
        };
        std::mt19937 random(11);
        ToManySet set;
        std::vector<ManagedObject*> model;
        for (int i = 0; i < c.members; ++i) {
            set.append(object(i));
            model.push_back(object(i));
        }
        expectSame(set, model);
        for (int step = 0; step < 3000 && !HasFatalFailure(); ++step) {
            switch (random() % 3) {
            case 0: { // remove a member, or try an absent object
                const int i = int(random() % quint32(c.members * 2));
                const auto it = std::find(model.begin(), model.end(), object(i));
                quint32 at = 0;
                ASSERT_EQ(set.remove(object(i), &at), it != model.end());
                if (it != model.end()) {
                    EXPECT_EQ(at, quint32(it - model.begin()));
                    model.erase(it);
                }
                break;
            }
            case 1: { // put a new object at a random place
                const int i = c.members * 2 + step;
                const auto at = quint32(random() % (model.size() + 1));
                set.insertAt(object(i), at);
                model.insert(model.begin() + at, object(i));
                break;
            }
            default: { // ask a member's place and an absent object's
                if (!model.empty()) {
                    const auto k = quint32(random() % model.size());
                    EXPECT_EQ(set.indexOf(model[k]), k);
                }
                EXPECT_EQ(set.indexOf(object(c.members * 10 + step)), set.size());
                break;
            }
            }
        }
        expectSame(set, model);
        for (quint32 k = 0; k < model.size(); ++k)
            ASSERT_EQ(set.indexOf(model[k]), k);
        // Emptied one by one from the front, each removal moving every later place.
        while (!model.empty() && !HasFatalFailure()) {
            ASSERT_TRUE(set.remove(model.front()));
            model.erase(model.begin());
            if (!model.empty())
                ASSERT_EQ(set.indexOf(model.back()), model.size() - 1);
            if (model.size() % 500 == 0)
                expectSame(set, model);
        }
        EXPECT_TRUE(set.empty());
    }
}

TEST(ToManySetTest, AssignReplacesTheMembers)
{
    ToManySet set;
    for (int i = 0; i < 50; ++i)
        set.append(fake(i));
    ASSERT_TRUE(set.contains(fake(49)));
    const std::vector<std::vector<ManagedObject*>> cases = {
        {}, {fake(3)}, {fake(5), fake(6)}, {fake(1), fake(2), fake(3), fake(4), fake(7)}};
    for (const auto& wanted : cases) {
        set.assign(wanted.begin(), wanted.end());
        expectSame(set, wanted);
        EXPECT_FALSE(set.contains(fake(49)));
        set.append(fake(99));
        EXPECT_TRUE(set.contains(fake(99)));
        EXPECT_TRUE(set.remove(fake(99)));
        expectSame(set, wanted);
    }
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.begin(), set.end());
}

} // namespace
