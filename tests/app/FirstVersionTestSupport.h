// A first-version store written for a test at the application's first-version path, and a
// reader of transfer files that stands for the XML import's version-1 reader: it makes one
// task per "task" element (named by its "name"), steps once per task and timing, and can be
// told to fail after some tasks.
#pragma once

#include "AppTestSupport.h"

#include "app/launch/FirstVersionImporter.h"
#include "app/launch/UpdatingDatabaseDisplay.h"
#include "model/repairs/HVV1Model.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"

#include <QDir>
#include <QXmlStreamReader>

// Writes first-version records through a context on the store at `path` (made fresh).
class FirstVersionStore
{
public:
    explicit FirstVersionStore(const QString& path) : m_coordinator(&HVV1Model::model())
    {
        // mkpath creates missing parent folders and also succeeds when the folder is already
        // there, so the store can be written at a path whose application folder was never made.
        QDir().mkpath(QFileInfo(path).absolutePath());
        StoreError error;
        ok = m_coordinator.addStore(path, {}, &error);
        // A fatal ASSERT cannot be used in a constructor, so a failed open is recorded as a test
        // failure and construction goes on; ok keeps the result.
        EXPECT_TRUE(ok) << error.message.toStdString();
        context = std::make_unique<ManagedObjectContext>(ConcurrencyType::MainQueue, &m_coordinator);
    }
    ManagedObject* task(const QString& name, std::optional<qint64> id, qint64 position, ManagedObject* parent = nullptr)
    {
        ManagedObject* t = context->insertNewObject(HVV1Entity::Task);
        t->setValue(QStringLiteral("taskName"), name);
        // With no id the attribute is left unset instead of being written as 0, so a test can make
        // a record that lacks one.
        if (id)
            t->setValue(QStringLiteral("taskID"), *id);
        t->setValue(QStringLiteral("viewPosition"), position);
        t->setValue(QStringLiteral("createdDay"), 20100301);
        t->setToOne(QStringLiteral("parentTask"), parent);
        return t;
    }
    ManagedObject* entry(ManagedObject* task, int absDay, double start)
    {
        ManagedObject* e = context->insertNewObject(HVV1Entity::TimedEntry);
        e->setValue(QStringLiteral("absDay"), absDay);
        // The day comes from absDay by remainder alone, 14001 giving 20100301, and is not computed
        // from start. A test that needs the two to agree must choose its arguments accordingly.
        e->setValue(QStringLiteral("day"), 20100300 + absDay % 28);
        e->setValue(QStringLiteral("duration"), 60.0);
        e->setValue(QStringLiteral("timezoneOffset"), 3600);
        e->setValue(QStringLiteral("startDate"), QVariant::fromValue(Date::fromTimeIntervalSince1970(start)));
        // The end lies 60 s after the start to agree with the duration above: a start of 1000 ends
        // at 1060.
        e->setValue(QStringLiteral("endDate"), QVariant::fromValue(Date::fromTimeIntervalSince1970(start + 60)));
        e->setToOne(QStringLiteral("task"), task);
        return e;
    }
    // The id belongs to a task or to a timed entry; callers pass nullptr for the other. The last
    // argument, cid, goes into the attribute named "uid".
    ManagedObject* uid(ManagedObject* task, ManagedObject* entry, qint64 tid, qint64 cid)
    {
        ManagedObject* u = context->insertNewObject(HVV1Entity::UniqueID);
        u->setValue(QStringLiteral("tid"), tid);
        u->setValue(QStringLiteral("uid"), cid);
        u->setValue(QStringLiteral("origin"), 1);
        u->setValue(QStringLiteral("seconds"), 60.5);
        u->setValue(QStringLiteral("date"), QVariant::fromValue(Date::fromTimeIntervalSince1970(1267401600)));
        u->setValue(QStringLiteral("timezoneOffset"), -18000);
        u->setToOne(QStringLiteral("task"), task);
        u->setToOne(QStringLiteral("timedEntry"), entry);
        return u;
    }
    // The records exist only in the context until this is called, so a test must save before
    // anything else reads the store file.
    void save()
    {
        StoreError error;
        EXPECT_TRUE(context->save(&error)) << error.message.toStdString();
    }

    bool ok = false;
    std::unique_ptr<ManagedObjectContext> context;

private:
    PersistentStoreCoordinator m_coordinator;
};

class FakeFirstVersionReader : public FirstVersionImporter
{
public:
    bool importHoravantV1File(const QByteArray& document, HVManagedObjectContext* context,
                              const std::function<void()>& step) override
    {
        // Counted before parsing, so a run that fails halfway counts as a call too.
        ++calls;
        lastDocument = document;
        QXmlStreamReader reader(document);
        int tasks = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == QLatin1String("name")) {
                // readElementText() reads on to the end of the "name" element, so the end-element
                // check below never mistakes it for the end of a task.
                HVCDTask::createCoreDataTaskWithName(reader.readElementText(), false, context);
                // The count rises before the comparison: with failAfterTasks = 2 the second task
                // is already inserted when false is returned, and the caller has to discard both.
                // The count starts at 1, so -1 never matches.
                if (++tasks == failAfterTasks)
                    return false;
            }
            // Stepping on the end tag makes a nested task step before its parent. Three tasks and
            // one timing give four steps.
            if (reader.isEndElement() && (reader.name() == QLatin1String("task") || reader.name() == QLatin1String("timing")))
                step();
        }
        // atEnd() is also true after a parse error, so a malformed document leaves the loop
        // normally and only this check turns it into a failure. Tasks read before the error stay
        // in the context.
        return !reader.hasError();
    }
    int calls = 0;
    int failAfterTasks = -1;
    QByteArray lastDocument;
};

class FakeUpdatingWindow : public UpdatingDatabaseDisplay
{
public:
    void show(const QString& message) override { log << QStringLiteral("show ") + message; }
    void setMaximum(qint64 maximum) override { log << QStringLiteral("maximum %1").arg(maximum); }
    void setIndeterminate(bool on) override { log << (on ? QStringLiteral("indeterminate") : QStringLiteral("determinate")); }
    // Steps are counted apart from the log, so the log shows the same sequence of calls however
    // many records are imported.
    void step() override { ++steps; }
    void close() override { log << QStringLiteral("close"); }
    QStringList log;
    int steps = 0;
};
