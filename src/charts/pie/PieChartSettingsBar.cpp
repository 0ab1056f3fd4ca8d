#include "charts/pie/PieChartSettingsBar.h"

#include "charts/bar/BarChartSettingsBar.h"
#include "charts/display/HVToolbarSettingsButton.h"
#include "charts/pie/HVPieChart.h"

#include "controls/buttons/HVPopUpButton.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVariantAnimation>

#include <cmath>

PieChartSettingsBar::PieChartSettingsBar(HVPieChart* chart, std::function<bool()> shiftHeld, QWidget* parent)
    : QWidget(parent), m_chart(chart), m_shiftHeld(std::move(shiftHeld))
{
    setObjectName(QStringLiteral("PieChartSettingsBar"));
    m_items = new QWidget(this);
    auto* layout = new QHBoxLayout(m_items);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_viewOption = new HVPopUpButton(QStringLiteral("PieChart"), m_items);
    m_viewOption->addItems({QStringLiteral("hours and minutes"), QStringLiteral("decimal hours"),
                            QStringLiteral("percentage")});
    m_viewOption->awakeFromNib();
    if (chart)
        m_viewOption->selectItemAtIndex(int(chart->viewOption()));
    layout->addWidget(m_viewOption);
    m_fullName = new QCheckBox(tr("full task name"), m_items);
    m_fullName->setChecked(chart && chart->showFullTaskName());
    layout->addWidget(m_fullName);
    m_legend = new QCheckBox(tr("show legend"), m_items);
    m_legend->setChecked(!chart || !chart->hideLegend());
    layout->addWidget(m_legend);
    m_rounding = new QCheckBox(tr("rounded"), m_items);
    m_rounding->setAccessibleName(tr("Use rounding"));
    m_rounding->setChecked(!chart || !chart->dontUseRounding());
    m_rounding->hide();
    layout->addWidget(m_rounding);
    m_button = new HVToolbarSettingsButton(QStringLiteral("pie"), this);
    m_items->installEventFilter(this);
    m_offset = chart && chart->showSettings() ? 1.0 : 0.0;

    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_chart)
            m_chart->toggleSettings();
    });
    connect(m_viewOption, &HVPopUpButton::itemSelected, this, [this](int index) {
        if (m_chart)
            m_chart->viewOptionChanged(index);
    });
    connect(m_fullName, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_chart)
            m_chart->showFullTaskNameClicked(checked);
    });
    connect(m_legend, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_chart)
            m_chart->showLegendClicked(checked);
    });
    connect(m_rounding, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_chart)
            m_chart->useRoundingClicked(checked);
    });
    if (chart) {
        connect(chart, &HVPieChart::showSettingsChanged, this, [this](bool shown) {
            followData();
            slideTo(shown ? 1.0 : 0.0);
        });
        connect(chart, &HVPieChart::dataApplied, this, [this] { followData(); });
    }
    followData();
    place();
}

PieChartSettingsBar::~PieChartSettingsBar()
{
    if (m_slide)
        m_slide->stop();
}

void PieChartSettingsBar::slideTo(double target)
{
    if (m_slide)
        m_slide->stop();
    const bool slow = m_shiftHeld && m_shiftHeld();
    m_lastSlideDuration = slow ? 2.0 : 0.2;
    auto* slide = new QVariantAnimation(this);
    slide->setStartValue(m_offset);
    slide->setEndValue(target);
    slide->setDuration(int(m_lastSlideDuration * 1000));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_offset = v.toDouble();
        place();
    });
    m_slide = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void PieChartSettingsBar::finishAnimations()
{
    if (m_slide) {
        const double end = m_slide->endValue().toDouble();
        m_slide->stop();
        m_offset = end;
    }
    m_viewOption->finishAnimations();
    place();
}

// The rounding box shows while the bar is shown and the data hold rounded times (switching
// it off keeps it: the data still hold them).
void PieChartSettingsBar::followData()
{
    const bool rounded = m_chart && m_chart->hasRoundedTimes();
    m_rounding->setVisible(rounded && m_chart->showSettings());
    place();
}

void PieChartSettingsBar::place()
{
    m_items->adjustSize();
    const double w = m_items->sizeHint().width();
    const int h = height();
    const double leading = BarChartSettingsBar::kLeading;
    m_items->setGeometry(int(std::round(BarChartSettingsBar::itemsLeft(m_offset, w, leading))), std::max(0, (h - 21) / 2),
                         int(w), 21);
    m_items->setVisible(m_offset > 0.0);
    m_button->move(int(std::round(BarChartSettingsBar::buttonLeft(m_offset, w, leading))),
                   std::max(0, (h - m_button->height()) / 2));
}

bool PieChartSettingsBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_items && event->type() == QEvent::LayoutRequest)
        QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void PieChartSettingsBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}
