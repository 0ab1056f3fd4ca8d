// The panel's search: the debounce on the manual clock, the normalised text, the stored
// search term and the predicate swap of the panel's array controller.
#include "PanelTestSupport.h"

#include "menubar/panel/search/HVMenubarSearchFieldController.h"

#include "app/tasklists/HVTaskPredicates.h"
#include "app/tasklists/HVTasksArrayController.h"

#include <QSignalSpy>

namespace {

// Drives the search controller without a real text field: the fixture's own string stands in for
// the field, and a signal spy records each search as it is announced. A test types, moves the
// clock with advance(), then checks the recorded searches, the stored term, the fetch predicate
// and the names listed. Four saved tasks back this, one of them a subtask so that ancestors can be
// checked.
class SearchFieldTest : public PanelFixture
{
protected:
    SearchFieldTest()
    {
        report = makeTask(QStringLiteral("Quarterly report"));
        clients = makeTask(QStringLiteral("Clients"));
        acme = makeTask(QStringLiteral("Acme report"), clients);
        cafe = makeTask(QStringLiteral("Café visit"));
        save();
        tasks = std::make_unique<HVTasksArrayController>(context(), HVTaskPredicates::visibleInMenuBar());
        search = std::make_unique<HVMenubarSearchFieldController>(tasks.get());
        // The text is read whenever the controller asks for it, so a postponed search sees what
        // the field holds when it fires.
        search->setTextSource([this] { return text; });
        spy = std::make_unique<QSignalSpy>(search.get(), &HVMenubarSearchFieldController::searched);
    }
    // The user changes the field's text.
    void type(const QString& t)
    {
        // The text has to change before the update call, because the controller pulls it through
        // the text source.
        text = t;
        search->updateSearchString();
    }
    QStringList searches() const
    {
        QStringList result;
        for (const QList<QVariant>& args : *spy)
            result << args.at(0).toString();
        return result;
    }
    QStringList listed() const
    {
        QStringList names;
        for (const HVCDTask* task : tasks->arrangedObjects())
            names << task->taskName();
        return names;
    }

    HVCDTask* report = nullptr;
    HVCDTask* clients = nullptr;
    HVCDTask* acme = nullptr;
    HVCDTask* cafe = nullptr;
    QString text;
    std::unique_ptr<HVTasksArrayController> tasks;
    // Declared after tasks so that it is destroyed first; it was built on a raw pointer to that
    // controller.
    std::unique_ptr<HVMenubarSearchFieldController> search;
    std::unique_ptr<QSignalSpy> spy;
};

} // namespace

TEST(MenubarSearchText, PairsOfSpacesAndOuterWhiteSpaceGo)
{
    struct Case
    {
        QString raw;
        QString normalised;
    };
    // Runs of blanks must shrink to one, whatever their length: replacing pairs in a single pass
    // would leave two of the four in the last case.
    const Case cases[] = {
        {"  quarterly   report  ", "quarterly report"},
        {"report", "report"},
        {"     ", ""},
        {"a\u00a0 b", "a\u00a0 b"},  // only blanks pair up
        {"\n report \t", "report"},
        {"a    b", "a b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HVMenubarSearchFieldController::normalisedSearchText(c.raw), c.normalised) << c.raw.toStdString();
}

TEST_F(SearchFieldTest, TypingNarrowsTheListToMatchesAndTheirAncestors)
{
    type(QStringLiteral("report"));
    EXPECT_EQ(tasks->fetchPredicate().format, HVTaskPredicates::visibleDuringSearch().format);
    EXPECT_TRUE(tasks->searchFieldHasChangedFetchPredicate());
    // Clients does not contain the search text; it is listed because its subtask Acme report does.
    EXPECT_EQ(listed(), (QStringList{"Clients", "Acme report", "Quarterly report"}));
    EXPECT_EQ(HVUserDefaults2::menuBarSearchTerm(), QStringLiteral("report"));

    // Moves past the 0.3 second window, so the next text is searched at once instead of being
    // postponed.
    advance(1);
    type(QStringLiteral("cafe  VISIT"));
    EXPECT_EQ(listed(), QStringList{"Café visit"}) << "case and diacritics are ignored";
    EXPECT_EQ(searches().last(), QStringLiteral("cafe VISIT"));
}

TEST_F(SearchFieldTest, KeystrokesCloseTogetherAreSearchedOnce0Point3SecondsAfterTheLast)
{
    type(QStringLiteral("r"));
    EXPECT_EQ(searches(), QStringList{"r"}) << "after a pause the first letter searches at once";
    advance(0.1);
    type(QStringLiteral("re"));
    EXPECT_EQ(searches(), QStringList{"r"});
    EXPECT_TRUE(search->hasPendingSearch());
    advance(0.2);
    type(QStringLiteral("rep"));  // 0.2 after the postponement: postponed again
    // The clock now stands at 0.59. The last keystroke came at 0.3, so the search is due at 0.6,
    // and "re" is never searched.
    advance(0.29);
    EXPECT_EQ(searches(), QStringList{"r"});
    advance(0.01);
    EXPECT_EQ(searches(), (QStringList{"r", "rep"}));
    EXPECT_FALSE(search->hasPendingSearch());

    // The postponed search counts as an update: a letter 0.1 s after it is postponed again.
    advance(0.1);
    // This is 0.4 s after the previous keystroke but only 0.1 s after the search, so the wait is
    // measured from the search.
    type(QStringLiteral("repo"));
    EXPECT_EQ(searches(), (QStringList{"r", "rep"}));
    advance(0.3);
    EXPECT_EQ(searches(), (QStringList{"r", "rep", "repo"}));
}

TEST_F(SearchFieldTest, ClearingShowsTheMenuBarListAtOnceEvenWithASearchPending)
{
    type(QStringLiteral("acme"));
    advance(0.1);
    type(QStringLiteral("acme r"));
    ASSERT_TRUE(search->hasPendingSearch());
    type(QString());
    EXPECT_EQ(tasks->fetchPredicate().format, HVTaskPredicates::visibleInMenuBar().format);
    EXPECT_EQ(listed(), (QStringList{"Café visit", "Clients", "Quarterly report"})) << "subtasks show when expanded";
    EXPECT_EQ(HVUserDefaults2::menuBarSearchTerm(), QString(""));
    EXPECT_TRUE(search->hasPendingSearch()) << "the pending search is left to find the field empty";
    // The postponed search comes due here and must not bring the search predicate back.
    advance(0.3);
    EXPECT_EQ(tasks->fetchPredicate().format, HVTaskPredicates::visibleInMenuBar().format);
}

TEST_F(SearchFieldTest, SpacesAloneAreStoredAndSearchedAsNothing)
{
    type(QStringLiteral("   "));
    EXPECT_EQ(HVUserDefaults2::menuBarSearchTerm(), QStringLiteral("   "));
    EXPECT_EQ(searches(), QStringList{""});
    // Blanks still count as a search, unlike a cleared field, though the normalised text is empty.
    EXPECT_EQ(tasks->fetchPredicate().format, HVTaskPredicates::visibleDuringSearch().format);
}
