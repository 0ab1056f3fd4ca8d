// The writer of the XML data format over small stores: the exact text of a whole store, the
// element forms one at a time, the file form, and ids of texts that need escaping or are
// not ASCII, equal to the id libxml2 gives the same tree built as the version-1 transfer
// file builds its own.
#include "ExchangeTestSupport.h"

#include "exchange/backup/DataFileBackup.h"
#include "exchange/xml/WholeStoreExport.h"
#include "exchange/xml/XmlDataOrder.h"
#include "platform/objectgraph/PersistentStoreCoordinator.h"
#include "platform/objectgraph/StoreSnapshot.h"
#include "util/colours/ColorAdditions.h"
#include "util/text/StringAdditions.h"

#include <QSet>

namespace {

const char* const kOrigin = "<originDescription><type>0</type><uid>501</uid><userDate>1488000000.500000</userDate>"
                            "<user>Ann</user><udid>UDID-A</udid><deviceDate>1488000001.000000</deviceDate>"
                            "<device>Desk</device></originDescription>";

// The values of a task made by the fixture, from "color" to "date".
QString taskValues(const QString& uuid, const QString& color = QStringLiteral("#000000"))
{
    return QStringLiteral("<color>%1</color><createdDay>20170305</createdDay><uuid>%2</uuid><uids/>"
                          "<date>1488715200.000000</date>")
        .arg(color, uuid);
}

class XmlDataWriterTest : public ExchangeFixture
{
public:
    XmlDataDocument written()
    {
        save();
        XmlDataDocument doc = WholeStoreExport::document(context());
        EXPECT_TRUE(isProvenV3(doc.bytes));
        EXPECT_EQ(doc.id, StringAdditions::MD5String(compactOf(doc.bytes)));
        expectTheBackupWritesTheSame();
        return doc;
    }
    // A backup reads the timings from the saved store task by task, never as objects, and
    // writes the bytes the whole store's objects give (read from the same saved store).
    void expectTheBackupWritesTheSame()
    {
        PersistentStoreCoordinator* store = delegate->persistentStoreCoordinatorForBackground();
        HVManagedObjectContext fresh(ConcurrencyType::PrivateQueue, store);
        XmlDataDocument fromObjects;
        fresh.performAndWait([&] {
            StoreSnapshot snapshot(&fresh);
            fromObjects = WholeStoreExport::document(&fresh);
        });
        const QString path = dir() + QStringLiteral("/backup.xml");
        QString id;
        const DataFileBackup::Result result = DataFileBackup::writeWholeStore(store, path, &id);
        ASSERT_FALSE(result.error) << result.error->toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), fromObjects.bytes);
        EXPECT_EQ(id, fromObjects.id);
        EXPECT_EQ(result.counts, fromObjects.counts);
    }
    QString compactWritten() { return compactOf(written().bytes); }
};

} // namespace

TEST_F(XmlDataWriterTest, AWholeStoreInTheFormatsOrderAndForms)
{
    HVCDTask* website = task(QStringLiteral("Website"), QStringLiteral("T1"));
    website->setTaskDescription(QStringLiteral("Site & <shop>"));
    website->setTaskColor(ColorAdditions::intColor(QColor(255, 128, 0)));
    website->setUids(QStringLiteral("old1///old2"));
    website->setRounding(215);
    HVCDTask* design = task(QStringLiteral("Design"), QStringLiteral("T2"), website);
    design->setRounding(0);
    HVCDTask* logo = task(QStringLiteral("Logo"), QStringLiteral("T3"), design);
    task(QStringLiteral("Too deep"), QStringLiteral("T4"), logo);
    HVCDTask* empty = task(QStringLiteral("Empty"), QStringLiteral("T5"));
    empty->setToMany(QStringLiteral("origins"), {});
    // Timings out of order, one running, one without origin.
    timing(design, appTestDate(2017, 3, 5, 11), appTestDate(2017, 3, 5, 11, 30), QStringLiteral("G0"))
        ->setEndDate(Date::referenceDate()); // running
    timing(design, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10, 30), QStringLiteral("G1"),
           QStringLiteral("line\r\nnext & more"))
        ->setOrigin(nullptr);
    timing(logo, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10), QStringLiteral("G2"));

    const XmlDataDocument doc = written();
    const QString timings =
        QStringLiteral("<timings><timing><uuid>G1</uuid><startDate>1488618000.000000</startDate>"
                       "<endDate>1488623400.000000</endDate><newDay>0</newDay><note>line&#13;\nnext &amp; more</note>"
                       "<timezone>Europe/Berlin</timezone><origin/></timing>"
                       "<timing><uuid>G0</uuid><startDate>1488711600.000000</startDate>"
                       "<endDate>978307200.000000</endDate><newDay>0</newDay><note/>"
                       "<timezone>Europe/Berlin</timezone><origin>UDID-A//501//0</origin></timing></timings>");
    const QString expected =
        QStringLiteral("<dataV3><origins>") + QString::fromUtf8(kOrigin) + QStringLiteral("</origins><tasks>") +
        QStringLiteral("<task><name>Website</name><description>Site &amp; &lt;shop&gt;</description>"
                       "<archived>0</archived>") +
        taskValues(QStringLiteral("T1"), QStringLiteral("#FF8000")).replace(QStringLiteral("<uids/>"),
                                                                            QStringLiteral("<uids>old1///old2</uids>")) +
        QStringLiteral("<rounding>215</rounding><taskOrigins><origin>UDID-A//501//0</origin></taskOrigins><childTasks>") +
        QStringLiteral("<task><name>Design</name><description/><archived>0</archived>") + taskValues(QStringLiteral("T2")) +
        QStringLiteral("<rounding>0</rounding><taskOrigins><origin>UDID-A//501//0</origin></taskOrigins>") + timings +
        QStringLiteral("<childTasks><task><name>Logo</name><description/><archived>0</archived>") +
        taskValues(QStringLiteral("T3")) +
        QStringLiteral("<taskOrigins><origin>UDID-A//501//0</origin></taskOrigins><timings><timing><uuid>G2</uuid>"
                       "<startDate>1488618000.000000</startDate><endDate>1488621600.000000</endDate><newDay>0</newDay>"
                       "<note/><timezone>Europe/Berlin</timezone><origin>UDID-A//501//0</origin></timing></timings>"
                       "</task></childTasks></task></childTasks></task>") +
        QStringLiteral("<task><name>Empty</name><description/><archived>0</archived>") + taskValues(QStringLiteral("T5")) +
        QStringLiteral("<taskOrigins/></task></tasks></dataV3>");
    EXPECT_EQ(compactOf(doc.bytes), expected);
    EXPECT_EQ(doc.id, StringAdditions::MD5String(expected));
    EXPECT_EQ(doc.counts, (XmlDataCounts{1, 4, 3})) << "the fourth tier is not written";

    // The file form: a declaration, the id on the root, two spaces a level.
    EXPECT_TRUE(doc.bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dataV3 id=\"" + doc.id.toLatin1() +
                                     "\">\n  <origins>\n    <originDescription>\n      <type>0</type>\n"))
        << doc.bytes.left(200).toStdString();
    EXPECT_TRUE(doc.bytes.endsWith("      <taskOrigins/>\n    </task>\n  </tasks>\n</dataV3>\n"))
        << doc.bytes.right(200).toStdString();
    EXPECT_EQ(written().bytes, doc.bytes) << "the same store gives the same bytes";
}

TEST_F(XmlDataWriterTest, ElementFormsOneAtATime)
{
    struct Case
    {
        const char* name;
        std::function<void(HVCDTask*)> change;
        QString contains;
        QString lacks;
    };
    const Case cases[] = {
        {"rounding -1 is left out", [](HVCDTask* t) { t->setRounding(-1); }, QStringLiteral("<date>1488715200.000000</date><taskOrigins>"),
         QStringLiteral("<rounding>")},
        {"rounding 0", [](HVCDTask* t) { t->setRounding(0); }, QStringLiteral("<rounding>0</rounding><taskOrigins>"), {}},
        {"rounding 215", [](HVCDTask* t) { t->setRounding(215); }, QStringLiteral("<rounding>215</rounding>"), {}},
        {"no colour is black", [](HVCDTask* t) { t->setTaskColor(QByteArray()); }, QStringLiteral("<color>#000000</color>"), {}},
        {"a colour byte for byte", [](HVCDTask* t) { t->setTaskColor(ColorAdditions::intColor(QColor(1, 254, 128))); },
         QStringLiteral("<color>#01FE80</color>"), {}},
        {"archived", [](HVCDTask* t) { t->setIsArchived(true); }, QStringLiteral("<archived>1</archived>"), {}},
        {"no origins", [](HVCDTask* t) { t->setToMany(QStringLiteral("origins"), {}); }, QStringLiteral("<taskOrigins/>"), {}},
        {"no creation date", [](HVCDTask* t) { t->setDate(std::nullopt); }, QStringLiteral("<date>0.000000</date>"), {}},
        {"no timings, no children", [](HVCDTask*) {}, QStringLiteral("</taskOrigins></task>"), QStringLiteral("<timings")},
        {"a note of white space is kept", [this](HVCDTask* t) { timing(t, appTestDate(2017, 3, 1), appTestDate(2017, 3, 1, 13), "W", "  \n "); },
         QStringLiteral("<note>  \n </note>"), {}},
        {"a running timing ends at the reference date",
         [this](HVCDTask* t) { timing(t, appTestDate(2017, 3, 5, 9), appTestDate(2017, 3, 5, 10), "R")->setEndDate(Date::referenceDate()); },
         QStringLiteral("<endDate>978307200.000000</endDate>"), {}},
        {"sub-second starts keep their microseconds",
         [this](HVCDTask* t) { timing(t, Date::fromTimeIntervalSince1970(1488618000.123456), appTestDate(2017, 3, 4, 10), "S"); },
         QStringLiteral("<startDate>1488618000.123456</startDate>"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (HVCDTask* t : HVCDTask::getAllTasks_inContext(context()))
            context()->deleteObject(t);
        HVCDTask* t = task(QStringLiteral("Task"), QStringLiteral("T"));
        c.change(t);
        const QString text = compactWritten();
        EXPECT_TRUE(text.contains(c.contains)) << text.toStdString();
        if (!c.lacks.isEmpty()) {
            EXPECT_FALSE(text.contains(c.lacks)) << text.toStdString();
        }
    }
}

TEST_F(XmlDataWriterTest, AnEmptyStoreGivesEmptyOriginsAndTasks)
{
    const XmlDataDocument doc = written();
    EXPECT_EQ(compactOf(doc.bytes), QStringLiteral("<dataV3><origins/><tasks/></dataV3>"));
    EXPECT_EQ(doc.id, StringAdditions::MD5String(QStringLiteral("<dataV3><origins/><tasks/></dataV3>")));
    EXPECT_EQ(doc.counts, XmlDataCounts{});
}

namespace {

// The same document built as a libxml2 tree, as the version-1 transfer file builds its own
// (text children made with xmlNewTextChild, empty values as elements without children).
QString idOfLibxmlTree(const QString& name, const QString& note)
{
    XmlDataFile::Document doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    const auto x = [](const char* t) { return reinterpret_cast<const xmlChar*>(t); };
    const auto add = [&](xmlNode* parent, const char* element, const QString& text) {
        if (text.isEmpty())
            return xmlNewChild(parent, nullptr, x(element), nullptr);
        const QByteArray bytes = XmlDataFile::xmlText(text);
        return xmlNewTextChild(parent, nullptr, x(element), x(bytes.constData()));
    };
    xmlNode* root = xmlNewNode(nullptr, x("dataV3"));
    xmlDocSetRootElement(doc.get(), root);
    xmlNode* origins = xmlNewChild(root, nullptr, x("origins"), nullptr);
    xmlNode* origin = xmlNewChild(origins, nullptr, x("originDescription"), nullptr);
    for (const auto& [element, value] : {std::pair{"type", "0"}, {"uid", "501"}, {"userDate", "1488000000.500000"},
                                          {"user", "Ann"}, {"udid", "UDID-A"}, {"deviceDate", "1488000001.000000"},
                                          {"device", "Desk"}})
        add(origin, element, QString::fromUtf8(value));
    xmlNode* task = xmlNewChild(xmlNewChild(root, nullptr, x("tasks"), nullptr), nullptr, x("task"), nullptr);
    add(task, "name", name);
    for (const auto& [element, value] :
         {std::pair{"description", ""}, {"archived", "0"}, {"color", "#000000"}, {"createdDay", "20170305"},
          {"uuid", "T"}, {"uids", ""}, {"date", "1488715200.000000"}})
        add(task, element, QString::fromUtf8(value));
    add(xmlNewChild(task, nullptr, x("taskOrigins"), nullptr), "origin", QStringLiteral("UDID-A//501//0"));
    xmlNode* timing = xmlNewChild(xmlNewChild(task, nullptr, x("timings"), nullptr), nullptr, x("timing"), nullptr);
    for (const auto& [element, value] :
         {std::pair{"uuid", "G"}, {"startDate", "1488618000.000000"}, {"endDate", "1488621600.000000"}, {"newDay", "0"}})
        add(timing, element, QString::fromUtf8(value));
    add(timing, "note", note);
    add(timing, "timezone", QStringLiteral("Europe/Berlin"));
    add(timing, "origin", QStringLiteral("UDID-A//501//0"));
    return XmlDataFile::integrityIdOfNode(root);
}

} // namespace

TEST_F(XmlDataWriterTest, IdsOfTextsThatAreNotPlainAsciiMatchTheLibxmlTreeAndTheReader)
{
    const QStringList texts{
        QStringLiteral("Plain"),
        QStringLiteral("Zürich Straße"),
        QStringLiteral("✓ done"),
        QStringLiteral("😀 and 👩‍💻"),
        QStringLiteral("汉字 kanji"),
        QStringLiteral(" leading and trailing "),
        QStringLiteral("   "),
        QStringLiteral("tabs\tand\nlines\r\nand returns\r"),
        QStringLiteral("<tag> & ]]> \"quoted\" 'single'"),
        QStringLiteral("bell\x07 nul") + QChar(0) + QStringLiteral(" lone ") + QChar(0xDC00),
        QString(5000, QLatin1Char(' ')) + QStringLiteral("x"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        for (HVCDTask* t : HVCDTask::getAllTasks_inContext(context()))
            context()->deleteObject(t);
        HVCDTask* t = task(text, QStringLiteral("T"));
        timing(t, appTestDate(2017, 3, 4, 9), appTestDate(2017, 3, 4, 10), QStringLiteral("G"), text);
        const XmlDataDocument doc = written();
        EXPECT_EQ(doc.id, idOfLibxmlTree(text, text));
        EXPECT_EQ(doc.id, XmlDataFile::integrityId(doc.bytes));
    }
}

namespace {

// Takes the pieces of a document, 100 bytes or more each; refuses the piece after the
// first `refuseAfter` when set.
class PieceSink final : public XmlDataSink
{
public:
    qsizetype pieceSize() const override { return 100; }
    bool append(QByteArrayView bytes) override
    {
        ++attempts;
        if (refuseAfter >= 0 && pieces.size() >= refuseAfter)
            return false;
        pieces.append(bytes.toByteArray());
        return true;
    }
    bool rewriteHead(QByteArrayView head) override
    {
        heads.append(head.toByteArray());
        return true;
    }
    QByteArray file() const
    {
        QByteArray all;
        for (const QByteArray& piece : pieces)
            all += piece;
        if (!heads.isEmpty())
            all.replace(0, heads.last().size(), heads.last());
        return all;
    }

    QList<QByteArray> pieces;
    QList<QByteArray> heads;
    int attempts = 0;
    int refuseAfter = -1;
};

} // namespace

TEST_F(XmlDataWriterTest, HandedToASinkInPiecesTheFileIsTheSame)
{
    HVCDTask* website = task(QStringLiteral("Website"), QStringLiteral("T1"));
    HVCDTask* design = task(QStringLiteral("Design 😀"), QStringLiteral("T2"), website);
    for (int hour = 8; hour < 16; ++hour)
        timing(design, appTestDate(2017, 3, 4, hour), appTestDate(2017, 3, 4, hour, 30),
               QStringLiteral("G%1").arg(hour), QStringLiteral("note é %1").arg(hour));
    const XmlDataDocument whole = written();

    PieceSink sink;
    const XmlDataDocument streamed = WholeStoreExport::document(context(), &sink);
    EXPECT_TRUE(streamed.bytes.isEmpty());
    EXPECT_EQ(streamed.id, whole.id);
    EXPECT_EQ(streamed.counts, whole.counts);
    ASSERT_GT(sink.pieces.size(), 5);
    for (qsizetype i = 0; i + 1 < sink.pieces.size(); ++i)
        EXPECT_GE(sink.pieces.at(i).size(), 100) << "piece " << i;
    ASSERT_EQ(sink.heads.size(), 1) << "the head with the id comes once, at the end";
    EXPECT_TRUE(sink.heads.first().contains(whole.id.toLatin1()));
    EXPECT_EQ(sink.file(), whole.bytes);

    // Once the sink refuses a piece it is handed nothing more, not even the head.
    PieceSink refusing;
    refusing.refuseAfter = 2;
    WholeStoreExport::document(context(), &refusing);
    EXPECT_EQ(refusing.attempts, 3);
    EXPECT_TRUE(refusing.heads.isEmpty());
}

// The backup's document streams the timings from the store: the context it reads through
// makes no timing object, and timings of equal start (by end, then uuid) and a timing of
// another origin come out as the objects' document has them.
TEST_F(XmlDataWriterTest, AStreamedDocumentReadsNoTimingAsAnObjectAndKeepsTheOrder)
{
    HVCDOrigin* other = makeOrigin(QStringLiteral("UDID-B"), 77, 3);
    HVCDTask* website = task(QStringLiteral("Website"), QStringLiteral("T1"));
    HVCDTask* design = task(QStringLiteral("Design"), QStringLiteral("T2"), website);
    task(QStringLiteral("Logo"), QStringLiteral("T3"), design);
    for (int i = 0; i < 300; ++i)
        timing(design, appTestDate(2017, 3, 1 + i % 3, 9), appTestDate(2017, 3, 1 + i % 3, 10 + i % 2),
               QStringLiteral("G%1").arg(299 - i, 3, 10, QLatin1Char('0')), QString(), i % 7 == 0 ? other : nullptr);
    const XmlDataDocument doc = written();
    EXPECT_EQ(doc.counts, (XmlDataCounts{2, 3, 300}));

    HVManagedObjectContext fresh(ConcurrencyType::PrivateQueue, delegate->persistentStoreCoordinatorForBackground());
    PieceSink sink;
    bool readFailed = true;
    qsizetype objects = 0;
    fresh.performAndWait([&] {
        StoreSnapshot snapshot(&fresh);
        WholeStoreExport::stream(&fresh, &sink, &readFailed);
        objects = fresh.registeredObjectCount();
    });
    EXPECT_FALSE(readFailed);
    EXPECT_LT(objects, 20) << "origins and tasks only";
}

// The backup reads the timings in passes over the table, each taking the tasks next in the
// file as long as their timings fit. Whatever the passes, its bytes are the objects'
// document's: timings of tasks split over passes, a task with more timings than a pass,
// several zones (one not ASCII, one missing), a missing start, a day offset, uuids whose
// UTF-16 order is not their UTF-8 bytes' order, and timings equal in all the order looks at.
TEST_F(XmlDataWriterTest, AStreamedDocumentReadInPassesIsTheObjectsDocument)
{
    HVCDTask* website = task(QStringLiteral("Website"), QStringLiteral("T1"));
    HVCDTask* design = task(QStringLiteral("Design"), QStringLiteral("T2"), website);
    HVCDTask* logo = task(QStringLiteral("Logo"), QStringLiteral("T3"), design);
    HVCDTask* empty = task(QStringLiteral("Empty"), QStringLiteral("T4"), website);
    HVCDTask* other = task(QStringLiteral("Other"), QStringLiteral("T5"));
    Q_UNUSED(empty);
    const QString zones[] = {QStringLiteral("Europe/Berlin"), QStringLiteral("America/Los_Angeles"),
                             QStringLiteral("Zone é"), QString()};
    for (int i = 0; i < 12; ++i)
        timing(i % 3 == 0 ? logo : website, appTestDate(2017, 3, 1 + i % 4, 9), appTestDate(2017, 3, 1 + i % 4, 10),
               QStringLiteral("G%1").arg(11 - i), QStringLiteral("n%1").arg(i), nullptr, zones[i % 4]);
    // U+FF21 comes before U+1F600 in UTF-8 bytes, after it in UTF-16 units.
    for (const QString& uuid : {QStringLiteral("X\U0001F600"), QStringLiteral("X\uFF21"), QStringLiteral("Xa")})
        timing(design, appTestDate(2017, 3, 6, 9), appTestDate(2017, 3, 6, 10), uuid);
    for (const char* note : {"second", "first", "third"}) // equal but for their notes
        timing(design, appTestDate(2017, 3, 7, 9), appTestDate(2017, 3, 7, 10), QStringLiteral("SAME"),
               QString::fromUtf8(note));
    timing(other, appTestDate(2017, 3, 8, 9), appTestDate(2017, 3, 8, 10), QStringLiteral("NOSTART"))
        ->setStartDate(std::nullopt);
    timing(other, appTestDate(2017, 3, 8, 23), appTestDate(2017, 3, 9, 1), QStringLiteral("NIGHT"))->setNewDayOffset(3600);
    const XmlDataDocument objects = written();
    ASSERT_EQ(objects.counts, (XmlDataCounts{1, 5, 20}));

    for (const qint64 timingsAPass : {qint64(1), qint64(2), qint64(5), qint64(7), WholeStoreExport::kTimingsAPass}) {
        SCOPED_TRACE(timingsAPass);
        HVManagedObjectContext fresh(ConcurrencyType::PrivateQueue, delegate->persistentStoreCoordinatorForBackground());
        PieceSink sink;
        bool readFailed = true;
        XmlDataDocument streamed;
        fresh.performAndWait([&] {
            StoreSnapshot snapshot(&fresh);
            streamed = WholeStoreExport::stream(&fresh, &sink, &readFailed, timingsAPass);
        });
        EXPECT_FALSE(readFailed);
        EXPECT_EQ(sink.file(), objects.bytes);
        EXPECT_EQ(streamed.id, objects.id);
        EXPECT_EQ(streamed.counts, objects.counts);
    }
}

// The file lists tasks in display order, which each list of tasks took from a walk over the
// whole chain from its first task. The chain's places are now read once: on a chain of two
// lines, each list comes out as the walk gives it (its first task's line in order, then the
// rest as given, a task listed twice met once on the line).
TEST_F(XmlDataWriterTest, TasksComeInTheOrderAWalkOverTheChainGives)
{
    QList<HVCDTask*> t;
    for (int i = 0; i < 7; ++i)
        t.append(task(QStringLiteral("T%1").arg(i), QStringLiteral("U%1").arg(i)));
    // Two lines: t0…t3 and t4…t6.
    t[3]->setNextTask(nullptr);
    ASSERT_EQ(t[4]->prevTask(), nullptr);
    const std::vector<QList<HVCDTask*>> lists = {
        {t[2], t[0], t[1]},
        {t[6], t[1], t[4], t[5], t[0]},
        {t[1], t[5], t[3], t[4], t[0]},
        {t[2], t[0], t[2], t[5], t[5]},
        {t[3]},
        {},
    };
    const XmlDataOrder order(context());
    for (const QList<HVCDTask*>& list : lists) {
        QStringList names;
        for (const HVCDTask* task : list)
            names << task->taskName();
        SCOPED_TRACE(names.join(u' ').toStdString());
        EXPECT_EQ(order.tasks(list), XmlDataOrder::byWalkingTheChain(list, context()));
    }
}
