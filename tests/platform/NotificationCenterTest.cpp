/*
 * Exercises a notification center that matches observers by name and sender object and calls them
 * synchronously in the order they were added. The fixture gives each test a fresh center, an owner
 * for registrations and a log that the handlers append to, so delivery order can be compared as a
 * list. The later cases change registrations or post again from inside a handler, drop observers
 * through their owner, and post from a second thread.
 */
#include "platform/NotificationCenter.h"

#include <QObject>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

#include "support/TestSupport.h"

namespace {
// Members are destroyed in reverse order, so owner goes away while center still exists.
struct NotificationCenterTest : ::testing::Test
{
    NotificationCenter center;
    QObject owner;
    QStringList log;
    int objA = 0, objB = 0;
};
} // namespace

TEST_F(NotificationCenterTest, DeliversByNameAndObjectInTheOrderObserversWereAdded)
{
    center.addObserver(&owner, "Changed", &objA, [&](const Notification& n) { log << "A:" + n.userInfo.value("k").toString(); });
    center.addObserver(&owner, "Changed", nullptr, [&](const Notification&) { log << "any object"; });
    // An empty name matches notifications of every name, just as a null object matches every
    // sender.
    center.addObserver(&owner, QString(), nullptr, [&](const Notification& n) { log << "every name:" + n.name; });
    center.addObserver(&owner, "Other", nullptr, [&](const Notification&) { log << "other"; });

    center.post("Changed", &objA, {{"k", "v"}});
    EXPECT_EQ(log, QStringList({"A:v", "any object", "every name:Changed"}));
    log.clear();
    center.post("Changed", &objB);
    EXPECT_EQ(log, QStringList({"any object", "every name:Changed"}));
}

TEST_F(NotificationCenterTest, ObserversChangedDuringAPost)
{
    int second = 0;
    int late = 0;
    // Captured by reference, because the first handler is registered before the id it must remove
    // is known.
    int secondId = 0;
    center.addObserver(&owner, "N", nullptr, [&](const Notification&) {
        center.removeObserver(secondId);
        center.addObserver(&owner, "N", nullptr, [&](const Notification&) { ++late; });
    });
    secondId = center.addObserver(&owner, "N", nullptr, [&](const Notification&) { ++second; });
    center.post("N");
    EXPECT_EQ(second, 0) << "removed by an earlier handler of the same post";
    EXPECT_EQ(late, 0) << "added during the post: hears the next one";
    center.post("N");
    // The second post runs the first handler again, which adds another late observer. That one
    // also waits, so the count is 1 and not 2.
    EXPECT_EQ(late, 1);
}

TEST_F(NotificationCenterTest, HandlersMayPostAgain)
{
    center.addObserver(&owner, "First", nullptr, [&](const Notification&) {
        log << "first";
        center.post("Second");
    });
    center.addObserver(&owner, "Second", nullptr, [&](const Notification&) { log << "second"; });
    center.post("First");
    EXPECT_EQ(log, QStringList({"first", "second"}));
}

TEST_F(NotificationCenterTest, RemovalByOwnerAndNameAndDetachOnDestruction)
{
    auto* transient = new QObject;
    center.addObserver(transient, "N", nullptr, [&](const Notification&) { log << "transient"; });
    center.addObserver(&owner, "N", nullptr, [&](const Notification&) { log << "owner N"; });
    center.addObserver(&owner, "M", nullptr, [&](const Notification&) { log << "owner M"; });
    // With no owner, neither the deletion nor the removals by owner below can reach this observer.
    center.addObserver(nullptr, "N", nullptr, [&](const Notification&) { log << "unowned"; });
    delete transient;
    // Removes only the owner's "N" registration. Its "M" one still hears the post below and goes
    // with the nameless removal later.
    center.removeObserver(&owner, "N");
    center.post("N");
    center.post("M");
    EXPECT_EQ(log, QStringList({"unowned", "owner M"}));
    center.removeObserver(&owner);
    log.clear();
    center.post("M");
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(NotificationCenterTest, DeliversOnThePostingThread)
{
    QThread* heardOn = nullptr;
    center.addObserver(&owner, "N", nullptr, [&](const Notification&) { heardOn = QThread::currentThread(); });
    QThread* poster = nullptr;
    std::thread t([&] {
        poster = QThread::currentThread();
        center.post("N");
    });
    t.join();
    // Only the addresses are compared. The thread has ended by now, so neither pointer should be
    // dereferenced.
    EXPECT_EQ(heardOn, poster);
}
