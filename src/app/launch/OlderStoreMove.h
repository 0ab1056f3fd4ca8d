// The move of a store left by an older release from the old group data folder ("Horavant")
// into the current data folder ("Horavant2"), run by the launch before the store is opened.
//
// Nothing happens when any item below the current folder is named like the current store
// ("HoravantDB..."), or when the old folder holds the marker "5000.txt" that a move leaves
// behind (the store moved already; the older files left there are older still). Otherwise
// the store's number N is the largest of the numbers in names of the form
// "Horavant<digits>.sqlite" in the old folder (other files, an "Export 2019.csv" say, do
// not count); the store is "Horavant<N>.sqlite", or "Horavant.sqlite" without a number.
// Its main file moves first, then its companions of the same folder ("-wal", "-shm", ...),
// each renamed without digits and with "DB" before the first dot
// ("Horavant2.sqlite-wal" -> "HoravantDB.sqlite-wal"). When any move fails, what was moved
// goes back, so the old folder keeps a whole store and the new folder gets no orphan; the
// caller tells the user (failureAlert) before anything new is used. After a whole move the
// marker is written into the old folder.
//
// File operations only; no alerts, no store. Any thread.
#pragma once

#include "platform/Alerts.h"

#include <QString>
#include <QStringList>

#include <functional>

class OlderStoreMove
{
public:
    // Renames `from` to `to`; false with a reason when it fails. Tests inject failures.
    using Mover = std::function<bool(const QString& from, const QString& to, QString* error)>;

    enum class Outcome {
        Skipped,      // the current folder has a store, or the marker says it moved already
        NothingFound, // no store of an older release
        Moved,        // moved whole
        Failed,       // a move failed; everything is back where it was
    };
    struct Result
    {
        Outcome outcome = Outcome::Skipped;
        QStringList movedTo;  // the new paths, main file first (Moved)
        QString failedItem;   // the file whose move failed (Failed)
        QString error;        // why (Failed)
        QStringList notMovedBack; // files that could not be moved back either (Failed; rare)
    };

    // The file name of the store among `names` (file names of the old folder).
    static QString storeName(const QStringList& names);
    // The name an older store file gets in the current folder.
    static QString newName(const QString& oldName);

    static Result run(const QString& currentFolder, const QString& oldFolder, const Mover& mover = {});

    // The alert that tells the user a move failed, naming both folders.
    static AlertRequest failureAlert(const Result& result, const QString& currentFolder, const QString& oldFolder);

    static inline const QString kMarkerName = QStringLiteral("5000.txt");
};
