// The version-1 transfer file: its tree and value texts, the tiers it writes, each task's
// own entries, the integrity id as a reader checks it, and characters XML cannot carry.
#include "FirstVersionTestSupport.h"

#include "app/datafile/V1TransferFile.h"
#include "util/text/StringAdditions.h"

namespace {

// Each test fills a store of its own through the helper class and looks at the text of the whole
// document. written() saves before it writes, and compact() makes the comparisons independent of
// indentation.
class TransferFile : public AppFixture
{
public:
    TransferFile() : store(dir() + QStringLiteral("/v1/Horavant.sqlite")) {}
    QString written()
    {
        store.save();
        return QString::fromUtf8(V1TransferFile::write(store.context.get()));
    }
    // The document without white space between elements.
    static QString compact(QString text)
    {
        // In escaped content < and > appear as &lt; and &gt;, so a match cannot start inside a
        // value. An element that holds nothing but white space would lose it too, so values here
        // contain visible characters.
        static const QRegularExpression between(QStringLiteral(">\\s+<"));
        return text.replace(between, QStringLiteral("><")).trimmed();
    }
    FirstVersionStore store;
};

} // namespace

TEST_F(TransferFile, AnEmptyStoreGivesAnEmptyRootWithItsId)
{
    const QByteArray document = V1TransferFile::write(store.context.get());
    // The id is the MD5 of the root as it looks without its id attribute, in the short form
    // "<tasks/>". Only the end is compared, which leaves room for whatever precedes the root.
    EXPECT_TRUE(compact(QString::fromUtf8(document)).endsWith(QStringLiteral("<tasks id=\"%1\"/>")
                                                                 .arg(StringAdditions::MD5String(QStringLiteral("<tasks/>")))))
        << document.toStdString();
    EXPECT_EQ(V1TransferFile::storedIntegrityId(document), V1TransferFile::integrityId(document));
}

TEST_F(TransferFile, TasksEntriesAndIdsInTheFormatsOrder)
{
    // The arguments after the name are the task's id and its view position. The spaces at both
    // ends must survive, and & < > must come out escaped.
    ManagedObject* a = store.task(QStringLiteral("  Client & Co <1> "), 7, 2);
    a->setValue(QStringLiteral("taskDescription"), QStringLiteral("line one\nline two"));
    a->setValue(QStringLiteral("isArchived"), true);
    // A task with colour bytes is written with the colour "none" and one without any as an empty
    // element. The bytes themselves do not appear in the file.
    a->setValue(QStringLiteral("taskColor"), QByteArray("\x04\x0bstreamtyped", 13));
    // A uid belongs either to a task or to an entry, and the other argument is null. The numbers
    // 10 and 11 come back as tid and cid, inside the uids of their owner.
    store.uid(a, nullptr, 10, 11);
    ManagedObject* entry = store.entry(a, 14671, 1267401600.25);
    entry->setValue(QStringLiteral("notes"), QStringLiteral("kick-off"));
    // Missing values have fixed texts that depend on the field: a null time zone becomes "(null)",
    // a null end date becomes 0.000000.
    entry->setValue(QStringLiteral("timezoneOffset"), QVariant());
    entry->setValue(QStringLiteral("endDate"), QVariant());
    store.uid(nullptr, entry, 12, 13);
    // Here the missing id is written as "(null)", the missing uids leave an empty element, and
    // without entries there is no timings element at all.
    store.task(QStringLiteral("Second"), std::nullopt, 1); // no id, no ids, no entries

    const QString text = compact(written());
    const QString first =
        QStringLiteral("<task><name>  Client &amp; Co &lt;1&gt; </name><description>line one\nline two</description>"
                       "<archived>1</archived><color>none</color><createdDay>20100301</createdDay><id>7</id>"
                       "<uids><uid><origin>1</origin><tid>10</tid><cid>11</cid><seconds>60.500000</seconds>"
                       "<date>1267401600.000000</date><offset>-18000</offset></uid></uids>"
                       "<timings><timing><absDay>14671</absDay><day>20100327</day><duration>60.000000</duration>"
                       "<notes>kick-off</notes><timezone>(null)</timezone><startDate>1267401600.250000</startDate>"
                       "<endDate>0.000000</endDate><maxDate>0.000000</maxDate>"
                       "<uids><uid><origin>1</origin><tid>12</tid><cid>13</cid><seconds>60.500000</seconds>"
                       "<date>1267401600.000000</date><offset>-18000</offset></uid></uids></timing></timings></task>");
    const QString second = QStringLiteral("<task><name>Second</name><description/><archived>0</archived><color/>"
                                          "<createdDay>20100301</createdDay><id>(null)</id><uids/></task>");
    // Second was created last but has position 1, so it must stand before the task at position 2.
    // Joining both texts also proves that nothing is written between them.
    EXPECT_TRUE(text.contains(second + first)) << "tasks by view position\n" << text.toStdString();
}

TEST_F(TransferFile, ChildTasksDownToTheThirdTierAndEntriesByDay)
{
    ManagedObject* top = store.task(QStringLiteral("Top"), 1, 1);
    // This child is created first but has position 9, while its sibling has position 4. The file
    // must follow the positions.
    ManagedObject* later = store.task(QStringLiteral("Later child"), 3, 9, top);
    ManagedObject* second = store.task(QStringLiteral("Second tier"), 2, 4, top);
    ManagedObject* third = store.task(QStringLiteral("Third tier"), 4, 5, second);
    ManagedObject* fourth = store.task(QStringLiteral("Fourth tier"), 5, 6, third);
    // The fourth tier gets an entry and a uid with numbers used nowhere else, so the test can see
    // that leaving out the task leaves out what hangs on it as well.
    store.entry(fourth, 14000, 1000);
    store.uid(fourth, nullptr, 50, 51);
    // The later day is added first, so the order in the file can only come from sorting by day.
    store.entry(third, 14002, 3000);
    store.entry(third, 14001, 2000);
    store.entry(nullptr, 14003, 4000); // no task: not written
    Q_UNUSED(later);
    const QString text = compact(written());
    EXPECT_LT(text.indexOf(QStringLiteral("Second tier")), text.indexOf(QStringLiteral("Later child")));
    EXPECT_TRUE(text.contains(QStringLiteral("Third tier")));
    EXPECT_FALSE(text.contains(QStringLiteral("Fourth tier"))) << "a fourth tier is not written";
    EXPECT_FALSE(text.contains(QStringLiteral("<tid>50</tid>")));
    EXPECT_FALSE(text.contains(QStringLiteral("14000"))) << "nor its entries";
    EXPECT_FALSE(text.contains(QStringLiteral("14003"))) << "an entry without task is not written";
    EXPECT_LT(text.indexOf(QStringLiteral("<absDay>14001")), text.indexOf(QStringLiteral("<absDay>14002")));
    // The third tier carries no childTasks element.
    const qsizetype thirdAt = text.indexOf(QStringLiteral("<name>Third tier"));
    // The slice runs from the task's name to the next closing task tag. That tag is its own as
    // long as no child is written inside it.
    EXPECT_FALSE(text.mid(thirdAt, text.indexOf(QStringLiteral("</task>"), thirdAt) - thirdAt)
                     .contains(QStringLiteral("<childTasks>")));
}

// Two tasks that share a taskID: each lists its own entries only.
TEST_F(TransferFile, TwoTasksWithOneTaskIdKeepTheirOwnEntries)
{
    // Both tasks have id 5, so a lookup of entries by that number would mix them up. Positions 1
    // and 2 fix their order, which allows the text to be cut in two at the second name.
    ManagedObject* one = store.task(QStringLiteral("One"), 5, 1);
    ManagedObject* other = store.task(QStringLiteral("Other"), 5, 2);
    store.entry(one, 14100, 100);
    store.entry(other, 14200, 200);
    const QString text = compact(written());
    const qsizetype otherAt = text.indexOf(QStringLiteral("<name>Other"));
    const QString oneTask = text.left(otherAt);
    const QString otherTask = text.mid(otherAt);
    EXPECT_TRUE(oneTask.contains(QStringLiteral("14100")));
    EXPECT_FALSE(oneTask.contains(QStringLiteral("14200")));
    EXPECT_TRUE(otherTask.contains(QStringLiteral("14200")));
    EXPECT_FALSE(otherTask.contains(QStringLiteral("14100")));
}

TEST_F(TransferFile, TheIntegrityIdIsTheOneAReaderComputes)
{
    // The name holds characters of two, three and four bytes in UTF-8, so an id taken over a
    // wrongly encoded text would not match.
    ManagedObject* task = store.task(QStringLiteral("Zürich ✓ 😀"), 1, 1);
    store.entry(task, 14500, 100)->setValue(QStringLiteral("notes"), QStringLiteral("  spaced  "));
    store.save();
    const QByteArray document = V1TransferFile::write(store.context.get());
    const QString id = V1TransferFile::storedIntegrityId(document);
    EXPECT_EQ(id.size(), 32);
    EXPECT_EQ(id, V1TransferFile::integrityId(document));
    QByteArray changed = document;
    // The bytes c3 bc are the ü in UTF-8. Only the name changes and the stored id stays as
    // written, so the computed id must now differ from it.
    changed.replace("Z\xc3\xbcrich", "Zurich");
    EXPECT_NE(V1TransferFile::integrityId(changed), id) << "another value, another id";
    EXPECT_TRUE(document.contains("  spaced  ")) << "white space is written as it is";
}

TEST_F(TransferFile, CharactersXmlCannotCarryBecomeReplacementCharacters)
{
    // The lone surrogate is added as a QChar because it is half of a character. It and the bell
    // character each turn into one replacement character, which makes two in a row.
    store.task(QStringLiteral("Bell\x07") + QChar(0xD800) + QStringLiteral("end"), 1, 1);
    const QByteArray document = written().toUtf8();
    // integrityId gives an empty string for a document that does not parse, so a non-empty one
    // shows that the result is well-formed.
    ASSERT_FALSE(V1TransferFile::integrityId(document).isEmpty()) << "the document parses";
    EXPECT_TRUE(QString::fromUtf8(document).contains(QStringLiteral("Bell\uFFFD\uFFFDend")));
}
