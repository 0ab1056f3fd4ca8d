// The export of a selection: which tasks (the considered sets, and nothing below a task
// that is not considered), which children (the show-tasks modes, empty "childTasks"),
// which timings (the range, a timing across midnight once), which origins (only those
// used), a fixed order, and the file written.
#include "ExchangeTestSupport.h"

#include "exchange/xml/SelectionExport.h"
#include "model/records/HVUserDefaults2.h"
#include "platform/testing/ScopedAtomicFileFailure.h"

namespace {

// Day numbers (days since 1970, UTC in the tests) of March 2017.
qint64 march(int day)
{
    return 17225 + day; // 1 March 2017 is day 17226
}

// Builds one tree for every test: Website holds Design (with Logo below it), Build and the
// archived Old, while Garden stands alone at the top. Timing names tell how they lie to the
// default range of 2 to 6 March: "-in" is inside, "-out" is after it and "-before" ends before it.
// Moving a timing or changing a default day changes the expected lists below.
class SelectionExportTest : public ExchangeFixture
{
public:
    SelectionExportTest()
    {
        // Sets the mode explicitly, because it is a static setting that decides which children are
        // exported. The mode test changes it later for its own cases.
        HVUserDefaults2::setShowTasks(HVShowTasks::All);
        other = makeOrigin(QStringLiteral("UDID-B"), 502, 0, QStringLiteral("Bo"), QStringLiteral("Laptop"));
        // No task carries this origin, only Garden's timing does, so finding it in an export shows
        // that the origins of timings are collected as well as those of tasks.
        csv = makeOrigin(QStringLiteral("UDID-C"), 503, 2, QStringLiteral("Cy"), QStringLiteral("Import"));
        website = task(QStringLiteral("Website"), QStringLiteral("T1"));
        design = task(QStringLiteral("Design"), QStringLiteral("T2"), website);
        logo = task(QStringLiteral("Logo"), QStringLiteral("T3"), design);
        build = task(QStringLiteral("Build"), QStringLiteral("T4"), website);
        old = task(QStringLiteral("Old"), QStringLiteral("T6"), website);
        old->setIsArchived(true);
        garden = task(QStringLiteral("Garden"), QStringLiteral("T5"), nullptr, {other});
        at(website, 3, 9, "W-in");
        at(website, 10, 9, "W-out");
        at(design, 3, 9, "D-in");
        at(design, 1, 8, "D-before");
        // Runs from 23:00 on 1 March to 01:00 on 2 March. It starts before the default range but
        // reaches into its first day, so it is exported, and once only.
        timing(design, utc(1, 23), utc(2, 1), QStringLiteral("D-midnight"), {}, nullptr, QStringLiteral("UTC"));
        at(logo, 4, 9, "L-in");
        at(old, 4, 9, "O-in");
        timing(garden, utc(4, 9), utc(4, 10), QStringLiteral("G-in"), {}, csv, QStringLiteral("UTC"));
        save();
    }
    static Date utc(int day, int hour) { return appTestDate(2017, 3, day, hour); }
    // Adds a timing of one hour in the UTC zone, so hour and day are the same in the record and in
    // the range check.
    void at(HVCDTask* t, int day, int hour, const char* uuid)
    {
        timing(t, utc(day, hour), utc(day, hour + 1), QString::fromUtf8(uuid), {}, nullptr, QStringLiteral("UTC"));
    }
    // Every export made through this helper is also checked as valid version-3 data, so the tests
    // only need to compare the content. The compact text has no layout between tags, which lets
    // them search for neighbouring elements.
    QString exported(const QSet<HVCDTask*>& considered, qint64 first = march(2), qint64 last = march(6))
    {
        const XmlDataDocument doc = SelectionExport::document(context(), considered, first, last);
        EXPECT_TRUE(isProvenV3(doc.bytes));
        return compactOf(doc.bytes);
    }
    // The uuids of the tasks and timings written, in file order.
    static QStringList uuids(const QString& text)
    {
        // Origins are written with "udid", which this pattern does not match, so the list holds
        // tasks and timings only.
        static const QRegularExpression uuid(QStringLiteral("<uuid>([^<]*)</uuid>"));
        QStringList found;
        for (const QRegularExpressionMatch& m : uuid.globalMatch(text))
            found << m.captured(1);
        return found;
    }

    HVCDOrigin* other = nullptr;
    HVCDOrigin* csv = nullptr;
    HVCDTask* website = nullptr;
    HVCDTask* design = nullptr;
    HVCDTask* logo = nullptr;
    HVCDTask* build = nullptr;
    HVCDTask* old = nullptr;
    HVCDTask* garden = nullptr;
};

} // namespace

TEST_F(SelectionExportTest, TheListedRowsOfAThirdTierTaskBringTheirAncestorsWithTheirOwnTimings)
{
    // Given the listed row Logo, the call returns it with its ancestors Design and Website.
    // Without them the export could not reach Logo, as it goes down from the top-level tasks.
    const QSet<HVCDTask*> considered = SelectionExport::consideredTasksExcluding({logo});
    EXPECT_EQ(considered, (QSet<HVCDTask*>{logo, design, website}));
    const QString text = exported(considered);
    // Each task with its own timings within the range, the one across midnight once.
    EXPECT_EQ(uuids(text), (QStringList{"T1", "W-in", "T2", "D-midnight", "D-in", "T3", "L-in"}));
    // Website and Design each open one. The pattern does not count an empty "<childTasks/>".
    EXPECT_EQ(text.count(QStringLiteral("<childTasks>")), 2);
    // Origins: only the one the written records use.
    EXPECT_EQ(text.count(QStringLiteral("<originDescription>")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("<udid>UDID-A</udid>")));
}

TEST_F(SelectionExportTest, WhatIsWrittenOfEachConsideredSet)
{
    // The uuids are the complete list in file order, so an extra record fails too. The strings in
    // contains are only pieces that must occur somewhere in the text.
    struct Case
    {
        const char* name;
        QSet<HVCDTask*> considered;
        qint64 first, last;
        QStringList uuids;
        QStringList contains;
    };
    // The pieces show neighbours: "</taskOrigins><childTasks>" proves that no timings element
    // stands between them for a task with nothing in the range. In the fourth case Design and Logo
    // are considered but Website is not, so neither is reached and only Garden is written.
    const Case cases[] = {
        {"children all outside the set: an empty childTasks", {website}, march(2), march(6), {"T1", "W-in"},
         {"</taskOrigins><timings>", "</timings><childTasks/></task>"}},
        {"a task without timings in the range: no timings, but its origins", {website, build}, march(20), march(25),
         {"T1", "T4"}, {"<udid>UDID-A</udid>", "<taskOrigins><origin>UDID-A//501//0</origin></taskOrigins><childTasks>"}},
        {"all time: every timing of each written task", {website, design}, 0, 99999999,
         {"T1", "W-in", "W-out", "T2", "D-before", "D-midnight", "D-in"}, {}},
        {"below a task that is not considered nothing is visited", {design, logo, garden}, march(2), march(6),
         {"T5", "G-in"}, {}},
        {"origins of tasks and timings, in the store's order", {garden}, march(2), march(6), {"T5", "G-in"},
         {"<origins><originDescription><type>0</type><uid>502</uid>", "<uid>503</uid>"}},
        {"nothing considered", {}, march(2), march(6), {}, {"<dataV3><origins/><tasks/></dataV3>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = exported(c.considered, c.first, c.last);
        EXPECT_EQ(uuids(text), c.uuids) << text.toStdString();
        for (const QString& part : c.contains)
            EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(SelectionExportTest, TheShowTasksModeChoosesTheChildren)
{
    // The whole Website tree is considered in each case, so only the mode can leave a task out.
    const QSet<HVCDTask*> all{website, design, logo, build, old};
    struct Case
    {
        HVShowTasks mode;
        QStringList tasks;
    };
    // The mode filters children, not the top-level task: Website is written under Archived though
    // it is not archived itself. Design is left out there, and Logo with it.
    const Case cases[] = {
        {HVShowTasks::All, {"T1", "T2", "T3", "T4", "T6"}},
        {HVShowTasks::Current, {"T1", "T2", "T3", "T4"}},
        {HVShowTasks::Archived, {"T1", "T6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        HVUserDefaults2::setShowTasks(c.mode);
        // No timing lies on these two days, so the uuids found are those of tasks alone.
        QStringList tasks = uuids(exported(all, march(20), march(21)));
        EXPECT_EQ(tasks, c.tasks);
    }
}

TEST_F(SelectionExportTest, OneSelectionExportsTheSameBytesAndIsWrittenAtomically)
{
    const QSet<HVCDTask*> considered{website, design, logo, garden};
    const XmlDataDocument first = SelectionExport::document(context(), considered, 0, 99999999);
    // Builds the document a second time and compares bytes, so the order of records has to be
    // fixed. A QSet promises no order of its own.
    EXPECT_EQ(SelectionExport::document(context(), considered, 0, 99999999).bytes, first.bytes);

    const QString path = dir() + QStringLiteral("/export.xml");
    // No value means success; a failure comes back as the error's text.
    EXPECT_EQ(SelectionExport::saveXML(path, context(), considered, 0, 99999999), std::nullopt);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first.bytes);

    // Makes the atomic file's write step fail as on a full disk. It is set up after the successful
    // save above, which it must not touch.
    ScopedAtomicFileFailure failure(AtomicFile::Step::Write, 1, ENOSPC);
    const std::optional<QString> error =
        SelectionExport::saveXML(dir() + QStringLiteral("/full.xml"), context(), considered, 0, 99999999);
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QStringLiteral("full.xml"))) << error->toStdString();
    // A failed export leaves no partial file under the final name.
    EXPECT_FALSE(QFile::exists(dir() + QStringLiteral("/full.xml")));
}
