// The version-1 transfer file ("HoravantTransfer.xml"): the tasks of a first-version store
// with their timed entries and the unique ids of both, as XML with the root "tasks", written
// once by the first-version migration and read back at once by the version-1 reader of the
// XML import (which also reads such files the user chooses).
//
// The format: every value is the text of an element, children in a fixed order ("name",
// "description", "archived", "color", "createdDay", "id", "uids", then "timings" when the
// task has entries and "childTasks" for tasks of the first and second tier that have
// children; a timing's values then its "uids"; a uid's "origin", "tid", "cid", "seconds",
// "date", "offset"), numbers as "%d"/"%lld", seconds and dates (seconds since 1970, 0.000000
// when absent) as "%f", a missing task id or time zone as "(null)". Each task lists its own
// timed entries, by day. Colours of the first version are archived in a form that cannot be
// read here: a stored colour is written "none", no colour an empty element. Characters XML
// cannot carry (control characters other than tab and line breaks, unpaired surrogates) are
// written as U+FFFD so that the file can always be read back.
//
// The root carries "id", the integrity id: MD5String of the root serialised without the
// attribute, without indentation (libxml2's node dump of the tree as a reader sees it when
// it drops blank text between elements; empty elements as "<name/>"). integrityId() computes
// it from a written document the way a reader checks it.
#pragma once

#include <QByteArray>
#include <QString>

class ManagedObjectContext;

namespace V1TransferFile {

inline const QString kFileName = QStringLiteral("HoravantTransfer.xml");

// The whole document for the first-version store in `context` (tasks, entries, ids),
// pretty-printed, UTF-8; a store without tasks gives a root without children.
QByteArray write(ManagedObjectContext* context);

// The integrity id of `document` as a reader checks it: parsed without blank text between
// elements, "id" removed from the root, dumped without indentation, MD5String. Empty when
// the document cannot be parsed.
QString integrityId(const QByteArray& document);

// The "id" the document's root carries; empty when none or when it cannot be parsed.
QString storedIntegrityId(const QByteArray& document);

} // namespace V1TransferFile
