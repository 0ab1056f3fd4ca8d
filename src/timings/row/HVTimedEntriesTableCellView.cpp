/*
 * Shows one row of the timings table from a stored copy of its configuration, painting most of it
 * as text. configure() takes the object, the configuration and the place, passes the object to the
 * child widgets and runs layoutControls(), which works out the strip's origin and the duration's x
 * from TimingRowLayout's bottom-up rectangles. fieldRect() and fieldText() read that state back,
 * and both painting and partial repaints go by fieldRect() or durationRect(), so a text and the
 * area refreshed for it agree. setDuration() and setFieldText() change a stored value and repaint
 * its spot without a new layout. The duration look and the picker widths are function-level
 * statics, worked out at first use and kept for the life of the process.
 */
#include "timings/row/HVTimedEntriesTableCellView.h"

#include "timings/table/HVTimedEntriesTaskColorIndicator.h"

#include "controls/durationpicker/HVDurationPicker.h"
#include "controls/durationpicker/HVDurationPickerStaticTextField.h"
#include "controls/durationpicker/HVDurationPickerTextField.h"
#include "controls/fields/HVPathControl.h"
#include "model/timings/HVTimingSetOrTiming.h"
#include "platform/UserDefaults.h"
#include "util/colours/HVColorManager.h"
#include "util/dates/DateAdditions.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QTime>
#include <QLayout>
#include <QPainter>

#include <cmath>

namespace {

// One source for the font that pickerWidths() measures with and paintEvent() draws with; if the
// two differed, the texts could outgrow their fields.
QFont rowFont()
{
    return HVColorManager::sharedColorManager().regularDataDisplayTextFont();
}

// The duration picker's look in a row: its size, its fields' and labels' places, fonts and
// colours, read once from a picker made for the purpose.
struct DurationLook
{
    // The rectangles are in the picker's own coordinates, so paintEvent() shifts them by the
    // duration's top-left corner before using them.
    QSize size;
    QRect hours;
    QRect hoursLabel;
    QRect minutes;
    QRect minutesLabel;
    QFont fieldFont;
    QFont labelFont;
    QColor fieldColor;
    QColor labelColor;
    QString hoursUnit;
    QString minutesUnit;
};

// Lays out a picker that is never shown and copies its values, since the picker is destroyed when
// the lambda returns. It makes a widget, so the first call must come after the QApplication
// exists.
const DurationLook& durationLook()
{
    static const DurationLook look = [] {
        DurationLook l;
        HVDurationPicker picker(HVDurationPicker::Placement::TimingsTable);
        picker.setEditable(false);
        picker.resize(picker.sizeHint());
        // A widget that is never shown gets no layout pass by itself; without this the child
        // geometries read below would not be set yet.
        if (picker.layout())
            picker.layout()->activate();
        l.size = picker.size();
        l.hours = picker.hours()->geometry();
        l.hoursLabel = picker.hoursLabel()->geometry();
        l.minutes = picker.minutes()->geometry();
        l.minutesLabel = picker.minutesLabel()->geometry();
        l.fieldFont = picker.hours()->font();
        l.labelFont = picker.hoursLabel()->font();
        l.fieldColor = picker.hours()->palette().color(QPalette::Text);
        l.labelColor = picker.hoursLabel()->palette().color(QPalette::WindowText);
        l.hoursUnit = picker.hoursLabel()->text();
        l.minutesUnit = picker.minutesLabel()->text();
        return l;
    }();
    return look;
}

// Rounds to the nearest minute, halves up: 89 s gives 1, 90 s gives 2. The negated test also sends
// zero, negative values and NaN to 0, which a plain "minutes <= 0" would not do for NaN.
quint64 wholeMinutes(double seconds)
{
    const double minutes = std::round(seconds / 60.0);
    if (!(minutes > 0))
        return 0;
    // The cap has to come before the cast, because converting a double beyond quint64's range is
    // undefined behaviour.
    return quint64(std::min(minutes, 9007199254740992.0)); // 2^53, as the picker caps it
}

} // namespace

HVTimedEntriesTableCellView::HVTimedEntriesTableCellView(QWidget* parent) : QWidget(parent)
{
    m_indicator = new HVTimedEntriesTaskColorIndicator(this);
    m_path = new HVPathControl(this);
    setAccessibleName(tr("Timing"));
}

TimingRowPickerWidths HVTimedEntriesTableCellView::pickerWidths()
{
    static const TimingRowPickerWidths widths = [] {
        const QFontMetricsF metrics(rowFont());
        // Wide enough for the row's "HH:mm" and for what the in-row editor shows, which
        // stands inside the field: a 12-hour time with its AM/PM.
        double time = metrics.horizontalAdvance(QStringLiteral("00:00"));
        if (!DateAdditions::timeIs24HourFormat())
            time = std::max(time, metrics.horizontalAdvance(QLocale().toString(QTime(12, 59), QStringLiteral("h:mm AP"))));
        return TimingRowPickerWidths{std::ceil(metrics.horizontalAdvance(QStringLiteral("Wed, Sep 30, 2017"))) + 6,
                                     std::ceil(time) + 4, std::ceil(time) + 4};
    }();
    return widths;
}

// Hours do not wrap at a day: 90,000 s is 1,500 minutes, shown as "25". Hours and minutes both
// start from wholeMinutes(), so they carry together: 3,599 s rounds to 60 minutes and reads "1"
// and "00", not "0" and "60".
QString HVTimedEntriesTableCellView::hoursText(double seconds)
{
    return QString::number(wholeMinutes(seconds) / 60);
}

// Pads to two digits: 3,900 s is 65 minutes, 65 % 60 = 5, shown as "05".
QString HVTimedEntriesTableCellView::minutesText(double seconds)
{
    return QStringLiteral("%1").arg(wholeMinutes(seconds) % 60, 2, 10, QLatin1Char('0'));
}

// Refills the cell, which may have shown another object before. The object is kept as a plain
// pointer and not owned, so it must outlive its stay in the cell.
void HVTimedEntriesTableCellView::configure(HVTimingSetOrTiming* item, const TimingsCellConfiguration& config,
                                            const Place& place)
{
    m_item = item;
    m_config = config;
    m_place = place;
    // An editor mark left from the previous content would keep that field unpainted in the new
    // row.
    m_edited.reset();
    m_path->setTimingSetOrTiming(item);
    m_indicator->setTimingSetOrTiming(item);
    m_indicator->setRunning(config.running);
    if (config.noteShown) {
        if (!m_note) {
            m_note = new HVTimingNoteTextView(this);
            // The hooks are handed over only here, when the note view is made, so setNoteHooks()
            // has to be called before the first configuration that shows a note.
            m_note->setHooks(m_noteHooks);
        }
        m_note->setReadOnly(!config.noteEditable);
        m_note->setTimingSetOrTiming(item);
        m_note->show();
    } else if (m_note) {
        // The note view still holds the object it last showed, so an open edit is stored there
        // before the view disappears.
        m_note->endEditing();
        m_note->hide();
    }
    // Needed even when the size is unchanged: no resize event comes then, yet the row kind, the
    // note and the place all affect the layout.
    layoutControls();
    updateAccessibleText();
    update();
}

// Repaints only the duration, and nothing for an equal value. The aligned rectangle is rounded
// outwards, so partly covered edge pixels are refreshed too.
void HVTimedEntriesTableCellView::setDuration(double seconds)
{
    if (m_config.duration == seconds)
        return;
    m_config.duration = seconds;
    update(durationRect().toAlignedRect());
}

// The fields' places do not depend on their texts, so a repaint of the one field is enough. The
// duration is kept as seconds, not text, and goes through setDuration().
void HVTimedEntriesTableCellView::setFieldText(Field field, const QString& text)
{
    switch (field) {
    case Field::Day: m_config.dateText = text; break;
    case Field::Start: m_config.startText = text; break;
    case Field::Dash: m_config.separator = text; break;
    case Field::End: m_config.endText = text; break;
    case Field::Duration: return;
    }
    update(fieldRect(field));
}

// Both places are repainted: the old field's text has to come back and the new field's text has to
// go.
void HVTimedEntriesTableCellView::setEditedField(std::optional<Field> field)
{
    if (m_edited == field)
        return;
    if (m_edited)
        update(fieldRect(*m_edited));
    m_edited = field;
    if (m_edited)
        update(fieldRect(*m_edited));
}

QString HVTimedEntriesTableCellView::fieldText(Field field) const
{
    switch (field) {
    case Field::Day: return m_config.dateText;
    case Field::Start: return m_config.startText;
    case Field::Dash: return m_config.separator;
    case Field::End: return m_config.endText;
    case Field::Duration: {
        const DurationLook& look = durationLook();
        return hoursText(m_config.duration) + look.hoursUnit + QLatin1Char(' ') + minutesText(m_config.duration)
               + look.minutesUnit;
    }
    }
    return {};
}

// Combines the x fitted by layoutControls() with the layout's y, flips the result from bottom-up
// to top-down within the strip, then moves it into the cell. Valid only after layoutControls() has
// run for the present size.
QRectF HVTimedEntriesTableCellView::durationRect() const
{
    const QSize size = durationLook().size;
    const QRectF inStrip = TimingRowLayout::toTopDown(QRectF(QPointF(m_durationX, m_geometry.duration.y()), QSizeF(size)),
                                                      TimingRowLayout::kContainerHeight);
    return inStrip.translated(m_stripOrigin);
}

QRect HVTimedEntriesTableCellView::fieldRect(Field field) const
{
    if (m_geometry.containerHidden)
        return {};
    // Tested before the row kind, because a timing set's row shows a duration although it has no
    // day or times.
    if (field == Field::Duration)
        return durationRect().toRect();
    if (!m_config.timingRow || !m_config.pickersShown)
        return {};
    const QRectF& bottomUp = field == Field::Day     ? m_geometry.datePicker
                             : field == Field::Start ? m_geometry.startPicker
                             : field == Field::Dash  ? m_geometry.dash
                                                     : m_geometry.endPicker;
    return TimingRowLayout::toTopDown(bottomUp, TimingRowLayout::kContainerHeight).translated(m_stripOrigin).toRect();
}

// Painted texts are not widgets that assistive tools could find, so the cell's description carries
// them: the day, then start, separator and end as one part, then the duration, joined by commas.
void HVTimedEntriesTableCellView::updateAccessibleText()
{
    QStringList parts;
    if (m_config.timingRow && m_config.pickersShown)
        parts << m_config.dateText << m_config.startText + QLatin1Char(' ') + m_config.separator + QLatin1Char(' ')
                                          + m_config.endText;
    parts << fieldText(Field::Duration);
    setAccessibleDescription(parts.join(QStringLiteral(", ")));
}

void HVTimedEntriesTableCellView::resizeEvent(QResizeEvent*)
{
    layoutControls();
}

void HVTimedEntriesTableCellView::paintEvent(QPaintEvent* event)
{
    if (m_geometry.containerHidden)
        return;
    QPainter painter(this);
    const QRect dirty = event->rect();
    const auto drawField = [&](Field field, Qt::Alignment alignment) {
        const QRect r = fieldRect(field);
        // An empty rectangle means the row does not show the field; fields outside the dirty area
        // are skipped, so a duration tick does not redraw the times.
        if (r.isEmpty() || m_edited == field || !r.intersects(dirty))
            return;
        painter.drawText(r, int(alignment | Qt::AlignVCenter | Qt::TextDontClip), fieldText(field));
    };
    if (m_config.timingRow && m_config.pickersShown) {
        painter.setFont(rowFont());
        painter.setPen(HVColorManager::sharedColorManager().regularDataDisplayTextColor());
        drawField(Field::Day, Qt::AlignRight);
        drawField(Field::Start, Qt::AlignRight);
        drawField(Field::Dash, Qt::AlignHCenter);
        drawField(Field::End, Qt::AlignLeft);
    }
    const QRect duration = fieldRect(Field::Duration);
    if (m_edited == Field::Duration || !duration.intersects(dirty))
        return;
    // In the duration picker's fonts and colours, but as one text ("1h 05m": each number
    // followed by its unit, one space between), ending where the picker's last unit ends:
    // the picker's field boxes were sized for narrower type and spread the text apart.
    const DurationLook& look = durationLook();
    const QPoint origin = duration.topLeft();
    const QFontMetricsF numbers(look.fieldFont);
    const QFontMetricsF units(look.labelFont);
    const QString hours = hoursText(m_config.duration);
    const QString minutes = minutesText(m_config.duration);
    const QString gap = QStringLiteral(" ");
    // The right edge stays fixed and the text grows to the left, so going from "9h" to "10h" moves
    // the start and leaves the minutes in place.
    const double right = origin.x() + look.minutesLabel.left() + units.horizontalAdvance(look.minutesUnit);
    const double width = numbers.horizontalAdvance(hours) + units.horizontalAdvance(look.hoursUnit)
                         + units.horizontalAdvance(gap) + numbers.horizontalAdvance(minutes)
                         + units.horizontalAdvance(look.minutesUnit);
    const QRectF box = QRectF(look.hours.translated(origin));
    // Centres the number font's line in the hours box; the units share this baseline. With a box
    // top of 4, height 20, ascent 12 and descent 4 it is 4 + (20 - 16) / 2 + 12 = 18.
    const double baseline = box.top() + (box.height() - numbers.ascent() - numbers.descent()) / 2 + numbers.ascent();
    double x = right - width;
    // Each call moves x on by the text it drew, so the calls below must keep reading order and use
    // the same fonts as the sum in width.
    const auto draw = [&](const QString& text, bool number) {
        painter.setFont(number ? look.fieldFont : look.labelFont);
        painter.setPen(number ? look.fieldColor : look.labelColor);
        painter.drawText(QPointF(x, baseline), text);
        x += (number ? numbers : units).horizontalAdvance(text);
    };
    draw(hours, true);
    draw(look.hoursUnit + gap, false);
    draw(minutes, true);
    draw(look.minutesUnit, false);
}

// Recomputes every place from the cell's size, the configuration and m_place. The duration's x is
// capped so that two points stay free at the strip's end: in a strip 300 wide with a picker 90
// wide it is at most 300 - 90 - 2 = 208.
void HVTimedEntriesTableCellView::layoutControls()
{
    const double W = width();
    const double H = height();
    // Without a known scroll view width the cell's own width stands in for it.
    const double S = m_place.scrollViewWidth > 0 ? m_place.scrollViewWidth : W;
    const bool noteShown = m_config.noteShown && m_note;
    m_geometry = TimingRowLayout::timingRowLayout(W, S, pickerWidths(), H,
                                                  {m_config.timingRow, m_place.sameDayAsAbove, noteShown,
                                                   m_place.noteHeight});
    const TimingRowGeometry& g = m_geometry;
    const double stripHeight = TimingRowLayout::kContainerHeight;
    const double stripWidth = g.wide ? TimingRowLayout::kColumn + 8 : W;
    // The strip's own rectangle is flipped within the cell's height H, while the controls inside
    // it are flipped within the strip's height and then shifted by this origin.
    m_stripOrigin =
        TimingRowLayout::toTopDown(QRectF(g.container.x(), g.container.y(), stripWidth, stripHeight), H).toRect().topLeft();
    m_indicator->setVisible(!g.containerHidden);
    m_path->setVisible(!g.containerHidden);
    const auto place = [this, stripHeight](QWidget* widget, const QRectF& bottomUp) {
        widget->setGeometry(TimingRowLayout::toTopDown(bottomUp, stripHeight).toRect().translated(m_stripOrigin));
    };
    // The duration at its place, moved left when its fields would pass the strip's end.
    m_durationX = std::min(g.duration.x(), stripWidth - durationLook().size.width() - 2);
    place(m_indicator, QRectF(g.indicator, QSizeF(HVTimedEntriesTaskColorIndicator::kSize,
                                                   HVTimedEntriesTaskColorIndicator::kSize)));
    place(m_path, g.path);
    if (noteShown) {
        // The note fills what lies below the strip, or the whole cell when the strip is hidden,
        // and reaches 3 points past the bottom edge. With H = 100 and the container at y = 62 it
        // is 65 high and runs from 38 to 103 from the top.
        const double noteHeight = g.containerHidden ? H : g.container.y();
        const QRectF note(g.note.x(), -3, g.note.width(), noteHeight + 3);
        m_note->setGeometry(TimingRowLayout::toTopDown(note, H).toRect());
    }
}
