// The month cell's labels as painted: each month's name stands in the side strip beside the
// month's own week rows (where the strip wears its shade), never beside the first week row
// a month of leading days shares with the previous month, and never cut at the cell's
// bottom; January's year stands in the label column. Measured with the machine's fonts.
#include "DatePickerTestSupport.h"

#include "datepicker/monthlist/HVDatePickerTableCellView.h"
#include "datepicker/monthlist/HVDatePickerTableViewDelegate.h"
#include "datepicker/monthlist/MonthCellLayout.h"
#include "datepicker/monthlist/StaticYearLabel.h"

#include "controls/table/RowTableView.h"
#include "platform/FontMetricsTextMeasurer.h"
#include "util/dates/HVCalendar.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

using namespace pickertest;

namespace {

struct LabelCase
{
    const char* name;
    QDate month;
    int distribution; // units digit
    bool endsWithin;
};

// Monday first: one month of each kind the list meets.
const LabelCase kMonths[] = {
    {"starts on Monday, ends on Sunday (February 2021)", {2021, 2, 1}, 3, true},
    {"starts on Monday, ends mid-week (May 2017)", {2017, 5, 1}, 3, false},
    {"four week rows after leading days (November 2016)", {2016, 11, 1}, 4, false},
    {"four week rows, odd month (March 2017)", {2017, 3, 1}, 4, false},
    {"four week rows, long name (September 2016)", {2016, 9, 1}, 4, false},
    {"five week rows, ends on Sunday (April 2017)", {2017, 4, 1}, 5, true},
    {"five week rows, ends mid-week (January 2017)", {2017, 1, 1}, 5, false},
};

// The rows of `image` whose pixels in columns [left, right) hold text (darker than the shades).
std::pair<int, int> inkRows(const QImage& image, int left, int right)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = left; x < right; ++x)
            if (image.pixelColor(x, y).lightness() < 150) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

class MonthCellLabelTest : public ::testing::Test
{
protected:
    // The first row's cell of a list starting in `month`, painted alone on white.
    QImage paintCell(QDate month, MonthCellLayout* layout = nullptr)
    {
        CalendarLogic logic = logicWith(kMonday, month, month.addMonths(3));
        HVDatePickerTableViewDelegate source(logic, fonts);
        RowTableView table;
        std::unique_ptr<QWidget> cell(source.makeCellWidget(table, 0));
        source.configureRow(table, 0, nullptr, cell.get());
        cell->resize(HVDatePickerTableCellView::kWidth, source.heightOfRow(table, 0));
        if (layout)
            *layout = source.cellLayout(0);
        QImage image(cell->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        cell->render(&image);
        return image;
    }

    ScopedWorkingCalendar monday{calendarWith(kMonday)};
    FontMetricsTextMeasurer fonts;
};

// The list's standing year label keeps its turned text as a picture: a new year shows at
// once (not the kept picture of the old one), and at a fade's step the label shows what
// drawing the text afresh at that opacity gives, within one level of rounding.
TEST(StaticYearLabel, ShowsItsYearAtEveryOpacityAndANewYearAtOnce)
{
    QWidget parent;
    parent.resize(60, 200);
    StaticYearLabel label(&parent);
    const auto shown = [&label] {
        QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    const auto afresh = [&label](double opacity) {
        QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setOpacity(opacity);
        HVDatePickerTableCellView::drawTurned(painter, label.text(), MonthCellLayout::yearFont(),
                                              QRectF(label.rect()), QColor());
        return image;
    };
    const auto largestDifference = [](const QImage& a, const QImage& b) {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                largest = std::max(largest, std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))));
        return largest;
    };
    label.setText(QStringLiteral("2025"));
    label.place(0, 150);
    const QImage first = shown();
    label.setText(QStringLiteral("2026"));
    ASSERT_EQ(label.size(), first.size()) << "the same width of digits: the same size";
    EXPECT_NE(shown(), first);
    EXPECT_LE(largestDifference(shown(), afresh(1.0)), 1);
    for (const double opacity : {0.25, 0.5, 0.75}) {
        SCOPED_TRACE(opacity);
        label.setOpacity(opacity);
        EXPECT_LE(largestDifference(shown(), afresh(opacity)), 1);
    }
}

} // namespace

TEST_F(MonthCellLabelTest, TheMonthNameStaysBesideTheMonthsOwnWeekRows)
{
    for (const LabelCase& c : kMonths) {
        SCOPED_TRACE(c.name);
        MonthCellLayout layout;
        const QImage image = paintCell(c.month, &layout);
        ASSERT_EQ(layout.distribution, c.distribution);
        const double weeks = layout.distribution == 5 ? 130 : 104;
        const double ownTop = c.distribution == 3 ? 0 : 26;

        // The label's box: whole, in the side strip, within the month's rows.
        const QRectF box = layout.monthLabelRect(weeks);
        EXPECT_GE(box.top(), ownTop);
        EXPECT_LE(box.bottom(), weeks);
        EXPECT_GE(box.left(), 30);
        EXPECT_LE(box.right(), 60);

        // Its text as painted: in the strip beside the month's own rows only.
        const auto [first, last] = inkRows(image, 31, 60);
        ASSERT_GE(first, 0) << "no month name painted";
        EXPECT_GE(first, ownTop);
        EXPECT_LT(last, weeks);
        // Room for the whole name: at least two thirds of the box carry ink.
        EXPECT_GT(last - first, box.height() * 2 / 3);
    }
}

TEST_F(MonthCellLabelTest, JanuaryShowsItsYearInTheLabelColumn)
{
    struct Case
    {
        const char* name;
        QDate month;
        bool year;
    };
    const Case cases[] = {
        {"January with five week rows", {2017, 1, 1}, true},
        {"January with four week rows", {2015, 1, 1}, true},
        {"January starting on Monday", {2018, 1, 1}, true},
        {"February", {2017, 2, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MonthCellLayout layout;
        const QImage image = paintCell(c.month, &layout);
        const double weeks = layout.distribution == 5 ? 130 : 104;
        const auto [first, last] = inkRows(image, 1, 30);
        if (!c.year) {
            EXPECT_EQ(first, -1);
            continue;
        }
        ASSERT_GE(first, 0) << "no year painted";
        EXPECT_GE(first, layout.ownRowsTop());
        EXPECT_LT(last, weeks);
    }
}
