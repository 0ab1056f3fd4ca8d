// Damage done to a closed store file for the tests of read errors: the file still opens,
// and reading the damaged table (or index) fails.
#pragma once

#include "model/store/HVModelSchema.h"
#include "platform/objectgraph/ManagedObjectModel.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sqlite3.h>

// Breaks the root page of the table or index named `table` in the closed store at `path`
// (an invalid page type).
inline void damageRootPage(const QString& path, const QByteArray& table)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    qint64 root = 0;
    int pageSize = 0;
    if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            root = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        pageSize = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    ASSERT_GT(root, 1) << table.toStdString();
    ASSERT_GT(pageSize, 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((root - 1) * pageSize));
    f.write(QByteArray(1, '\x01'));
}

// Breaks the root page of `entity`'s table in the closed store at `path`.
inline void damageTable(const QString& path, const QString& entity)
{
    damageRootPage(path, HVModelSchema::model().entity(entity)->tableName().toUtf8());
}
