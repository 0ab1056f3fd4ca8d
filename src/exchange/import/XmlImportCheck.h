// The check of a file the user chose to import or restore, before anything is read into
// the store: the file's bytes, read once, are parsed by their own declaration (a UTF-16 file
// reads as well as a UTF-8 one) under the data file rules (no network, no entities, no
// document type, at most 512 MiB); the version comes from the root's name ("tasks" 1,
// "dataV3" 3, any other 2); the tree is validated against that version's schema from the
// resources (a version-2 tree with its root renamed to the schema's "dataV2"); the integrity
// id is computed as the writer computes it and compared with the root's "id".
//
// A file is checked in one pass over its bytes, without its tree: the parse that computes
// the id piecewise (XmlDataFile::readPiecewise) and, on a second thread, a parse of the same
// bytes that the schema validates, the first to fail stopping the other (on a machine of two
// cores with a read beside it, the validation first and then the id's parse, on one thread).
// Any file that pass
// does not find valid is checked again over its whole tree, so a damaged or invalid file is
// refused with the same outcome and reasons either way.
//
// Runs on any thread; touches no store.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct XmlImportCheck
{
    enum class Outcome {
        Unreadable,     // the bytes are not a document (or too large, or with a document type)
        InternalError,  // the schema could not be used
        Invalid,        // the document breaks its version's schema
        Valid,
    };
    Outcome outcome = Outcome::Unreadable;
    int version = 2;
    // The stored id equals the computed one (a file without id never matches).
    bool idMatches = false;
    // Origin descriptions, tasks and timings of the document: the progress of a run.
    qint64 records = 0;
    // Why the file was refused, for the log; empty when it is valid.
    QString detail;

    // How the check's two parses share the machine: each on a thread of its own, or, when
    // the file is read ahead beside the check (XmlImportRun::readAhead) and the process may
    // run on fewer than three cores, one after the other on the calling thread, so that the
    // read keeps a core to itself (the check then ends before the read it gates).
    enum class Threads { Two, OneBesideARead };
    static XmlImportCheck check(const QByteArray& bytes, Threads threads = Threads::Two);
    // The same check over the document's whole tree (what check() falls back to): slow and
    // large for a whole store's file.
    static XmlImportCheck checkWholeTree(const QByteArray& bytes);
    // The schema resource of a version: "horavant", "horavantv2", "horavantv3".
    static QString schemaName(int version);
    // The version a root name stands for.
    static int versionOfRoot(const QString& rootName);
    // The version the root's name at the start of `bytes` stands for, reading nothing after
    // the root's start tag (what check() takes it from); nothing when no root starts there.
    static std::optional<int> versionAtStart(const QByteArray& bytes);
};
