// The readers of the XML data format over small documents on the fixture's store: a whole
// store written and restored comes back byte for byte; values, origin references, tiers,
// merging by uuid and former ids, the counts (records that were not stored are counted as
// such, and a task that was not made keeps its contents to itself); the version-2 timing
// values.
#include "ExchangeTestSupport.h"

#include "exchange/import/ModelImportTarget.h"
#include "exchange/import/XmlReaderV2.h"
#include "exchange/import/XmlReaderV3.h"
#include "exchange/xml/WholeStoreExport.h"
#include "model/timings/HVCDTimingSet.h"
#include "util/colours/ColorAdditions.h"

#include <QStringEncoder>
#include <QTimeZone>

namespace {

// Records refer to this origin by udid, uid and type joined with "//", here "UDID-A//501//0",
// which is the default reference in the helpers below.
const char* const kOriginA = "<originDescription><type>0</type><uid>501</uid><userDate>1488000000.5</userDate>"
                             "<user>Ann</user><udid>UDID-A</udid><deviceDate>1488000001</deviceDate>"
                             "<device>Desk</device></originDescription>";

// A task element of the file: `inner` goes after "taskOrigins" (timings, child tasks).
QByteArray taskXml(const QByteArray& name, const QByteArray& uuid, const QByteArray& inner = {},
                   const QByteArray& uids = {}, const QByteArray& origins = "<origin>UDID-A//501//0</origin>")
{
    // The reader makes a task once it has its "taskOrigins", so that element stands before the
    // timings and child tasks that need the task. There is no "rounding" element, which reads as
    // -1. Former ids in `uids` are joined with "///". The arguments go in unescaped, so a caller
    // must pass text that is already valid XML.
    return "<task><name>" + name + "</name><description/><archived>0</archived><color>#102030</color>"
           "<createdDay>20170301</createdDay><uuid>" + uuid + "</uuid><uids>" + uids + "</uids>"
           "<date>1488715200.000000</date><taskOrigins>" + origins + "</taskOrigins>" + inner + "</task>";
}

// By default the timing runs from 09:00 to 10:00 UTC on 2017-03-04: 1488585600 is that day's
// midnight, and 9 * 3600 more gives 1488618000. The note carries white space around it on purpose,
// so that trimming shows.
QByteArray timingXml(const QByteArray& uuid, const QByteArray& start = "1488618000", const QByteArray& end = "1488621600",
                     const QByteArray& origin = "UDID-A//501//0")
{
    return "<timing><uuid>" + uuid + "</uuid><startDate>" + start + "</startDate><endDate>" + end +
           "</endDate><newDay>3600</newDay><note>  a note\n </note><timezone>Europe/Berlin</timezone><origin>" + origin +
           "</origin></timing>";
}

// Puts the origins before the tasks, so the references in the tasks find their origins already
// described.
QByteArray v3(const QByteArray& tasks, const QByteArray& origins = kOriginA)
{
    return "<?xml version=\"1.0\"?><dataV3><origins>" + origins + "</origins><tasks>" + tasks + "</tasks></dataV3>";
}

// What one read returned, copied out so that it outlives the reader and its target.
struct ReadResult
{
    bool ok = false;
    ImportCounts counts;
    QString error;
    qint64 steps = 0;
};

class XmlImportReaderTest : public ExchangeFixture
{
public:
    // Each call has its own target and reader, so nothing but the store carries over from one read
    // to the next. The counts are taken even when the read fails. Nothing is saved here: a test
    // that needs the records saved does it itself.
    template <class Reader = XmlReaderV3> ReadResult read(const QByteArray& document, bool merging)
    {
        ModelImportTarget target(context());
        std::atomic<qint64> progress{0};
        Reader reader(target, merging, &progress);
        ReadResult result;
        result.ok = reader.read(document, &result.error);
        result.counts = reader.counts();
        result.steps = progress.load();
        return result;
    }
    // Null when no task has this uuid, which the tests use to prove that a record was not made.
    HVCDTask* taskWithUUID(const QString& uuid) { return HVCDTask::getCoreDataTaskWithUUID(uuid, context()); }
    HVCDTiming* timingWithUUID(const QString& uuid) { return HVCDTiming::getCoreDataTimingWithUUID(uuid, context()); }
    // Also counts tasks that have been read but not yet saved.
    qsizetype tasks() { return HVCDTask::getAllTasks_inContext(context()).size(); }
    qsizetype timings() { return HVCDTiming::getAllTimings_inContext(context()).size(); }
};

} // namespace

// Fills a store with values that are easily lost on the way through XML, exports it, empties it,
// restores it and exports it again. Comparing the two exports covers every exported value at once,
// so a new field in the export is covered as soon as a record here sets it.
TEST_F(XmlImportReaderTest, AWrittenStoreRestoredComesBackByteForByte)
{
    HVCDOrigin* other = makeOrigin(QStringLiteral("UDID-B"), 77, 3, QStringLiteral("Bo & Co"), QStringLiteral("Phone"));
    HVCDTask* website = task(QStringLiteral("Website <shop> 🚀"), QStringLiteral("T1"), nullptr, {origin(), other});
    // An XML parser turns a literal carriage return and line feed into a single line feed, so this
    // text survives only if the writer escapes the carriage return.
    website->setTaskDescription(QStringLiteral("line\r\nnext"));
    website->setTaskColor(ColorAdditions::intColor(QColor(255, 128, 0)));
    website->setUids(QStringLiteral("old1///old2"));
    website->setRounding(215);
    website->setIsArchived(true);
    HVCDTask* design = task(QStringLiteral("Design"), QStringLiteral("T2"), website);
    // An explicit 0 has to stay apart from a task without rounding, which reads as -1.
    design->setRounding(0);
    HVCDTask* logo = task(QStringLiteral("Logo"), QStringLiteral("T3"), design);
    task(QStringLiteral("Plain"), QStringLiteral("T4"));
    timing(design, appTestDate(2017, 3, 5, 11), appTestDate(2017, 3, 5, 11, 30), QStringLiteral("G0"))
        ->setEndDate(Date::referenceDate()); // running
    timing(design, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10, 30), QStringLiteral("G1"),
           QStringLiteral("note & <more>"), other, QStringLiteral("America/New_York"))
        ->setNewDayOffset(7200);
    // A quarter of a second has an exact binary form, so the start must come back with its
    // fraction unchanged.
    timing(logo, Date::fromTimeIntervalSince1970(1488618000.25), appTestDate(2017, 3, 4, 10), QStringLiteral("G2"));
    save();
    const XmlDataDocument before = WholeStoreExport::document(context());
    ASSERT_TRUE(isProvenV3(before.bytes));

    // The store has to be empty: a restore does not look for existing records and would add a
    // second copy of each.
    ASSERT_TRUE(ModelImportTarget::deleteAllRecords(context(), false));
    save();
    ASSERT_EQ(tasks(), 0);
    const ReadResult result = read(before.bytes, false);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.counts.importedTasks, 4);
    EXPECT_EQ(result.counts.importedTimings, 3);
    EXPECT_EQ(result.counts.notImported, 0);
    EXPECT_EQ(result.steps, 2 + 4 + 3) << "one step per origin description, task and timing";
    save();
    EXPECT_EQ(HVCDOrigin::getAllOrigins_inContext(context()).size(), 2) << "the file's origins are the store's";
    const XmlDataDocument after = WholeStoreExport::document(context());
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_TRUE(timingWithUUID(QStringLiteral("G0"))->running());
    EXPECT_FALSE(HVCDTimingSet::getAllTimingSets_inContext(context()).isEmpty()) << "the model made the day sets";
    // Created top-tier tasks are selected, the others not.
    EXPECT_TRUE(taskWithUUID(QStringLiteral("T1"))->taskIsSelected());
    EXPECT_FALSE(taskWithUUID(QStringLiteral("T3"))->taskIsSelected());
}

// Tests the conversions alone, without a store. They skip white space at the start and stop at the
// first character that does not belong to the number; text with no number gives 0 instead of an
// error.
TEST(XmlImportValues, NumbersDatesAndFlagsAreReadFromTheStartOfTheTrimmedText)
{
    struct Case
    {
        const char* text;
        qint32 integer;
        qint16 shortInteger;
        double number;
        bool flag;
    };
    // Integers stop at the 32-bit limits, and the short value is the low 16 bits of that result.
    // So 99999999999 becomes 2147483647, whose low bits are all set and read as -1, while
    // -99999999999 becomes -2147483648, whose low bits are 0. 65537 is 65536 + 1 and leaves 1. A
    // flag is true when, after a sign and zeros, a digit from 1 to 9 or a "y" or "t" follows, so
    // "-0t" is true and "000" is not.
    const Case cases[] = {
        {"42", 42, 42, 42, true},
        {"  -7\n", -7, -7, -7, true},
        {"+12abc", 12, 12, 12, true},
        {"abc", 0, 0, 0, false},
        {"", 0, 0, 0, false},
        {"99999999999", 2147483647, -1, 99999999999.0, true},
        {"-99999999999", -2147483648, 0, -99999999999.0, true},
        {"65537", 65537, 1, 65537, true},
        {"1488618000.250000", 1488618000, qint16(1488618000 & 0xFFFF), 1488618000.25, true},
        {"0001", 1, 1, 1, true},
        {"000", 0, 0, 0, false},
        {"-0", 0, 0, 0, false},
        {"Yes", 0, 0, 0, true},
        {"true", 0, 0, 0, true},
        {"-0t", 0, 0, 0, true},
        {"no", 0, 0, 0, false},
        // A character beyond Latin-1 ends the number where it stands.
        {"12\u20AC5", 12, 12, 12, true},
        {"\u0663", 0, 0, 0, false},
        {"7.5\U0001F600", 7, 7, 7.5, true},
        // Longer than the 64 characters a number is usually read from.
        {"  00000000000000000000000000000000000000000000000000000000000000000000000042.5  ", 42, 42, 42.5, true},
        {"1.00000000000000000000000000000000000000000000000000000000000000000000000000001", 1, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(XmlImportReader::integerValue(text), c.integer);
        EXPECT_EQ(XmlImportReader::shortValue(text), c.shortInteger);
        EXPECT_EQ(XmlImportReader::doubleValue(text), c.number);
        EXPECT_EQ(XmlImportReader::booleanValue(text), c.flag);
    }
    EXPECT_EQ(XmlImportReader::dateValue(QStringLiteral("0.000000")), std::nullopt) << "0 is no date";
    // Only zero stands for a missing date; a moment before 1970 is a proper one.
    EXPECT_EQ(XmlImportReader::dateValue(QStringLiteral("-1")), Date::fromTimeIntervalSince1970(-1));
    // The number ends at the "e", so this is one second after 1970 and not a huge value.
    EXPECT_EQ(XmlImportReader::dateValue(QStringLiteral("1e300")), Date::fromTimeIntervalSince1970(1));
    // 401 digits are more than a double can hold (about 1.8e308), and such a value gives no date.
    EXPECT_EQ(XmlImportReader::dateValue(QStringLiteral("9") + QString(400, u'9')), std::nullopt)
        << "beyond the calendar's range";
}

// One task is written out by hand, with white space inside its elements and several of them empty.
// The second comes from the helper and shows what a missing "rounding" gives.
TEST_F(XmlImportReaderTest, ValuesOfATaskAndATimingAreTrimmedAndEmptyOnesAreNone)
{
    const QByteArray document =
        v3("<task>\n  <name>\n   Writing  \n</name><description/><archived>1</archived><color>#FF8000</color>"
           "<createdDay>20170301</createdDay><uuid> T1 </uuid><uids/><date>0</date><rounding>215</rounding>"
           "<taskOrigins/><timings>" + timingXml("G1") +
           "<timing><uuid>G2</uuid><startDate>1488618000</startDate><endDate>978307200.000000</endDate>"
           "<newDay>0</newDay><note/><timezone/><origin/></timing></timings></task>" +
           taskXml("No rounding", "T2"));
    const ReadResult result = read(document, false);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    HVCDTask* t1 = taskWithUUID(QStringLiteral("T1"));
    ASSERT_TRUE(t1);
    EXPECT_EQ(t1->taskName(), QStringLiteral("Writing"));
    EXPECT_TRUE(t1->isArchived());
    EXPECT_EQ(ColorAdditions::colorFromInt(t1->taskColor()), QColor(255, 128, 0));
    EXPECT_EQ(t1->rounding(), 215);
    EXPECT_EQ(t1->uids(), QString());
    EXPECT_EQ(t1->date(), std::nullopt);
    // An empty "taskOrigins" still makes the task. It gets the origin of the test device, whose
    // udid is 0123456789ab, so a task is not left without an origin.
    ASSERT_EQ(t1->origins().size(), 1) << "no origin named: this device's of kind 0";
    EXPECT_EQ(t1->origins()[0]->udid(), QStringLiteral("0123456789ab"));
    EXPECT_EQ(taskWithUUID(QStringLiteral("T2"))->rounding(), -1);
    HVCDTiming* g1 = timingWithUUID(QStringLiteral("G1"));
    ASSERT_TRUE(g1);
    EXPECT_EQ(g1->note(), QStringLiteral("a note"));
    EXPECT_EQ(g1->newDayOffset(), 3600);
    EXPECT_EQ(g1->timezone(), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(g1->origin()->udid(), QStringLiteral("UDID-A"));
    HVCDTiming* g2 = timingWithUUID(QStringLiteral("G2"));
    ASSERT_TRUE(g2);
    // 978307200 seconds after 1970 is 2001-01-01 00:00 UTC, the reference date.
    EXPECT_TRUE(g2->running()) << "the reference date as end is a running timing";
    EXPECT_EQ(g2->note(), QString());
    EXPECT_FALSE(g2->timezone().isEmpty()) << "no zone: the working calendar's";
    EXPECT_EQ(g2->origin()->udid(), QStringLiteral("0123456789ab"));
    EXPECT_EQ(g2->origin()->type(), 0);
}

// Values that repeat from record to record, change, come back, differ only in the white
// space around them or stand in another element: each timing keeps its own.
TEST_F(XmlImportReaderTest, RepeatedAndAlternatingValuesReadAsEachRecordWritesThem)
{
    // One timing as it is written in the file, next to what must be read from it.
    struct Row
    {
        const char* uuid;
        const char* zone; // as written
        const char* note;
        const char* newDay;
        const char* expectedZone;
        const char* expectedNote;
        qint32 expectedNewDay;
    };
    // R2 repeats R1. R3 swaps zone and note, so a value kept for one element must not turn up in
    // the other. R4 differs from R1's zone only in white space, and R5 has a note of nothing but
    // spaces. R6 and R7 have the same note beyond ASCII, once with a space after it.
    const Row rows[] = {
        {"R1", "Europe/Berlin", "UTC", "3600", "Europe/Berlin", "UTC", 3600},
        {"R2", "Europe/Berlin", "UTC", "3600", "Europe/Berlin", "UTC", 3600},
        {"R3", "UTC", "Europe/Berlin", "0", "UTC", "Europe/Berlin", 0},
        {"R4", " Europe/Berlin\n", "", "3600", "Europe/Berlin", "", 3600},
        {"R5", "Europe/Berlin", "  ", "7200", "Europe/Berlin", "", 7200},
        {"R6", "Asia/Kolkata", "Ärger", "3600", "Asia/Kolkata", "Ärger", 3600},
        {"R7", "Europe/Berlin", "Ärger ", "3600", "Europe/Berlin", "Ärger", 3600},
    };
    QByteArray timings;
    for (const Row& r : rows)
        timings += QByteArray("<timing><uuid>") + r.uuid + "</uuid><startDate>1488618000</startDate>"
                   "<endDate>1488621600</endDate><newDay>" + r.newDay + "</newDay><note>" + r.note +
                   "</note><timezone>" + r.zone + "</timezone><origin>UDID-A//501//0</origin></timing>";
    const ReadResult result = read(v3(taskXml("Repeats", "T1", "<timings>" + timings + "</timings>")), false);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.uuid);
        HVCDTiming* timing = timingWithUUID(QString::fromLatin1(r.uuid));
        ASSERT_TRUE(timing);
        EXPECT_EQ(timing->timezone(), QString::fromUtf8(r.expectedZone));
        const QString note = QString::fromUtf8(r.expectedNote);
        EXPECT_EQ(timing->note(), note.isEmpty() ? QString() : note);
        // Qt treats a null and an empty string as equal, so the comparison above cannot tell them
        // apart and null is checked by itself.
        EXPECT_EQ(timing->note().isNull(), note.isEmpty()) << "an empty note is none";
        EXPECT_EQ(timing->newDayOffset(), r.expectedNewDay);
    }
}

TEST_F(XmlImportReaderTest, OriginReferencesResolveToTheFileOrTheStoreElseToThisDevice)
{
    // Has the same udid, uid and type as the file's first origin but another user name. The merge
    // must find this one and neither rename it nor add a second.
    HVCDOrigin* existing = makeOrigin(QStringLiteral("UDID-A"), 501, 0, QStringLiteral("Old name"));
    save();
    const QByteArray otherOrigin = "<originDescription><type>3</type><uid>9</uid><userDate>0</userDate><user>Bo</user>"
                                   "<udid>UDID-B</udid><deviceDate>0</deviceDate><device>Phone</device>"
                                   "</originDescription>";
    // G1 names an origin described in the file. G2 names one that is found nowhere, so it falls
    // back to this device but keeps its type 2. G3 has two parts instead of three, so no type can
    // be taken from it and 0 is used.
    const QByteArray document = v3(taskXml("A", "T1",
                                           "<timings>" + timingXml("G1", "1488618000", "1488621600", "UDID-B//9//3") +
                                               timingXml("G2", "1488618000", "1488621600", "UDID-X//1//2") +
                                               timingXml("G3", "1488618000", "1488621600", "a//b") + "</timings>",
                                           {}, "<origin>UDID-A//501//0</origin><origin>UDID-B//9//3</origin>"),
                                   QByteArray(kOriginA) + otherOrigin);
    ASSERT_TRUE(read(document, true).ok);
    EXPECT_EQ(existing->user(), QStringLiteral("Old name")) << "an existing origin keeps its names";
    HVCDTask* t1 = taskWithUUID(QStringLiteral("T1"));
    ASSERT_TRUE(t1);
    EXPECT_EQ(t1->origins().size(), 2);
    // Compares the object itself, so a new origin with equal values would not pass.
    EXPECT_TRUE(t1->origins().contains(existing));
    struct Case
    {
        const char* timing;
        const char* udid;
        qint16 type;
    };
    for (const Case& c : {Case{"G1", "UDID-B", 3}, Case{"G2", "0123456789ab", 2}, Case{"G3", "0123456789ab", 0}}) {
        SCOPED_TRACE(c.timing);
        HVCDTiming* timing = timingWithUUID(QString::fromUtf8(c.timing));
        ASSERT_TRUE(timing && timing->origin());
        EXPECT_EQ(timing->origin()->udid(), QString::fromUtf8(c.udid));
        EXPECT_EQ(timing->origin()->type(), c.type);
    }
}

TEST_F(XmlImportReaderTest, AReferenceToAnOriginDescribedLaterTakesItOnceItIsDescribed)
{
    // The same reference before and after its origin is described: before, nothing in the
    // file matches it (this device's origin of its kind); after, the described origin.
    const QByteArray originC = "<originDescription><type>1</type><uid>7</uid><userDate>0</userDate><user>Cy</user>"
                               "<udid>UDID-C</udid><deviceDate>0</deviceDate><device>Tab</device></originDescription>";
    // Written out because v3() gives just one block of origins, and here the second one has to
    // come between two blocks of tasks.
    const QByteArray document = "<?xml version=\"1.0\"?><dataV3><origins>" + QByteArray(kOriginA) + "</origins><tasks>" +
                                taskXml("A", "T1",
                                        "<timings>" + timingXml("G1", "1488618000", "1488621600", "UDID-C//7//1") +
                                            timingXml("G2", "1488618000", "1488621600", "UDID-C//7//1") + "</timings>") +
                                "</tasks><origins>" + originC + "</origins><tasks>" +
                                taskXml("B", "T2",
                                        "<timings>" + timingXml("G3", "1488618000", "1488621600", "UDID-C//7//1") +
                                            timingXml("G4", "1488618000", "1488621600", "UDID-A//501//0") + "</timings>") +
                                "</tasks></dataV3>";
    const ReadResult result = read(document, false);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.counts.importedTimings, 4);
    struct Case
    {
        const char* timing;
        const char* udid;
        qint16 type;
    };
    // G1 and G3 carry the same reference and must still end with different origins, so an answer
    // remembered for G1 may not be used again once new origins have been described. G4 shows that
    // the origins of the first block still count after the second.
    for (const Case& c : {Case{"G1", "0123456789ab", 1}, Case{"G2", "0123456789ab", 1}, Case{"G3", "UDID-C", 1},
                          Case{"G4", "UDID-A", 0}}) {
        SCOPED_TRACE(c.timing);
        HVCDTiming* timing = timingWithUUID(QString::fromUtf8(c.timing));
        ASSERT_TRUE(timing && timing->origin());
        EXPECT_EQ(timing->origin()->udid(), QString::fromUtf8(c.udid));
        EXPECT_EQ(timing->origin()->type(), c.type);
    }
    // Both fell back to this device with type 1 and must share one origin instead of getting one
    // each.
    EXPECT_EQ(timingWithUUID(QStringLiteral("G1"))->origin(), timingWithUUID(QStringLiteral("G2"))->origin());
}

TEST_F(XmlImportReaderTest, TheBytesAreReadWholeInEveryEncodingAndSize)
{
    // The parser reads the document's bytes in pieces: a UTF-16 file, and one far larger
    // than a piece with a multi-byte character across many piece borders, read whole.
    QByteArray timings;
    // The run of "x" grows from 0 to 6 characters and starts over, so the records differ in length
    // and the multi-byte characters fall at shifting places relative to the piece borders.
    for (int i = 0; i < 400; ++i)
        timings += timingXml("G" + QByteArray::number(i)).replace("  a note", "  ä 🚀 note " + QByteArray(i % 7, 'x'));
    const QByteArray large = v3(taskXml("A", "T1", "<timings>" + timings + "</timings>"));
    // Guards the premise of the test: a document that fits into one piece would have no borders to
    // read across.
    ASSERT_GT(large.size(), 64 * 1024);
    QByteArray utf16 = large;
    // The declaration has to agree with the bytes that follow. The helper names no encoding, which
    // means UTF-8 unless a byte order mark says otherwise.
    utf16.replace("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
    // The byte order mark tells the parser that the low byte comes first.
    utf16 = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(QString::fromUtf8(utf16));
    struct Case
    {
        const char* name;
        QByteArray document;
    };
    for (const Case& c : {Case{"UTF-8", large}, Case{"UTF-16", utf16}}) {
        SCOPED_TRACE(c.name);
        // Both documents use the same uuids and a restore adds repeated uuids again, so the
        // lookups below could otherwise find a record of the first document.
        ASSERT_TRUE(ModelImportTarget::deleteAllRecords(context(), false));
        const ReadResult result = read(c.document, false);
        ASSERT_TRUE(result.ok) << result.error.toStdString();
        EXPECT_EQ(result.counts.importedTimings, 400);
        EXPECT_EQ(result.counts.notImported, 0);
        ASSERT_TRUE(timingWithUUID(QStringLiteral("G399")));
        HVCDTiming* fifth = timingWithUUID(QStringLiteral("G5"));
        ASSERT_TRUE(fifth);
        // 5 % 7 is 5, hence five "x".
        EXPECT_EQ(fifth->note(), QStringLiteral("ä 🚀 note xxxxx"));
    }
}

// A, B, C and D are nested four deep; E follows B inside A, and F follows A. E and F show that the
// reader returns to the right parent after the deeper levels have closed.
TEST_F(XmlImportReaderTest, TiersGiveEachTaskItsParentAndAFourthTierIsNotMade)
{
    const QByteArray document = v3(
        taskXml("A", "T1",
                "<childTasks>" +
                    taskXml("B", "T2", "<childTasks>" + taskXml("C", "T3", "<childTasks>" + taskXml("D", "T4") +
                                                                      "</childTasks>") + "</childTasks>") +
                    taskXml("E", "T5") + "</childTasks>") +
        taskXml("F", "T6"));
    const ReadResult result = read(document, false);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(taskWithUUID(QStringLiteral("T2"))->parentTask(), taskWithUUID(QStringLiteral("T1")));
    EXPECT_EQ(taskWithUUID(QStringLiteral("T3"))->parentTask(), taskWithUUID(QStringLiteral("T2")));
    EXPECT_EQ(taskWithUUID(QStringLiteral("T5"))->parentTask(), taskWithUUID(QStringLiteral("T1")));
    EXPECT_EQ(taskWithUUID(QStringLiteral("T6"))->parentTask(), nullptr);
    EXPECT_EQ(taskWithUUID(QStringLiteral("T4")), nullptr);
    // Six tasks are in the file: five are made, and D on the fourth tier is counted as not
    // imported.
    EXPECT_EQ(result.counts.importedTasks, 5);
    EXPECT_EQ(result.counts.notImported, 1);
}

// Merges the same file twice, then restores a small one. A record that is found is left as it is,
// but still takes in new timings and child tasks from the file.
TEST_F(XmlImportReaderTest, MergingSkipsRecordsFoundByUuidOrFormerIdAndAddsTheNewOnesToThem)
{
    HVCDTask* existing = task(QStringLiteral("Kept name"), QStringLiteral("OLD"));
    existing->setUids(QStringLiteral("X1///X2"));
    HVCDTask* byUuid = task(QStringLiteral("By uuid"), QStringLiteral("T9"));
    timing(byUuid, appTestDate(2017, 3, 1, 9), appTestDate(2017, 3, 1, 10), QStringLiteral("G1"));
    save();
    // The file's task names one of the existing task's former ids among its own.
    const QByteArray document =
        v3(taskXml("Renamed", "T1", "<timings>" + timingXml("G5") + "</timings><childTasks>" + taskXml("Child", "T2") +
                                        "</childTasks>",
                   "Y1///X2") +
           taskXml("Other", "T9", "<timings>" + timingXml("G1") + "</timings>") + taskXml("New", "T3"));
    const ReadResult first = read(document, true);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(existing->taskName(), QStringLiteral("Kept name"));
    EXPECT_EQ(timingWithUUID(QStringLiteral("G5"))->task(), existing);
    EXPECT_EQ(taskWithUUID(QStringLiteral("T2"))->parentTask(), existing);
    // T2 and T3 are new; T1 and T9 are found. Of the timings, G5 is new and G1 is found.
    EXPECT_EQ(first.counts.importedTasks, 2);
    EXPECT_EQ(first.counts.skippedTasks, 2);
    EXPECT_EQ(first.counts.importedTimings, 1);
    EXPECT_EQ(first.counts.skippedTimings, 1);
    EXPECT_FALSE(existing->taskIsSelected() && !byUuid->taskIsSelected()) << "found tasks keep their selection";
    save();

    const ReadResult second = read(document, true);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.counts.importedTasks, 0);
    // All four tasks and both timings are now in the store, so a repeated merge adds nothing.
    EXPECT_EQ(second.counts.skippedTasks, 4);
    EXPECT_EQ(second.counts.importedTimings, 0);
    EXPECT_EQ(second.counts.skippedTimings, 2);
    EXPECT_EQ(second.counts.updatedTasks + second.counts.updatedTimings, 0);

    // Restoring the same file makes every record again, even a repeated uuid.
    const qsizetype before = tasks();
    // T3 is already in the store and stands twice in this file; a restore looks for neither and
    // makes two more.
    const ReadResult restore = read(v3(taskXml("Twice", "T3") + taskXml("Twice", "T3")), false);
    EXPECT_EQ(restore.counts.importedTasks, 2);
    EXPECT_EQ(tasks(), before + 2);
}

TEST_F(XmlImportReaderTest, RecordsThatAreNotStoredAreCountedSoAndATaskNotMadeKeepsItsContents)
{
    task(QStringLiteral("Previous"), QStringLiteral("P"));
    save();
    // A timing without start, one whose start is after its end, and a task without
    // "taskOrigins" whose timing and child must not go to the task read before it.
    const QByteArray document = v3(
        taskXml("Previous", "P",
                "<timings>" + timingXml("G1", "0") + timingXml("G2", "1488621600", "1488618000") + timingXml("G3") +
                    "</timings>") +
        "<task><name>Broken</name><uuid>B</uuid><timings>" + timingXml("G4") + "</timings><childTasks>" +
        taskXml("Child", "C") + "</childTasks></task>");
    // A record that cannot be stored does not end the read: the result stays ok and the loss shows
    // in the counts alone.
    const ReadResult result = read(document, false);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.counts.importedTasks, 1);
    // Only G3 is stored. G1 has the start 0, which is no date, and G2 starts 3600 s after its end.
    EXPECT_EQ(result.counts.importedTimings, 1);
    EXPECT_EQ(result.counts.notImported, 2 + 3) << "two refused timings; the broken task, its timing and its child";
    EXPECT_EQ(timingWithUUID(QStringLiteral("G4")), nullptr);
    EXPECT_EQ(taskWithUUID(QStringLiteral("C")), nullptr);
    EXPECT_EQ(taskWithUUID(QStringLiteral("B")), nullptr);
}

// Unlike a record that cannot be stored, a damaged document fails the read as a whole, and it must
// give an error text too.
TEST_F(XmlImportReaderTest, DamagedDocumentsStopTheReadWithAReason)
{
    const QByteArray good = v3(taskXml("A", "T1"));
    struct Case
    {
        const char* name;
        QByteArray document;
    };
    // The document type case declares its entity and is well-formed, so it is the document type
    // itself that is refused. The case after it uses the same entity without declaring it.
    const Case cases[] = {
        {"truncated", good.left(good.size() - 20)},
        {"not well-formed", v3("<task><name>A</task>")},
        {"document type", "<?xml version=\"1.0\"?><!DOCTYPE dataV3 [<!ENTITY a \"aaaaaaaaaa\">]>"
                          "<dataV3><origins/><tasks><task><name>&a;</name></task></tasks></dataV3>"},
        {"undeclared entity", v3("<task><name>&a;</name></task>")},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult result = read(c.document, false);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.isEmpty());
    }
    // The 20 bytes cut off are the 17 of "</tasks></dataV3>" and the last 3 of "</task>". T1 is
    // there although its own end tag is incomplete, because a task is made at its "taskOrigins". A
    // failed read therefore leaves records in the context, and the caller has to discard them.
    EXPECT_EQ(taskWithUUID(QStringLiteral("T1")) != nullptr, true) << "the truncated file read its task before the error";
}

// The version-2 format gives the zone as seconds from UTC, and the start of a new day as the time
// of day of "maxDate" in that zone.
TEST_F(XmlImportReaderTest, VersionTwoTimingsTakeAFixedZoneAndTheMaxDatesTimeOfDay)
{
    // 2017-03-04 is the day; "maxDate" at a time of that day in UTC.
    const auto at = [](int hour, double fraction = 0) {
        return QByteArray::number(1488585600.0 + hour * 3600 + fraction, 'f', 6);
    };
    struct Case
    {
        const char* uuid;
        QByteArray zone;
        QByteArray maxDate; // empty: none
        qint32 newDay;
        int offset;
    };
    // G1: 04:00 UTC with an offset of 3600 is 05:00 local time, so 18000 s. G3: 23:00 with -3600
    // is 22:00, so 79200. G4 and G5 have no date and give 0. G6 drops the fraction of a second.
    // The zone in G7 is not a number and reads as 0, that is UTC.
    const Case cases[] = {
        {"G1", "3600", at(4), 18000, 3600},
        {"G2", "0", at(23), 82800, 0},
        {"G3", "-3600", at(23), 79200, -3600},
        {"G4", "0", "0", 0, 0},
        {"G5", "0", {}, 0, 0},
        {"G6", "0", at(2, 0.75), 7200, 0},
        {"G7", "zone", at(1), 3600, 0},
    };
    QByteArray timingsXml;
    // "newDay" is 999 in every timing and expected in none, which proves that the value comes from
    // "maxDate".
    for (const Case& c : cases)
        timingsXml += "<timing><uuid>" + QByteArray(c.uuid) + "</uuid><startDate>1488618000</startDate>"
                      "<endDate>1488621600</endDate>" + (c.maxDate.isEmpty() ? QByteArray() : "<maxDate>" + c.maxDate + "</maxDate>") +
                      "<newDay>999</newDay><note/><timezone>" + c.zone + "</timezone><origin>UDID-A//501//0</origin>"
                      "<billing>2</billing></timing>";
    QByteArray document = v3(taskXml("A", "T1", "<timings>" + timingsXml + "</timings>"));
    // Changes the start tag and the end tag of the root together, so the document stays
    // well-formed.
    document.replace("dataV3", "data");
    const ReadResult result = read<XmlReaderV2>(document, false);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.counts.importedTimings, qint64(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uuid);
        HVCDTiming* timing = timingWithUUID(QString::fromUtf8(c.uuid));
        ASSERT_TRUE(timing);
        EXPECT_EQ(timing->newDayOffset(), c.newDay);
        // Checks the offset and not the zone's name. The offset is fixed, so the current time is
        // as good as any other.
        EXPECT_EQ(QTimeZone(timing->timezone().toUtf8()).offsetFromUtc(QDateTime::currentDateTimeUtc()), c.offset)
            << timing->timezone().toStdString();
        EXPECT_EQ(timing->billing(), 2);
    }
}

// A file of thousands of tasks: each task goes in after its parent's descendants or at the
// bottom of the display order without a fetch of every task (or a walk over its parent's
// earlier children) per task, in a restore and in a merge that adds children to tasks of
// the store. Counted as the objects the fetches looked at, not timed.
TEST_F(XmlImportReaderTest, ThousandsOfTasksGoIntoTheDisplayOrderWithoutAFetchOfEveryTaskEach)
{
    // Levels that do not apply are written as -1, so the first top-level task is "T0.-1.-1" and
    // uuids of different levels never meet. The tag keeps the merge's new tasks apart from earlier
    // ones with the same numbers.
    const auto uuid = [](int top, int child = -1, int grandchild = -1, const char* tag = "") {
        return QByteArray("T") + QByteArray::number(top) + "." + QByteArray::number(child) + "." +
               QByteArray::number(grandchild) + tag;
    };
    // If the sort gives no result the list is empty, and the comparison with the expected order
    // fails.
    const auto displayOrder = [this] {
        QList<QByteArray> order;
        const QList<HVCDTask*> all = HVCDTask::getAllTasks_inContext(context());
        for (HVCDTask* t : HVCDTask::sortArrayOfTasksByViewPosition(all, context()).value_or(QList<HVCDTask*>()))
            order.append(t->uuid().toUtf8());
        return order;
    };
    // 2 top-level tasks of 30 children of 40 children each: 2,462 tasks.
    QByteArray tasksXml;
    // A parent is added before its children and their children, so this is the order of the file
    // and also the display order to expect.
    QList<QByteArray> fileOrder;
    for (int top = 0; top < 2; ++top) {
        fileOrder.append(uuid(top));
        QByteArray children;
        for (int child = 0; child < 30; ++child) {
            fileOrder.append(uuid(top, child));
            QByteArray grandchildren;
            for (int grandchild = 0; grandchild < 40; ++grandchild) {
                fileOrder.append(uuid(top, child, grandchild));
                grandchildren += taskXml("G", uuid(top, child, grandchild));
            }
            children += taskXml("C", uuid(top, child), "<childTasks>" + grandchildren + "</childTasks>");
        }
        tasksXml += taskXml("Top", uuid(top), "<childTasks>" + children + "</childTasks>");
    }
    // The counter keeps adding up over the life of the context, so the difference before and after
    // the read is what counts.
    const quint64 examinedBefore = context()->objectsExaminedByFetches(HVEntity::Task);
    const ReadResult restore = read(v3(tasksXml), false);
    ASSERT_TRUE(restore.ok) << restore.error.toStdString();
    ASSERT_EQ(restore.counts.importedTasks, fileOrder.size());
    const quint64 restoreExamined = context()->objectsExaminedByFetches(HVEntity::Task) - examinedBefore;
    // The limit is 4 * 2462 = 9848. Fetching the tasks made so far for each new one would look at
    // about 2462 * 2461 / 2, some three million, so a return to that is caught without measuring
    // time.
    EXPECT_LE(restoreExamined, quint64(4 * fileOrder.size())) << "tasks looked at by fetches during the read";
    EXPECT_EQ(displayOrder(), fileOrder);
    save();

    // A merge: three new children under every second-tier task, and a new top-level task.
    QByteArray mergeXml;
    // Built as the display order after the merge. The 40 grandchildren of the store are not in the
    // merge file but keep their places, and the three new ones come after them.
    QList<QByteArray> expected;
    for (int top = 0; top < 2; ++top) {
        expected.append(uuid(top));
        QByteArray children;
        for (int child = 0; child < 30; ++child) {
            expected.append(uuid(top, child));
            for (int grandchild = 0; grandchild < 40; ++grandchild)
                expected.append(uuid(top, child, grandchild));
            QByteArray added;
            for (int extra = 0; extra < 3; ++extra) {
                expected.append(uuid(top, child, extra, "new"));
                added += taskXml("N", uuid(top, child, extra, "new"));
            }
            children += taskXml("C", uuid(top, child), "<childTasks>" + added + "</childTasks>");
        }
        mergeXml += taskXml("Top", uuid(top), "<childTasks>" + children + "</childTasks>");
    }
    mergeXml += taskXml("Last", "LAST");
    // A new top-level task goes below everything, after the descendants of the last existing one.
    expected.append("LAST");
    const quint64 mergeBefore = context()->objectsExaminedByFetches(HVEntity::Task);
    const ReadResult merge = read(v3(mergeXml), true);
    ASSERT_TRUE(merge.ok) << merge.error.toStdString();
    // 2 * 30 * 3 + 1 = 181 new tasks. The 62 skipped are the 2 top-level and 60 second-tier tasks,
    // named in the file only to carry the new children.
    EXPECT_EQ(merge.counts.importedTasks, 2 * 30 * 3 + 1);
    EXPECT_EQ(merge.counts.skippedTasks, 2 + 2 * 30);
    const quint64 mergeExamined = context()->objectsExaminedByFetches(HVEntity::Task) - mergeBefore;
    // After the merge there are 2462 + 181 = 2643 tasks, so the limit is 10572.
    EXPECT_LE(mergeExamined, quint64(4 * expected.size())) << "tasks looked at by fetches during the merge";
    EXPECT_EQ(displayOrder(), expected);
}
