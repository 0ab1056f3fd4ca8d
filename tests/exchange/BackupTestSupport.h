// The fixture of the backups' tests: a store with a task and a timing, the backups of the
// program, and a file manager that records what it was asked to show.
#pragma once

#include "ExchangeTestSupport.h"

#include "exchange/backup/BackupController.h"
#include "exchange/backup/FolderOpener.h"

#include <QDir>

class RecordingFolderOpener final : public FolderOpener
{
public:
    void openFolder(const QString& path) override { calls << QStringLiteral("open ") + path; }
    void revealFolder(const QString& path) override { calls << QStringLiteral("reveal ") + path; }
    QStringList calls;
};

class BackupFixture : public ExchangeFixture
{
public:
    BackupFixture()
    {
        HVCDTask* t = task(QStringLiteral("Website"), QStringLiteral("T1"));
        timing(t, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10), QStringLiteral("G1"));
        save();
    }
    // Waits until the controller's work is done and its results are in.
    void settle() { ASSERT_TRUE(pumpUntil([this] { return !backups.isBusy(); }, 60000)); }
    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // A folder below the test's home, made.
    QString folder(const QString& name) const
    {
        const QString path = dir() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }

    BackupController backups{[this] { return delegate->persistentStoreCoordinatorForBackground(); }};
};
