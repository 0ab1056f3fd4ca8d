/*
 * Turns the locale's weekday names and the first list row's settings into the header strip's
 * picture. rebuild measures and places the seven labels and keeps the result; setFirstRow keeps
 * what the outline needs. Both end in update(), and paintEvent then builds the recipe afresh from
 * that kept state and the current width. Until rebuild has run the names are empty, so no label
 * text appears.
 */
#include "datepicker/frame/HVDatePickerTopView.h"

#include "controls/drawing/RecipeRenderer.h"
#include "util/colours/HVColorManager.h"

#include "platform/TextMeasurer.h"

#include <QGuiApplication>
#include <QPainter>

HVDatePickerTopView::HVDatePickerTopView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_attributes = HVColorManager::sharedColorManager().datePickerFontAttrsLight();
}

QStringList HVDatePickerTopView::weekdayNamesMondayFirst(const QLocale& locale)
{
    QStringList names;
    for (int day = 1; day <= 7; ++day) // Qt: 1 Monday ... 7 Sunday
        names.append(locale.standaloneDayName(day, QLocale::ShortFormat));
    return names;
}

QFont HVDatePickerTopView::labelFont(int pointSize)
{
    QFont font = HVColorManager::sharedColorManager().datePickerFontAttrsLight().font();
    font.setPointSizeF(pointSize);
    return font;
}

int HVDatePickerTopView::fittedPointSize(const QStringList& names, const TextMeasurer& measurer)
{
    // Sizes 11 to 7 are measured; 6 is the floor and is returned unmeasured, so names may still be
    // too wide there.
    for (int size = 11; size > 6; --size) {
        const QFont font = labelFont(size);
        bool fits = true;
        for (const QString& name : names)
            fits = fits && measurer.widthOfString(name, font) <= kLabelRoom;
        if (fits)
            return size;
    }
    return 6;
}

int HVDatePickerTopView::labelIndexForColumn(int k, int firstWeekday)
{
    // Values outside 1 to 7 count as 2, Monday. With 1, column 0 gives sundayBased 0 and index 6,
    // the last of the Monday-first names.
    const int f = firstWeekday == 1 || (firstWeekday >= 3 && firstWeekday <= 7) ? firstWeekday : 2;
    const int sundayBased = (f - 1 + k) % 7; // 0 Sunday ... 6 Saturday
    return (sundayBased + 6) % 7;            // Monday-first index
}

void HVDatePickerTopView::rebuild(const QLocale& locale, int firstWeekday, const TextMeasurer& measurer)
{
    m_names = weekdayNamesMondayFirst(locale);
    m_pointSize = fittedPointSize(m_names, measurer);
    m_attributes = HVColorManager::sharedColorManager().datePickerFontAttrsLight();
    m_attributes.charFormat.setFont(labelFont(m_pointSize));
    m_firstWeekday = firstWeekday;
    for (int k = 0; k < 7; ++k) {
        const int i = labelIndexForColumn(k, firstWeekday);
        m_widths[size_t(k)] = measurer.widthOfString(m_names.value(i), m_attributes.font());
        // Centres the label in its 30-point column: one 20 wide in column 2 starts at 61 + 60 + 5
        // = 126.
        m_x[size_t(k)] = 61 + 30 * k + (30 - m_widths[size_t(k)]) / 2;
    }
    update();
}

QString HVDatePickerTopView::labelInColumn(int k) const { return m_names.value(labelIndexForColumn(k, m_firstWeekday)); }

void HVDatePickerTopView::setFirstRow(const MonthRowSettings& settings, bool listHasRows)
{
    m_firstRow = settings;
    m_hasRows = listHasRows;
    update();
}

RecipeList HVDatePickerTopView::recipe(double width) const
{
    RecipeList list;
    list.setOrigin(RecipeOrigin::BottomLeft);
    if (!m_hasRows)
        return list;
    const double W = width;
    list.fill(RecipePaint::SeparatorLight, QRectF(60, 0, W, 1));
    for (int k = 0; k < 7; ++k)
        list.text(labelInColumn(k), QPointF(m_x[size_t(k)], 6), m_attributes);

    const int f = m_firstRow.firstTileNumberStillIn;
    const int l = m_firstRow.lastTileNumberStillIn;
    const int d = m_firstRow.darkLightDistribution % 10;
    const auto band = [&](const QRectF& r, int angle) {
        list.add(DrawingPrimitive::gradient(RecipePaint::Bevel, r, angle));
    };
    if (f >= 0 && f <= 6) {
        const double x = 60 + 30 * f;
        const bool corner = !(f == 0 && d == 3);
        // A last tile outside 0 to 6 leaves the right end open: the line gets the full width, runs
        // off the edge and has no closing corner.
        if (l < 0 || l > 6) {
            list.fill(RecipePaint::SeparatorDark, QRectF(x, 0, W, 1));
            band(QRectF(x, 1, W, 5), 90);
            if (corner)
                band(QRectF(x - 3, 0, 3, 4), 135);
        } else {
            // Tiles 2 to 4 give x = 120 and w = 91, so the line ends at 211, where the closing
            // corner starts.
            const double w = (l - f + 1) * 30 + 1;
            list.fill(RecipePaint::SeparatorDark, QRectF(x, 0, w, 1));
            band(QRectF(x, 1, w, 5), 90);
            if (corner)
                band(QRectF(x - 3, 0, 3, 4), 135);
            band(QRectF(x + w, 0, 3, 4), 45);
        }
    }
    // The piece over the label column. When the days start at tile 0 its band is a point shorter
    // and ends at 60, where the days' band begins, with no corner between them.
    if (d == 3) {
        list.fill(RecipePaint::SeparatorDark, QRectF(31, 0, 30, 1));
        if (f != 0) {
            band(QRectF(31, 1, 30, 5), 90);
            band(QRectF(61, 0, 3, 4), 45);
        } else {
            band(QRectF(31, 1, 29, 5), 90);
        }
    }
    return list;
}

void HVDatePickerTopView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const RecipeList list = recipe(width());
    RecipeRenderer::shared().render(painter, list, size());
}
