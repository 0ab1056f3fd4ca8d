#include "timings/row/HVTimedEntriesTableCellView.h"

#include "timings/table/HVTimedEntriesTaskColorIndicator.h"

#include "controls/durationpicker/HVDurationPicker.h"
#include "controls/fields/HVPathControl.h"
#include "model/HVTimingSetOrTiming.h"
#include "util/HVColorManager.h"

#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace {

QFont rowFont()
{
    return HVColorManager::sharedColorManager().regularDataDisplayTextFont();
}

QLabel* textLabel(QWidget* parent, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setFont(rowFont());
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, HVColorManager::sharedColorManager().regularDataDisplayTextColor());
    label->setPalette(palette);
    return label;
}

} // namespace

HVTimedEntriesTableCellView::HVTimedEntriesTableCellView(QWidget* parent) : QWidget(parent)
{
    m_container = new QWidget(this);
    m_indicator = new HVTimedEntriesTaskColorIndicator(m_container);
    m_path = new HVPathControl(m_container);
    m_date = textLabel(m_container, Qt::AlignRight);
    m_date->setAccessibleName(tr("Date"));
    m_start = textLabel(m_container, Qt::AlignRight);
    m_start->setAccessibleName(tr("Start time"));
    m_dash = textLabel(m_container, Qt::AlignHCenter);
    m_end = textLabel(m_container, Qt::AlignLeft);
    m_end->setAccessibleName(tr("End time"));
    m_duration = new HVDurationPicker(HVDurationPicker::Placement::TimingsTable, m_container);
    // Not editable until its edits can be committed: clicks on it go to the table (which
    // marks the duration).
    m_duration->setEditable(false);
    m_duration->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_duration->adjustSize();
}

TimingRowPickerWidths HVTimedEntriesTableCellView::pickerWidths()
{
    static const TimingRowPickerWidths widths = [] {
        const QFontMetricsF metrics(rowFont());
        return TimingRowPickerWidths{std::ceil(metrics.horizontalAdvance(QStringLiteral("Wed, Sep 30, 2017"))) + 6,
                                     std::ceil(metrics.horizontalAdvance(QStringLiteral("00:00"))) + 4,
                                     std::ceil(metrics.horizontalAdvance(QStringLiteral("00:00"))) + 4};
    }();
    return widths;
}

void HVTimedEntriesTableCellView::configure(HVTimingSetOrTiming* item, const TimingsCellConfiguration& config,
                                            const Place& place)
{
    m_item = item;
    m_config = config;
    m_place = place;
    m_path->setTimingSetOrTiming(item);
    m_indicator->setTimingSetOrTiming(item);
    m_indicator->setRunning(config.running);
    for (QLabel* label : {m_date, m_start, m_dash, m_end})
        label->setVisible(config.pickersShown);
    m_date->setText(config.dateText);
    m_start->setText(config.startText);
    m_end->setText(config.endText);
    m_dash->setText(config.separator);
    m_duration->setDurationInSeconds(config.duration);
    if (config.noteShown) {
        if (!m_note) {
            m_note = new QLabel(this);
            m_note->setWordWrap(true);
            m_note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_note->setFont(rowFont());
            m_note->setAccessibleName(tr("Note"));
            m_note->setContentsMargins(20, 4, 8, 4);
        }
        m_note->setText(item ? item->note() : QString());
        m_note->show();
    } else if (m_note) {
        m_note->hide();
        m_note->clear();
    }
    layoutControls();
}

void HVTimedEntriesTableCellView::setDuration(double seconds)
{
    m_config.duration = seconds;
    m_duration->setDurationInSeconds(seconds);
}

void HVTimedEntriesTableCellView::resizeEvent(QResizeEvent*)
{
    layoutControls();
}

void HVTimedEntriesTableCellView::layoutControls()
{
    const double W = width();
    const double H = height();
    const double S = m_place.scrollViewWidth > 0 ? m_place.scrollViewWidth : W;
    const bool noteShown = m_config.noteShown && m_note;
    m_geometry = TimingRowLayout::timingRowLayout(W, S, pickerWidths(), H,
                                                  {m_config.timingRow, m_place.sameDayAsAbove, noteShown,
                                                   m_place.noteHeight});
    const TimingRowGeometry& g = m_geometry;
    const double stripHeight = TimingRowLayout::kContainerHeight;
    const double stripWidth = g.wide ? TimingRowLayout::kColumn + 8 : W;
    m_container->setGeometry(
        TimingRowLayout::toTopDown(QRectF(g.container.x(), g.container.y(), stripWidth, stripHeight), H).toRect());
    m_container->setVisible(!g.containerHidden);
    const auto place = [stripHeight](QWidget* widget, const QRectF& bottomUp) {
        widget->setGeometry(TimingRowLayout::toTopDown(bottomUp, stripHeight).toRect());
    };
    if (m_config.timingRow) {
        place(m_date, g.datePicker);
        place(m_start, g.startPicker);
        place(m_dash, g.dash);
        place(m_end, g.endPicker);
    }
    // The duration at its place, moved left when its fields would pass the strip's end.
    const QSize durationSize = m_duration->sizeHint();
    const double durationX = std::min(g.duration.x(), stripWidth - durationSize.width() - 2);
    place(m_duration, QRectF(QPointF(durationX, g.duration.y()), QSizeF(durationSize)));
    place(m_indicator, QRectF(g.indicator, QSizeF(HVTimedEntriesTaskColorIndicator::kSize,
                                                   HVTimedEntriesTaskColorIndicator::kSize)));
    place(m_path, g.path);
    if (noteShown) {
        const double noteHeight = g.containerHidden ? H : g.container.y();
        const QRectF note(g.note.x(), -3, g.note.width(), noteHeight + 3);
        m_note->setGeometry(TimingRowLayout::toTopDown(note, H).toRect());
    }
}
