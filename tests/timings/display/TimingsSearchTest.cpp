// The notes search field of the display: the throttle on the manual clock, clearing, the
// keys between the table and the field, and its clear button's icon.
#include "TimingsDisplayFixture.h"

#include "timings/data/HVTimedEntriesArrayController.h"
#include "timings/display/HVTimingsSearchField.h"
#include "timings/table/HVTimedEntriesTableViewDelegate.h"

#include "model/timings/HVCDTiming.h"
#include "support/EventLoopWaits.h"

#include <QApplication>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

class TimingsSearchTest : public TimingsDisplayFixture
{
protected:
    void SetUp() override
    {
        TimingsDisplayFixture::SetUp();
        overMidnight->setNote(QStringLiteral("Team Meeting"));
        for (HVCDTiming* timing : t->timings())
            timing->setNote(QStringLiteral("meeting notes"));
        ASSERT_TRUE(context()->save());
        makeDisplay();
    }
    HVTimingsSearchField* field() const { return display->searchField(); }
    int rows() const { return display->arrayController()->count(); }
};

TEST_F(TimingsSearchTest, ThrottlesKeystrokesAndClearsAtOnce)
{
    ASSERT_TRUE(field());
    struct Step
    {
        double after; // seconds since the previous step
        const char* text; // nullptr: only time passes
        int rows;
        bool entered;
    };
    const Step steps[] = {
        {0, "notes", 1, true},      // a quiet field filters at once
        {0.1, "note", 1, true},     // too soon: postponed by 0.3 s
        {0.2, "meeting", 1, true},  // postponed again
        {0.25, nullptr, 1, true},   // 0.25 s after the last keystroke: not yet
        {0.1, nullptr, 2, true},    // 0.35 s: applied (both notes hold "meeting")
        {0.05, "", 6, false},       // clearing removes the filter at once
        {0.01, "   ", 6, false},    // spaces only are no search
        {0.5, "meeting team", 1, true},
    };
    for (const Step& s : steps) {
        clock().advance(s.after);
        scheduler().runDue();
        if (s.text)
            field()->setText(QString::fromUtf8(s.text));
        EXPECT_EQ(rows(), s.rows) << s.after << " " << (s.text ? s.text : "-");
        EXPECT_EQ(display->tableDelegate()->searchTermEntered(), s.entered) << (s.text ? s.text : "-");
    }
}

TEST_F(TimingsSearchTest, TypingInTheTableSearchesAndKeysComeBack)
{
    table()->setFocus();
    table()->selectRowIndexes({0}, false);
    QTest::keyClicks(table(), QStringLiteral("m"));
    ASSERT_TRUE(field()->hasFocus());
    EXPECT_EQ(field()->text(), QStringLiteral("m"));
    EXPECT_EQ(field()->previousFocus(), table());
    QTest::keyClicks(field(), QStringLiteral("eet"));
    clock().advance(0.4);
    scheduler().runDue();
    EXPECT_EQ(rows(), 2);
    // Down goes to the table, which moves its selection and takes the focus.
    QTest::keyClick(field(), Qt::Key_Down);
    EXPECT_TRUE(table()->hasFocus());
    EXPECT_EQ(table()->selectedRowIndexes(), QList<int>{1});
    // Tab and Escape give the focus back.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Escape}) {
        field()->setFocus();
        QTest::keyClick(field(), key);
        EXPECT_TRUE(table()->hasFocus()) << key;
    }
    // Shift+Tab is not Tab: it walks the focus chain backwards, away from the field.
    QWidget before(table()->window());
    before.setFocusPolicy(Qt::StrongFocus);
    before.show();
    QWidget::setTabOrder(&before, field());
    field()->setFocus();
    QTest::keyClick(field(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before.hasFocus());
    // With no previous focus Tab asks the data display to take it.
    HVTimingsSearchField lone;
    int asked = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, MainWindowNotifications::MakeDataDisplayFirstResponder,
                                                    nullptr, [&](const Notification&) { ++asked; });
    QTest::keyClick(&lone, Qt::Key_Tab);
    EXPECT_EQ(asked, 1);
    NotificationCenter::defaultCenter().removeObserver(&observer);
}

// The application's style, counting the times it is asked for the clear button's icon.
class ClearIconCountingStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    mutable int asked = 0;

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_LineEditClearButton)
            ++asked;
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

// The field sets its clear button up without asking the style for the icon; the icon comes
// when text first shows the button. Empty and with text, the field looks as Qt's own field
// with a clear button, icon included.
TEST(TimingsSearchFieldTest, ClearButtonGetsTheStylesIconWhenTextFirstShowsIt)
{
    const QString styleName = QApplication::style()->name();
    auto* style = new ClearIconCountingStyle(QStyleFactory::create(styleName));
    QApplication::setStyle(style);

    QWidget window;
    window.resize(440, 60);
    auto* field = new HVTimingsSearchField(&window);
    field->setGeometry(10, 10, 200, 24);
    EXPECT_EQ(style->asked, 0) << "no icon asked for while the field is made";
    auto* qts = new QLineEdit(&window);
    qts->setPlaceholderText(field->placeholderText());
    qts->setClearButtonEnabled(true);
    qts->setGeometry(230, 10, 200, 24);
    ASSERT_EQ(style->asked, 1);
    // Neither takes the focus (its frame and cursor would tell them apart).
    field->setFocusPolicy(Qt::NoFocus);
    qts->setFocusPolicy(Qt::NoFocus);
    window.show();
    hvtest::drainEvents();
    EXPECT_EQ(field->grab().toImage(), qts->grab().toImage()) << "the same place kept for the button";
    EXPECT_EQ(style->asked, 1) << "the empty field drew no button";
    EXPECT_TRUE(field->clearButtonIcon().isNull());

    field->setText(QStringLiteral("meeting"));
    qts->setText(QStringLiteral("meeting"));
    EXPECT_EQ(style->asked, 2);
    EXPECT_FALSE(field->clearButtonIcon().isNull());
    // Both buttons fade in; at the end the fields look the same.
    const QImage before = field->grab().toImage();
    EXPECT_TRUE(hvtest::processEventsUntil([&] {
        const QImage now = field->grab().toImage();
        return now != before && now == qts->grab().toImage();
    }));
    field->clear();
    field->setText(QStringLiteral("notes"));
    EXPECT_EQ(style->asked, 2) << "asked once";

    QApplication::setStyle(QStyleFactory::create(styleName));
}

} // namespace
