// The check of a chosen file: version by the root's name, the schema of that version, the
// integrity id as the writer computes it (also for a UTF-16 file and the version-1 transfer
// file), the records a run will step through, and the refusal of damaged files.
#include "ExchangeTestSupport.h"

#include "../app/FirstVersionTestSupport.h"

#include "app/datafile/V1TransferFile.h"
#include "exchange/import/XmlImportCheck.h"
#include "exchange/xml/WholeStoreExport.h"

#include <QStringEncoder>

namespace {

using Outcome = XmlImportCheck::Outcome;

// Both makers write into the test's own store and then export all of it, so a test calls just one
// of them, once. A second call would add another task T1 to the same document and change the
// record counts and the "last timing" the cases rely on.
class XmlImportCheckTest : public ExchangeFixture
{
public:
    // Gives four records: one origin, two tasks and one timing. The name holds a letter outside
    // ASCII and characters that need escaping, and the note holds a carriage return, so an id
    // computed from raw or wrongly decoded text would not match. Other tests edit this file by its
    // literal text, "Child" for one, so changing these values can turn their edits into no-ops.
    QByteArray written()
    {
        HVCDTask* a = task(QStringLiteral("Café & <Co>"), QStringLiteral("T1"));
        task(QStringLiteral("Child"), QStringLiteral("T2"), a);
        timing(a, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10), QStringLiteral("G1"), QStringLiteral("a\r\nb"));
        save();
        return WholeStoreExport::document(context()).bytes;
    }

    // A file over several of the parser's pieces: its records stream one by one.
    QByteArray large()
    {
        // All timings hang on one task, which makes the last <timing> in the file the last one
        // made here.
        HVCDTask* a = task(QStringLiteral("Large"), QStringLiteral("T1"));
        const Date first = appTestDate(2017, 1, 1, 0);
        // Starts lie an hour apart and each timing lasts half an hour, so none overlap and the
        // order by start is the order of i. That puts G399 with "note 399" at the end of the file,
        // where the cases of the one-pass test look for them.
        for (int i = 0; i < 400; ++i)
            timing(a, first.addingTimeInterval(i * 3600.0), first.addingTimeInterval(i * 3600.0 + 1800),
                   QStringLiteral("G%1").arg(i), QStringLiteral("note %1").arg(i));
        save();
        return WholeStoreExport::document(context()).bytes;
    }
};

// `bytes` with `before` replaced by `after` at its last occurrence (the end of the stream).
QByteArray replacedLast(QByteArray bytes, const QByteArray& before, const QByteArray& after)
{
    // The argument is a copy, so the caller's file stays as it was and can serve the next case. If
    // `before` is not found, the expectation fails but the test goes on, and the bytes come back
    // unchanged instead of being replaced at position -1.
    const qsizetype at = bytes.lastIndexOf(before);
    EXPECT_GE(at, 0) << before.toStdString();
    return at < 0 ? bytes : bytes.replace(at, before.size(), after);
}

// The same at the first occurrence (the start of the stream).
QByteArray replacedFirst(QByteArray bytes, const QByteArray& before, const QByteArray& after)
{
    // In the large file the first match lies in the timing G0, hundreds of timings before the one
    // replacedLast finds.
    const qsizetype at = bytes.indexOf(before);
    EXPECT_GE(at, 0) << before.toStdString();
    return at < 0 ? bytes : bytes.replace(at, before.size(), after);
}

// The root's name is left open as %1 in both the opening and the closing tag, and one arg() call
// fills both. The timing has maxDate where version 3 writes newDay, so the same tree fails under a
// dataV3 root. With no origin it counts two records, and with no id on the root idMatches is
// false.
const char* const kV2 = "<?xml version=\"1.0\"?><%1><origins/><tasks><task><name>A</name><description/>"
                        "<archived>0</archived><color>#000000</color><createdDay>20170301</createdDay><uuid>T1</uuid>"
                        "<uids/><date>0</date><taskOrigins/><timings><timing><uuid>G1</uuid>"
                        "<startDate>1488618000</startDate><endDate>1488621600</endDate><maxDate>0</maxDate>"
                        "<note/><timezone>3600</timezone><origin/></timing></timings></task></tasks></%1>";

// The text "(null)" stands in id and timezone and has to pass the version-1 schema as it is. The
// uid elements under the task and the timing are not records: the file counts two, its task and
// its timing.
const char* const kV1 = "<?xml version=\"1.0\"?><tasks><task><name>A</name><description/><archived>0</archived>"
                        "<color/><createdDay>20100301</createdDay><id>(null)</id><uids><uid><origin>1</origin>"
                        "<tid>10</tid><cid>11</cid><seconds>60</seconds><date>0</date><offset>0</offset></uid></uids>"
                        "<timings><timing><absDay>1</absDay><day>20100301</day><duration>60</duration><notes/>"
                        "<timezone>(null)</timezone><startDate>0</startDate><endDate>0</endDate><maxDate>0</maxDate>"
                        "<uids><uid><tid>12</tid><cid>13</cid></uid></uids></timing></timings></task></tasks>";

} // namespace

TEST_F(XmlImportCheckTest, VersionSchemaAndIdOfEachKindOfFile)
{
    const QByteArray file = written();
    // The new name is as valid as the old one, so only the id can tell that the file was changed.
    QByteArray edited = file;
    edited.replace("<name>Child</name>", "<name>Child 2</name>");
    QByteArray withoutId = file;
    // The attribute takes 38 bytes: 5 for the space and id=", 32 hex digits of the MD5 and 1 for
    // the closing quote. The first match is the one on the root.
    withoutId.replace(withoutId.indexOf(" id=\""), 38, "");
    QByteArray utf16 = file;
    // The declaration is changed while the text is still UTF-8, so that it names the encoding the
    // bytes get on the next line. The id is taken from the content and not from the file's bytes,
    // so it still matches.
    utf16.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
    utf16 = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(QString::fromUtf8(utf16));
    QByteArray wrongOrder = file;
    // Both replacements reach every occurrence, so in both tasks archived moves from before color
    // to after uids. No value is lost; only the order breaks the schema.
    wrongOrder.replace("<archived>0</archived>", "").replace("<uids/>", "<uids/><archived>0</archived>");
    QByteArray badNumber = file;
    // 20170305 is the day the fixture gives its tasks, so the edit depends on that value.
    badNumber.replace("<createdDay>20170305</createdDay>", "<createdDay>yesterday</createdDay>");

    struct Case
    {
        const char* name;
        QByteArray bytes;
        Outcome outcome;
        int version;
        bool idMatches;
        qint64 records;
    };
    // Files that fail their schema still report version and records, so those columns are checked
    // for them too. The root's name is compared with its case: DATAV3 is read as version 2, not 3.
    const Case cases[] = {
        {"written", file, Outcome::Valid, 3, true, 4},
        {"edited", edited, Outcome::Valid, 3, false, 4},
        {"without id", withoutId, Outcome::Valid, 3, false, 4},
        {"UTF-16", utf16, Outcome::Valid, 3, true, 4},
        {"wrong order", wrongOrder, Outcome::Invalid, 3, false, 4},
        {"bad number", badNumber, Outcome::Invalid, 3, false, 4},
        {"version 2", QString::fromUtf8(kV2).arg(QStringLiteral("data")).toUtf8(), Outcome::Valid, 2, false, 2},
        {"version 2, root in other case", QString::fromUtf8(kV2).arg(QStringLiteral("DATAV3")).toUtf8(), Outcome::Valid,
         2, false, 2},
        {"version 1", kV1, Outcome::Valid, 1, false, 2},
        {"version 3 root on a version 2 tree", QString::fromUtf8(kV2).arg(QStringLiteral("dataV3")).toUtf8(),
         Outcome::Invalid, 3, false, 2},
        {"version 1 root on a version 3 tree", QByteArray(file).replace("dataV3", "tasks"), Outcome::Invalid, 1,
         false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlImportCheck check = XmlImportCheck::check(c.bytes);
        EXPECT_EQ(check.outcome, c.outcome) << check.detail.toStdString();
        EXPECT_EQ(check.version, c.version);
        EXPECT_EQ(check.idMatches, c.idMatches);
        EXPECT_EQ(check.records, c.records);
    }
}

TEST_F(XmlImportCheckTest, DamagedFilesAreRefusedUnread)
{
    const QByteArray file = written();
    // Each level multiplies the one below: &c; is eight times b and b is ten times a, so one
    // reference stands for 80 copies of a's text. The document is well-formed, yet it must come
    // out Unreadable.
    const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE dataV3 [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaa\">"
                            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                            "<dataV3><origins/><tasks><task><name>&c;</name></task></tasks></dataV3>";
    // Apart from its document type, this is the tree the writer gives for an empty store, so the
    // DOCTYPE is what the refusal rests on.
    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE dataV3 SYSTEM \"http://example.invalid/x.dtd\">"
                                "<dataV3><origins/><tasks/></dataV3>";
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"truncated", file.left(file.size() / 2)},
        {"not well-formed", QByteArray(file).replace("</uuid>", "</uid>")},
        {"entity bomb", bomb},
        {"external document type", external},
        {"empty", QByteArray()},
        {"not XML", "Horavant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlImportCheck check = XmlImportCheck::check(c.bytes);
        EXPECT_EQ(check.outcome, Outcome::Unreadable);
        // The detail must give some reason, but its wording is left open here.
        EXPECT_FALSE(check.detail.isEmpty());
    }
}

TEST_F(XmlImportCheckTest, TheVersionOneTransferFilePassesItsCheck)
{
    FirstVersionStore store(dir() + QStringLiteral("/v1/Horavant.sqlite"));
    ManagedObject* a = store.task(QStringLiteral("Client & Co"), 7, 2);
    store.uid(a, nullptr, 10, 11);
    ManagedObject* entry = store.entry(a, 14671, 1267401600.25);
    // The entry without a time zone offset and the later task without ids bring absent values into
    // the file, which must still pass the schema.
    entry->setValue(QStringLiteral("timezoneOffset"), QVariant());
    store.uid(nullptr, entry, 12, 13);
    store.task(QStringLiteral("Without ids"), std::nullopt, 1);
    store.save();
    const QByteArray document = V1TransferFile::write(store.context.get());
    const XmlImportCheck check = XmlImportCheck::check(document);
    EXPECT_EQ(check.outcome, Outcome::Valid) << check.detail.toStdString();
    EXPECT_EQ(check.version, 1);
    EXPECT_TRUE(check.idMatches);
    // Two tasks and one entry; the two uids do not count.
    EXPECT_EQ(check.records, 3);
}

// The one pass over the bytes decides every file as the check over the whole tree does: the
// outcome, the version, the id, the records and, for a refused file, the reasons. The files
// stream (over 64 KB) and are broken near their end, or have shapes the piecewise reading
// does not take. Broken near their start, the half of the pass that finds it (the schema's
// validation or the id's reading, on two threads) stops the other long before its end.
TEST_F(XmlImportCheckTest, TheOnePassDecidesAsTheWholeTree)
{
    const QByteArray file = large();
    // Fatal, because in a smaller file the cases broken near the end would no longer test a break
    // found late in the stream.
    ASSERT_GT(file.size(), 64 * 1024);
    QByteArray indented = file;
    indented.replace("><", ">\n  <");
    QByteArray utf16 = QByteArray(file).replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
    utf16 = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(QString::fromUtf8(utf16));
    // The root gets the same name as the task elements inside it, so a reader that goes by name
    // alone could take one for the other. The namespace case below matches the declaration and the
    // closing </tasks> along with the tag, so that it renames the root and not the inner task.
    const QByteArray v2 = QString::fromUtf8(kV2).arg(QStringLiteral("task")).toUtf8();

    struct Case
    {
        const char* name;
        QByteArray bytes;
        Outcome outcome;
        bool idMatches;
    };
    // A comment inside the root costs the id its match though the file stays valid, while one
    // after the root leaves the id alone, since only the root's content counts. Version, records
    // and detail have no column here; they are held to the whole-tree check instead.
    const Case cases[] = {
        {"written", file, Outcome::Valid, true},
        {"indented", indented, Outcome::Valid, true},
        {"UTF-16", utf16, Outcome::Valid, true},
        {"a comment between the last timings", replacedLast(file, "<timing>", "<!-- x --><timing>"), Outcome::Valid,
         false},
        {"a comment after the root", file + "<!-- x -->", Outcome::Valid, true},
        {"a character section in the last note", replacedLast(file, "note 399", "<![CDATA[note <399>]]>"),
         Outcome::Valid, false},
        {"spaces around the last number",
         replacedLast(replacedLast(file, "<newDay>", "<newDay> "), "</newDay>", " </newDay>"), Outcome::Invalid, false},
        {"an attribute on the last timing", replacedLast(file, "<timing>", "<timing a=\"1\">"), Outcome::Invalid,
         false},
        {"text between the last timings", replacedLast(file, "<timing>", "x<timing>"), Outcome::Invalid, false},
        {"the last timing's values in the wrong order", replacedLast(file, "<uuid>G399</uuid>", ""),
         Outcome::Invalid, false},
        {"a bad number near the end", replacedLast(file, "<newDay>", "<newDay>x"), Outcome::Invalid, false},
        {"a bad number near the start", replacedFirst(file, "<newDay>", "<newDay>x"), Outcome::Invalid, false},
        {"a comment before the first timing", replacedFirst(file, "<timing>", "<!-- x --><timing>"), Outcome::Valid,
         false},
        {"not well-formed near the end", replacedLast(file, "</timing>", "</timings>"), Outcome::Unreadable, false},
        {"truncated near the end", file.chopped(20), Outcome::Unreadable, false},
        {"a version-2 root named as an inner element", v2, Outcome::Valid, false},
        {"a root in a namespace",
         QByteArray(v2)
             .replace("<?xml version=\"1.0\"?><task>", "<?xml version=\"1.0\"?><p:task xmlns:p=\"urn:x\">")
             .replace("</tasks></task>", "</tasks></p:task>"),
         Outcome::Invalid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XmlImportCheck check = XmlImportCheck::check(c.bytes);
        // The table's values come first, so that the two checks cannot pass by agreeing on a wrong
        // outcome or id.
        const XmlImportCheck whole = XmlImportCheck::checkWholeTree(c.bytes);
        EXPECT_EQ(check.outcome, c.outcome) << check.detail.toStdString();
        EXPECT_EQ(check.idMatches, c.idMatches);
        EXPECT_EQ(check.outcome, whole.outcome);
        EXPECT_EQ(check.version, whole.version);
        EXPECT_EQ(check.idMatches, whole.idMatches);
        EXPECT_EQ(check.records, whole.records);
        // The reasons must be equal as text, so a change to the wording in one check has to be
        // made in the other.
        EXPECT_EQ(check.detail, whole.detail);
    }
}
