/*
 * Checks several kinds of pop-up button, partly through plain calls to their rules and drawing
 * helpers and partly through live widgets that are clicked and typed at. Stored defaults pick the
 * first item, the item picks the label text, and the measured text sets the widths, so the fixture
 * supplies both the defaults and a text measurer. Label changes run on timers and animations:
 * clock.advance() moves the timers and finishAnimations() ends the fades and resizes, and a test
 * needs both, in the order the button goes through them.
 */
#include "ControlsTestSupport.h"
#include "platform/ScopedTextMeasurer.h"

#include "controls/buttons/HVPopUpButton.h"
#include "controls/buttons/HVPopUpButtonRules.h"
#include "controls/buttons/HVPopUpButtonTextField.h"
#include "controls/buttons/HVSelectTaskPopUpButton.h"
#include "controls/buttons/HVSmallPopUpButton.h"
#include "controls/buttons/HVTasksPopUpButton.h"
#include "controls/buttons/HVTasksPopUpButtonCell.h"

#include "platform/UserDefaults.h"
#include "platform/testing/FixedWidthTextMeasurer.h"
#include "util/colours/HVColorManager.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

class PopUpFixture : public ControlsFixture
{
protected:
    PopUpFixture() : defaults(dir.filePath(QStringLiteral("defaults.json"))), scopedMeasurer(measurer)
    {
        UserDefaults::setStandard(&defaults);
    }
    // This body runs before the members are destroyed, so the standard pointer is cleared while
    // the defaults still exist.
    ~PopUpFixture() override { UserDefaults::setStandard(nullptr); }

    // The width of `text` in the status-bar font, as the rules measure it.
    double width(const QString& text) const
    {
        return measurer.widthOfString(text, HVColorManager::sharedColorManager().statusBarFontAttrs().font());
    }

    // The order of these members matters: the defaults need the directory's path, and the scoped
    // measurer is built from the measurer. Destruction runs the other way round, so the directory
    // outlives the defaults.
    QTemporaryDir dir;
    UserDefaults defaults;
    FixedWidthTextMeasurer measurer;
    ScopedTextMeasurer scopedMeasurer;
};

using PopUpRulesTest = PopUpFixture;

TEST_F(PopUpRulesTest, TheInitialItemComesFromTheDefaultsByIdentifier)
{
    const struct
    {
        const char* identifier;
        const char* key;
        QVariant value;
        // No value means that the identifier has no rule, which differs from item 0, the fallback
        // for an unknown stored value.
        std::optional<int> item;
    } cases[] = {
        {"LineChart", "HVLineChartAveragePeriod", 0, 0},
        {"LineChart", "HVLineChartAveragePeriod", 7, 1},
        {"LineChart", "HVLineChartAveragePeriod", 30, 2},
        {"LineChart", "HVLineChartAveragePeriod", 14, 3},
        {"VerticalBarChart", "HVVerticalBarChartMeasuringPeriod", QStringLiteral("weekly"), 1},
        {"VerticalBarChart", "HVVerticalBarChartMeasuringPeriod", QStringLiteral("yearly"), 3},
        {"VerticalBarChart", "HVVerticalBarChartMeasuringPeriod", QStringLiteral("hourly"), 0},
        {"VerticalBarChartHighlight", "HVVerticalBarChartBackgroundHighlight", QStringLiteral("highlight weekends"), 2},
        {"VerticalBarChartHighlight", "HVVerticalBarChartBackgroundHighlight", QStringLiteral("stripes"), 0},
        {"PieChart", "HVPieChartViewOption", 2, 2},
        {"TimedEntries", "HVTimedEntriesViewOption", 1, 1},
        {"Other", "HVPieChartViewOption", 2, std::nullopt},
    };
    for (const auto& c : cases) {
        // Rows share one defaults object, so each writes its own value just before it asks. A
        // period of 14 matches none of 0, 7 and 30 and so selects item 3, custom, while the
        // unknown text "hourly" falls back to 0.
        defaults.setObject(c.value, QString::fromLatin1(c.key));
        EXPECT_EQ(HVPopUpButtonRules::initialItem(QString::fromLatin1(c.identifier)), c.item)
            << c.identifier << " " << c.value.toString().toStdString();
    }
}

TEST_F(PopUpRulesTest, TheLabelAndTheWidthsFollowTheSelectedItem)
{
    const struct
    {
        const char* identifier;
        int index;
        const char* title;
        const char* text;
        bool right;
    } cases[] = {
        {"LineChart", 0, "none", "no average", false},
        {"LineChart", 2, "30 days", "30 days average", false},
        {"LineChart", 3, "custom", "day average", true},
        {"PieChart", 0, "h/m", "duration h/m", false},
        {"PieChart", 1, "decimal", "duration decimal", false},
        {"PieChart", 2, "percent", "percent", false},
        {"TimedEntries", 1, "daily sums", "daily sums", false},
    };
    for (const auto& c : cases) {
        const HVPopUpButtonRules::Label label =
            HVPopUpButtonRules::label(QString::fromLatin1(c.identifier), c.index, QString::fromLatin1(c.title));
        EXPECT_EQ(label.text, QString::fromLatin1(c.text)) << c.title;
        EXPECT_EQ(label.rightAligned, c.right) << c.title;
        // The text width is rounded before the margins are added. A text 70 wide gives a button of
        // 80 and a label of 81; right-aligned, as for the custom item, it gives 110 and 106.
        const double textWidth = std::round(width(label.text));
        EXPECT_DOUBLE_EQ(label.buttonWidth, textWidth + (c.right ? 40 : 10)) << c.title;
        EXPECT_DOUBLE_EQ(label.labelWidth, label.buttonWidth + (c.right ? -4 : 1)) << c.title;
    }
}

class HVPopUpButtonTest : public PopUpFixture
{
protected:
    HVPopUpButtonTest()
    {
        // The stored period must be in place before the button wakes, since 7 is what makes it
        // start at item 1. The window owns the button and is destroyed before the base fixture
        // clears the standard defaults.
        defaults.setInteger(7, QStringLiteral("HVLineChartAveragePeriod"));
        button = new HVPopUpButton(QStringLiteral("LineChart"), &window);
        button->addItems({QStringLiteral("none"), QStringLiteral("7 days"), QStringLiteral("30 days"), QStringLiteral("custom")});
        button->awakeFromNib();
        activate(window);
    }
    // Opens the menu by a click and closes it; the choice, if any, lands afterwards, as
    // the menu delivers it.
    void chooseFromMenu(int index)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        // A failed assertion here leaves only this helper, not the test that called it. The click
        // returns with the menu still open, so the menu does not block. An index of -1 closes it
        // without a choice.
        ASSERT_TRUE(button->menu()->isVisible());
        button->menu()->hide();
        if (index >= 0)
            button->menu()->actions().at(index)->trigger();
    }

    QWidget window;
    HVPopUpButton* button;
};

TEST_F(HVPopUpButtonTest, StartsTransparentWithTheStoredItemAndFadesIn)
{
    EXPECT_EQ(button->indexOfSelectedItem(), 1);
    EXPECT_EQ(button->textField()->text(), QStringLiteral("7 days average"));
    EXPECT_EQ(button->width(), int(std::round(width(QStringLiteral("7 days average")))) + 10);
    // The button starts fully transparent although its text and width are already final; only the
    // opacity is left to the animation.
    EXPECT_DOUBLE_EQ(button->buttonOpacity(), 0.0);
    button->finishAnimations();
    EXPECT_DOUBLE_EQ(button->buttonOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(button->textField()->opacity(), 1.0);
}

TEST_F(HVPopUpButtonTest, AChangedChoiceFadesTheLabelResizesAndFadesItBackIn)
{
    button->finishAnimations();
    QSignalSpy chosen(button, &HVPopUpButton::itemSelected);
    chooseFromMenu(3);
    EXPECT_EQ(chosen.size(), 1);
    EXPECT_EQ(button->textField()->text(), QStringLiteral("7 days average")) << "not yet";
    // The change is acted on later than the signal. By 0.1 seconds the fade-out has begun, by 0.3
    // the new text is in and the resize has its target, and by 0.6 the label is fading back in.
    clock.advance(0.1);
    button->finishAnimations();
    EXPECT_DOUBLE_EQ(button->textField()->opacity(), 0.0) << "faded out";
    clock.advance(0.2);
    EXPECT_EQ(button->textField()->text(), QStringLiteral("day average"));
    EXPECT_TRUE(button->textField()->alignment() & Qt::AlignRight);
    const int custom = int(std::round(width(QStringLiteral("day average")))) + 40;
    // The target is known as soon as the text changes, but width() reaches it only when the resize
    // ends. The label then stands 4 pixels narrower, as the rules give for right-aligned text.
    EXPECT_EQ(button->targetWidth(), custom);
    button->finishAnimations();
    EXPECT_EQ(button->width(), custom);
    EXPECT_EQ(button->textField()->width(), custom - 4);
    clock.advance(0.3);
    button->finishAnimations();
    EXPECT_DOUBLE_EQ(button->textField()->opacity(), 1.0);
}

TEST_F(HVPopUpButtonTest, ClosingTheMenuWithoutAChangeStopsCheckingAfterOnePointOneSeconds)
{
    button->finishAnimations();
    const int before = button->width();
    chooseFromMenu(-1);
    EXPECT_EQ(button->counter(), 1);
    // Checks come every 0.1 seconds, and 1.05 lies between two of them: ten have run, taking the
    // counter from 1 to 11, and one more is pending. The next, at 1.1, resets the counter and
    // schedules nothing further.
    clock.advance(1.05);
    EXPECT_EQ(button->counter(), 11);
    EXPECT_EQ(scheduler.pendingCount(), 1);
    clock.advance(0.1);
    EXPECT_EQ(button->counter(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_DOUBLE_EQ(button->textField()->opacity(), 1.0) << "the label stays";
    EXPECT_EQ(button->width(), before);
}

TEST_F(HVPopUpButtonTest, TheLabelTakesNoClicksAndTheKeyboardOpensTheMenu)
{
    // With this attribute a click on the label goes through to the button, which can then open its
    // menu.
    EXPECT_TRUE(button->textField()->testAttribute(Qt::WA_TransparentForMouseEvents));
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(button->menu()->isVisible());
    EXPECT_EQ(button->selectedItemWhenMenuOpened(), 1);
    button->menu()->hide();
}

TEST_F(PopUpRulesTest, ASmallPopUpFollowsItsTitleButNeverGrowsPastItsLaidOutWidth)
{
    HVSmallPopUpButton popUp;
    popUp.addItems({QStringLiteral("ab"), QString(400, QLatin1Char('x')), QString()});
    // The size must be set before awakeFromNib(), which records 100 as the upper limit. From then
    // on the width is the text plus 24, rounded up and capped: the 400-letter title stops at 100
    // and the empty one leaves 24.
    popUp.resize(100, 22);
    popUp.awakeFromNib();
    EXPECT_DOUBLE_EQ(popUp.maximumLaidOutWidth(), 100);
    const double ab = std::ceil(measurer.widthOfString(QStringLiteral("ab"), popUp.font()) + 24);
    EXPECT_EQ(popUp.width(), int(ab));
    popUp.setCurrentIndex(1);
    EXPECT_EQ(popUp.width(), 100);
    popUp.setCurrentIndex(2);
    EXPECT_EQ(popUp.width(), 24);
}

TEST(HVSmallPopUpButton, ColoursItsTitles)
{
    HVSmallPopUpButton popUp;
    popUp.addItems({QStringLiteral("a"), QStringLiteral("b")});
    popUp.setTextColor(Qt::red);
    // Item 1 is not the current one, so the colour has to reach the items in the list and not just
    // the title on show.
    EXPECT_EQ(popUp.itemData(1, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

// Stands in as the parent and counts the mouse events that the pop-up lets through.
class Behind : public QWidget
{
public:
    int presses = 0;
    int moves = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

TEST(HVTasksPopUpButton, WithOneItemItDoesNotOpenAndDragsReachTheViewBehind)
{
    Behind behind;
    behind.resize(200, 40);
    auto* popUp = new HVTasksPopUpButton(&behind);
    popUp->addItem(QStringLiteral("Project \u276F Task"));
    popUp->setGeometry(0, 0, 180, 24);
    behind.show();
    QTest::mouseClick(popUp, Qt::LeftButton);
    EXPECT_EQ(behind.presses, 1);
    EXPECT_FALSE(popUp->view()->isVisible());
    // A move has no button of its own but carries the left one as held, which makes it a drag.
    // Sending it directly leaves the result to the pop-up's own handling.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popUp, &move);
    EXPECT_EQ(behind.moves, 1);
}

TEST(HVTasksPopUpButtonCell, DrawsSeparatorsAsSingleAnglesInTheSeparatorFont)
{
    const AttributedString title = HVTasksPopUpButtonCell::displayedTitle(QStringLiteral("A \u276F B"));
    EXPECT_EQ(title.string, QStringLiteral("A \u203A B"));
    // The three runs are the text before the angle, the angle and the text after it; the angle is
    // at index 2, after "A" and a space. The count is asserted because the lines below index into
    // the list.
    ASSERT_EQ(title.runs.size(), 3);
    EXPECT_EQ(title.runs[1].start, 2);
    EXPECT_EQ(title.runs[1].attributes.font().family(), HVColorManager::hvFontFamily());
    EXPECT_EQ(title.runs[0].attributes.foregroundColor(), HVTasksPopUpButtonCell::titleColor());

    EXPECT_EQ(HVTasksPopUpButtonCell::titleFrame(QRectF(0, 0, 100, 20), 3, true), QRectF(0, -1, 88, 20));
    EXPECT_EQ(HVTasksPopUpButtonCell::titleFrame(QRectF(0, 0, 100, 20), 1, false), QRectF(0, 2, 99, 20));
    // With 1 as the last argument there is no bezel at all. With 2 its width is 200 - 60 - 1 =
    // 139.
    EXPECT_FALSE(HVTasksPopUpButtonCell::bezelFrame(QRectF(0, 0, 200, 20), 200, 60, 1).has_value());
    EXPECT_EQ(HVTasksPopUpButtonCell::bezelFrame(QRectF(0, 0, 200, 20), 200, 60, 2), QRectF(0, 0, 139, 20));
}

TEST(HVSelectTaskPopUpButton, ShowsOnlyTheLeafTasksNameWhenClosed)
{
    // Only the part after the last angle is kept, without the spaces around the separators; a
    // title with no angle comes back whole.
    EXPECT_EQ(HVSelectTaskPopUpButton::displayedTitle(QStringLiteral("Project  \u232APart  \u232ATask")), QStringLiteral("Task"));
    EXPECT_EQ(HVSelectTaskPopUpButton::displayedTitle(QStringLiteral("Lone task")), QStringLiteral("Lone task"));
}

} // namespace
