// Fixtures of the preferences tests: the model's store fixture (temporary defaults, manual
// clock and scheduler, a store), a fake host that logs what the window asks of the
// application, and a log of the notifications the window posts.
#pragma once

#include "model/ModelTestSupport.h"

#include "app/interfaces/PreferencesNames.h"
#include "model/store/HVUndoManager.h"
#include "platform/NotificationCenter.h"
#include "preferences/settings/PreferencesHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStringList>

// The host: saves through the fixture's delegate, logs the status item's recalculation into
// the same log as the notifications (their order is part of the contract).
class FakePreferencesHost : public PreferencesHost
{
public:
    FakePreferencesHost(FakeDelegate& delegate, HVManagedObjectContext* context, QStringList& log)
        : delegate(delegate), context(context), log(log)
    {
    }
    HVManagedObjectContext* managedObjectContext() override { return context; }
    HVCDPreferences* cdPreferences() override { return HVCDPreferences::getPreferences_inContext(context); }
    void saveContext(HVManagedObjectContext* c) override
    {
        log << QStringLiteral("save");
        delegate.saveContext(c);
    }
    void recalculateStatusItemTime() override { log << QStringLiteral("recalculateTime"); }
    bool mainWindowIsOpen() const override { return mainWindowOpen; }
    void closeMenuBarPanel() override { log << QStringLiteral("closeMenuBarPanel"); }
    void undo() override { log << QStringLiteral("undo"); }
    void redo() override { log << QStringLiteral("redo"); }

    FakeDelegate& delegate;
    HVManagedObjectContext* context;
    QStringList& log;
    bool mainWindowOpen = false;
};

class PreferencesFixture : public StoreFixture
{
protected:
    PreferencesFixture()
    {
        context()->setUndoManager(&undo);
        using namespace PreferencesNames;
        for (const QString& name : {kMenuBarCustomDurationChanged, kShowTaskDescriptionUnderTaskNameChanged,
                                    kReloadMenuBarPanelTable, kMenuBarNeedsToReloadTotalTime, kNewDayChanged})
            NotificationCenter::defaultCenter().addObserver(&observer, name, nullptr, [this, name](const auto& n) {
                log << name;
                senders << n.object;
            });
    }
    ~PreferencesFixture() override { context()->setUndoManager(nullptr); }

    std::unique_ptr<FakePreferencesHost> makeHost()
    {
        return std::make_unique<FakePreferencesHost>(delegate, context(), log);
    }

    HVUndoManager undo;
    QObject observer;
    QStringList log;
    QList<const void*> senders;
};

// A file's bytes (empty when it cannot be read), and a file written whole, its folder made.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}
