/*
 * Builds the two pills and the plus button, and turns the signals of TotalTimeFields into widget
 * updates. The fields hold the target widths and offset, while m_shown holds what is on screen;
 * layoutChanged() moves the second towards the first, and place() alone turns m_shown into
 * geometry. Resizing, showing and hiding flow the other way, into the fields, which need the width
 * and visibility to decide the offset and whether to animate.
 */
#include "menubar/panel/totals/HVMenuBarTotalTimeView.h"

#include "menubar/panel/totals/HVMenuBarTotalTimeBackgroundView.h"
#include "menubar/panel/totals/HVMenuBarTotalTimePlusButton.h"
#include "menubar/panel/window/PanelAnimation.h"

#include <QVariantAnimation>

#include <array>
#include <cmath>

// m_sums is declared before m_fields, so it already exists when the fields take a reference to it,
// and it outlives them on destruction.
HVMenuBarTotalTimeView::HVMenuBarTotalTimeView(std::unique_ptr<TotalTimeSums> sums, QWidget* parent)
    : QWidget(parent), m_sums(std::move(sums)), m_fields(std::make_unique<TotalTimeFields>(*m_sums))
{
    setObjectName(QStringLiteral("totalTimeContainer"));
    setFixedHeight(kHeight);
    m_one = new HVMenuBarTotalTimeBackgroundView(*m_fields, TotalTimeFields::One, this);
    m_two = new HVMenuBarTotalTimeBackgroundView(*m_fields, TotalTimeFields::Two, this);
    m_plus = new HVMenuBarTotalTimePlusButton(*m_fields, this);
    m_plus->hide();

    TotalTimeFields* f = m_fields.get();
    // All connections are made before load() below, because load() emits signals straight away and
    // the view would miss them.
    connect(f, &TotalTimeFields::textChanged, this, [this](int which) {
        HVMenuBarTotalTimeBackgroundView* view = backgroundView(TotalTimeFields::Which(which));
        view->setAccessibleDescription(m_fields->field(TotalTimeFields::Which(which)).text);
        view->update();
    });
    connect(f, &TotalTimeFields::layoutChanged, this, &HVMenuBarTotalTimeView::layoutChanged);
    connect(f, &TotalTimeFields::textFade, this, [this](int which, double alpha, double seconds) {
        backgroundView(TotalTimeFields::Which(which))->fadeText(alpha, seconds);
    });
    connect(f, &TotalTimeFields::lookChanged, this,
            [this](int which) { backgroundView(TotalTimeFields::Which(which))->update(); });
    // When the field has just been added its alpha is 0, so the pill becomes visible but fully
    // transparent until secondFieldFade arrives.
    connect(f, &TotalTimeFields::secondFieldChanged, this, [this] {
        m_secondAlpha = m_fields->secondFieldAlpha();
        m_two->setVisible(m_fields->secondFieldShown());
        m_two->setOpacity(m_secondAlpha);
        place();
    });
    connect(f, &TotalTimeFields::secondFieldFade, this, [this](double alpha) {
        if (m_secondFade)
            m_secondFade->stop();
        m_secondFade = PanelAnimation::animate(this, m_secondAlpha, alpha, 0.25, [this](double value) {
            m_secondAlpha = value;
            m_two->setOpacity(value);
        });
    });
    connect(f, &TotalTimeFields::plusButtonChanged, this, [this] {
        // Setting the alpha also stops a fade-out still running, so a button that comes back is
        // opaque at once.
        m_plus->setAlpha(1);
        m_plus->setVisible(m_fields->plusButtonShown());
        place();
    });
    connect(f, &TotalTimeFields::plusButtonFadeOut, this, [this](double seconds) { m_plus->fadeOut(seconds); });
    connect(m_plus, &QAbstractButton::clicked, f, &TotalTimeFields::addSecondField);

    // The fields need a container width before load(), since setting up field two can already
    // measure a text and choose the offset.
    m_fields->setContainerWidth(width());
    m_fields->load();
}

HVMenuBarTotalTimeView::~HVMenuBarTotalTimeView()
{
    // The widgets go first; they call into the fields.
    delete m_one;
    // Left to QWidget's destructor, the children would die only after m_fields, to which they hold
    // references.
    delete m_two;
    delete m_plus;
    // place() tests m_one, so a layout call arriving from here on does nothing.
    m_one = m_two = nullptr;
    m_plus = nullptr;
}

void HVMenuBarTotalTimeView::layoutChanged(bool animated)
{
    // The order matches m_shown: field one's width, field two's width, the offset.
    const std::array<double, 3> target = {m_fields->field(TotalTimeFields::One).width,
                                          m_fields->field(TotalTimeFields::Two).width,
                                          m_fields->centringConstant()};
    // Stopping first keeps two animations from writing m_shown in turn.
    if (m_layoutAnimation)
        m_layoutAnimation->stop();
    if (!animated || !isVisible()) {
        for (int i = 0; i < 3; ++i)
            m_shown[i] = target[i];
        place();
        return;
    }
    // The start is what is shown now, possibly halfway through an earlier animation. Each step
    // interpolates: a width going from 80 to 120 is 100 at t = 0.5.
    const std::array<double, 3> from = {m_shown[0], m_shown[1], m_shown[2]};
    m_layoutAnimation = PanelAnimation::animate(this, 0, 1, TotalTimeFields::kWidthAnimation, [this, from, target](double t) {
        for (int i = 0; i < 3; ++i)
            m_shown[i] = from[i] + (target[i] - from[i]) * t;
        place();
    });
}

// Centres the pair in the row, shifted by the offset. With a row 400 wide, pills of 100 and 80 and
// offset 15, left is 200 + 15 - 90 = 125; pill two starts at 225 and the plus button at 221.
void HVMenuBarTotalTimeView::place()
{
    if (!m_one)
        return;
    const double one = m_shown[0];
    // A hidden field two counts as zero at once, even if m_shown[1] is still shrinking.
    const double two = m_fields->secondFieldShown() ? m_shown[1] : 0;
    const double left = width() / 2.0 + m_shown[2] - (one + two) / 2.0;
    m_one->setGeometry(int(std::round(left)), 0, int(std::round(one)), kHeight);
    m_two->setGeometry(int(std::round(left + one)), 0, int(std::round(two)), kHeight);
    m_plus->setGeometry(int(std::round(left + one)) - 4, 0, kPlusWidth, kHeight);
    // The button overlaps the end of pill one and the start of pill two, so it has to be on top to
    // be seen and clicked.
    m_plus->raise();
}

void HVMenuBarTotalTimeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // This only stores the width; the fields use it the next time they choose an offset. place()
    // recentres the pills with the current one.
    m_fields->setContainerWidth(width());
    place();
}

void HVMenuBarTotalTimeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // From here on the fields ask for animated width changes; hideEvent() turns that off again.
    m_fields->setWindowVisible(true);
}

void HVMenuBarTotalTimeView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_fields->setWindowVisible(false);
}
