// A data file read back from disk and checked: it parses (app/datafile/XmlDataFile.h's rules), its
// root is "dataV3", the id it carries is the id a reader computes, and it holds the number
// of origins, tasks and timings that were written. A backup is proven this way before
// anything is deleted because of it. The file is read in pieces (XmlDataFile::readPiecewise):
// no tree is kept. Any thread.
#pragma once

#include "exchange/xml/XmlDataWriter.h"

#include <QString>

#include <optional>

namespace BackupProof {

// What a data file holds, as far as the proof looks.
struct Reading
{
    QString error;      // why the file could not be read or parsed; empty when it could
    qint64 size = 0;
    QString rootName;
    QString storedId;
    QString computedId;
    XmlDataCounts counts;
    // Read and parsed, and its id is the one it carries.
    bool holdsItsId() const { return error.isEmpty() && !storedId.isEmpty() && storedId == computedId; }
};

Reading read(const QString& path);
// Nothing when the file at `path` is the document with `id` and `counts`; else why not.
std::optional<QString> check(const QString& path, const QString& id, const XmlDataCounts& counts);

} // namespace BackupProof
