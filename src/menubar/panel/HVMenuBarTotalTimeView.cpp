/*
 * Draws the row of one or two total times and its plus button, and turns pointer, click and key
 * events into calls on TotalTimeFields, which holds the texts, widths and what is shown. The
 * answers come back as signals to the row, which repaints, fades or places its three child
 * widgets. The widgets and the row hold only what is on screen at the moment (alphas, widths in
 * mid-animation), so an interrupted animation goes on from there. The fields must outlive the
 * widgets, which keep references to them.
 */
#include "menubar/panel/HVMenuBarTotalTimeView.h"

#include "menubar/extras/PanelExtrasArtwork.h"

#include "controls/drawing/RecipeRenderer.h"
#include "util/HVColorManager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A pill's own rectangle: the bounds inset by 6 across and 8 down.
QRectF pillRect(const QRectF& bounds)
{
    return bounds.adjusted(6, 8, -6, -8);
}

// The pointer rests on a field or the plus button inside its bounds inset by 10 and 9.
bool inTrackingArea(const QWidget& widget, QPointF point)
{
    return QRectF(widget.rect()).adjusted(10, 9, -10, -9).contains(point);
}

// Runs `step` with eased values from `from` to `to`; 0.25 seconds become 250 ms. The animation
// deletes itself when it ends or is stopped, so a caller that keeps the result needs a pointer
// that clears itself. Stopping halfway does not jump to `to`: the last value given to `step`
// stays.
QVariantAnimation* animate(QObject* owner, double from, double to, double seconds,
                           const std::function<void(double)>& step)
{
    auto* animation = new QVariantAnimation(owner);
    animation->setDuration(int(seconds * 1000));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner,
                     [step](const QVariant& value) { step(value.toDouble()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

QFont fieldFont()
{
    QFont font;
    font.setPointSizeF(12);
    return font;
}

} // namespace

// ---- A field ------------------------------------------------------------------------------------------

HVMenuBarTotalTimeBackgroundView::HVMenuBarTotalTimeBackgroundView(TotalTimeFields& fields,
                                                                   TotalTimeFields::Which which, QWidget* parent)
    : QWidget(parent), m_fields(fields), m_which(which)
{
    setObjectName(which == TotalTimeFields::One ? QStringLiteral("one") : QStringLiteral("two"));
    // Without tracking, moves would arrive only while a button is held, and resting the pointer on
    // a field would go unnoticed.
    setMouseTracking(true);
    // Tab reaches the field but a click does not move the focus to it, so clicking a total leaves
    // the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(which == TotalTimeFields::One ? tr("Total time") : tr("Second total time"));
}

QColor HVMenuBarTotalTimeBackgroundView::restColour()
{
    return QColor::fromRgbF(0.1838f, 0.2018f, 0.2108f);
}

QColor HVMenuBarTotalTimeBackgroundView::hoverColour()
{
    return QColor::fromRgbF(0.2538f, 0.2618f, 0.2708f);
}

QColor HVMenuBarTotalTimeBackgroundView::backgroundColor() const
{
    // The hover state is the one the fields keep, not m_pointerInside, which only filters repeated
    // moves.
    return m_fields.field(m_which).hovered ? hoverColour() : restColour();
}

void HVMenuBarTotalTimeBackgroundView::setTextAlpha(double alpha)
{
    // A fade still running would overwrite the new alpha at its next step.
    if (m_fade)
        m_fade->stop();
    m_alpha = alpha;
    update();
}

void HVMenuBarTotalTimeBackgroundView::setOpacity(double opacity)
{
    m_opacity = opacity;
    update();
}

// Starts from the alpha now shown, so a fade that cuts another short continues without a jump.
void HVMenuBarTotalTimeBackgroundView::fadeText(double alpha, double seconds)
{
    if (m_fade)
        m_fade->stop();
    // A hidden field takes the end value at once; it is painted with it when it is next shown.
    if (!isVisible()) {
        m_alpha = alpha;
        return;
    }
    m_fade = animate(this, m_alpha, alpha, seconds, [this](double value) {
        m_alpha = value;
        update();
    });
}

void HVMenuBarTotalTimeBackgroundView::paintEvent(QPaintEvent*)
{
    const TotalTimeFields::Field& field = m_fields.field(m_which);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // This opacity covers the whole field, pill and glyph included; m_alpha further down acts on
    // the text alone.
    painter.setOpacity(std::clamp(m_opacity, 0.0, 1.0));
    const QRectF bounds = rect();
    const QRectF pill = pillRect(bounds);
    // The inset takes 12 off the width, so a field of 12 or less, as when the second one is placed
    // at width 0, has no pill to draw.
    if (pill.width() <= 0)
        return;
    // A soft white shadow of radius 3 around the pill.
    for (int ring = 3; ring >= 1; --ring) {
        // The three faint fills overlap and so add up towards the pill: a point 0.5 outside its
        // side is covered by all three, one 2.5 outside by the largest only. The corner radius
        // grows with the ring to keep the corners concentric.
        QPainterPath halo;
        halo.addRoundedRect(pill.adjusted(-ring, -ring, ring, ring), 10 + ring, 10 + ring);
        painter.fillPath(halo, QColor::fromRgbF(1, 1, 1, 0.8f * 0.12f));
    }
    QPainterPath body;
    body.addRoundedRect(pill, 10, 10);
    const QColor colour = backgroundColor();
    painter.fillPath(body, colour);

    // The text: the field's frame moved 2 left and 2 wider, 15 narrower while the glyph shows.
    QRectF textRect = bounds.adjusted(-2, 0, 0, 0);
    // In a field 100 wide the text is centred at 49, or at 41.5 while the glyph shows.
    if (field.drawsMinusButton)
        textRect.setWidth(textRect.width() - 15);
    painter.save();
    // Keeps the text and its fade inside the rounded body; the restore() below lifts the clip
    // before the glyph is drawn.
    painter.setClipPath(body);
    painter.setFont(fieldFont());
    QColor text = QColor(Qt::white);
    text.setAlphaF(float(std::clamp(m_alpha, 0.0, 1.0)));
    painter.setPen(text);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, field.text);
    if (field.drawsMinusButton) {
        // The text fades out before the glyph.
        const QRectF fade(bounds.width() - 37, 0, 24, bounds.height());
        // In a field 100 wide the fade runs from 63 to 87, past the end of the text's rectangle at
        // 85. It is painted over the text, so it has to come after drawText.
        QColor clear = colour;
        clear.setAlphaF(0);
        const QGradientStop stops[] = {{0, colour}, {1, clear}}; // the pill's colour at the right edge
        RecipeRenderer::shared().render(painter, DrawingPrimitive::gradient(RecipeStops(stops), fade, 180), bounds.size());
    }
    painter.restore();
    if (field.drawsMinusButton)
        painter.fillPath(PanelExtrasArtwork::removeGlyph(QPointF(bounds.width() - 17, 18)),
                         PanelExtrasArtwork::glyphColour());
}

// Reduces the stream of moves to one enter and one leave. Going from the middle of the field into
// its margin counts as leaving, although the pointer is still over the widget.
void HVMenuBarTotalTimeBackgroundView::trackPointer(bool inside)
{
    if (inside == m_pointerInside)
        return;
    m_pointerInside = inside;
    if (inside)
        m_fields.enterField(m_which);
    else
        m_fields.leaveField(m_which);
}

void HVMenuBarTotalTimeBackgroundView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The position goes along because it decides what the click does: near the glyph it can remove
    // the field, in the middle it switches the period.
    m_fields.clickField(m_which, event->position().x());
    event->accept();
}

void HVMenuBarTotalTimeBackgroundView::mouseMoveEvent(QMouseEvent* event)
{
    trackPointer(inTrackingArea(*this, event->position()));
    QWidget::mouseMoveEvent(event);
}

void HVMenuBarTotalTimeBackgroundView::leaveEvent(QEvent* event)
{
    // A fast pointer can leave the widget without a last move in its margin, so the leave is
    // reported here too.
    trackPointer(false);
    QWidget::leaveEvent(event);
}

void HVMenuBarTotalTimeBackgroundView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A click in the middle: it switches the period and never removes the field.
        m_fields.clickField(m_which, width() / 2.0);
        return;
    }
    // The base passes an unhandled key on to the parent; a key handled above returns earlier and
    // goes no further.
    QWidget::keyPressEvent(event);
}

// ---- The plus button ------------------------------------------------------------------------------------

HVMenuBarTotalTimePlusButton::HVMenuBarTotalTimePlusButton(TotalTimeFields& fields, QWidget* parent)
    : QAbstractButton(parent), m_fields(fields)
{
    setObjectName(QStringLiteral("plusButton"));
    setAccessibleName(tr("Add a second total time"));
    setToolTip(accessibleName());
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

// Ends a running fade, so a button caught half faded comes back at the alpha given.
void HVMenuBarTotalTimePlusButton::setAlpha(double alpha)
{
    if (m_fade)
        m_fade->stop();
    m_alpha = alpha;
    update();
}

// Only the alpha falls. The button stays a visible widget until plusButtonChanged makes the row
// hide it.
void HVMenuBarTotalTimePlusButton::fadeOut(double seconds)
{
    if (m_fade)
        m_fade->stop();
    m_fade = animate(this, m_alpha, 0, seconds, [this](double value) {
        m_alpha = value;
        update();
    });
}

void HVMenuBarTotalTimePlusButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(m_alpha, 0.0, 1.0));
    painter.fillRect(rect(), HVColorManager::sharedColorManager().menuBarBackground());
    // The remove glyph turned by an eighth of a full turn serves as the plus.
    painter.fillPath(PanelExtrasArtwork::removeGlyph(QPointF(10, 18), M_PI / 4), PanelExtrasArtwork::glyphColour());
}

void HVMenuBarTotalTimePlusButton::enterEvent(QEnterEvent* event)
{
    m_fields.enterPlusButton();
    QAbstractButton::enterEvent(event);
}

void HVMenuBarTotalTimePlusButton::leaveEvent(QEvent* event)
{
    m_fields.leavePlusButton();
    QAbstractButton::leaveEvent(event);
}

// ---- The row ----------------------------------------------------------------------------------------------

HVMenuBarTotalTimeView::HVMenuBarTotalTimeView(std::unique_ptr<TotalTimeSums> sums, QWidget* parent)
    : QWidget(parent), m_sums(std::move(sums)), m_fields(std::make_unique<TotalTimeFields>(*m_sums))
{
    // The initialisers above build the fields on *m_sums, so m_sums must stay declared before
    // m_fields in the class.
    setObjectName(QStringLiteral("totalTimeContainer"));
    setFixedHeight(kHeight);
    m_one = new HVMenuBarTotalTimeBackgroundView(*m_fields, TotalTimeFields::One, this);
    m_two = new HVMenuBarTotalTimeBackgroundView(*m_fields, TotalTimeFields::Two, this);
    m_plus = new HVMenuBarTotalTimePlusButton(*m_fields, this);
    m_plus->hide();

    TotalTimeFields* f = m_fields.get();
    connect(f, &TotalTimeFields::textChanged, this, [this](int which) {
        HVMenuBarTotalTimeBackgroundView* view = backgroundView(TotalTimeFields::Which(which));
        // The accessible name stays fixed; the changing time goes into the description.
        view->setAccessibleDescription(m_fields->field(TotalTimeFields::Which(which)).text);
        view->update();
    });
    connect(f, &TotalTimeFields::layoutChanged, this, &HVMenuBarTotalTimeView::layoutChanged);
    connect(f, &TotalTimeFields::textFade, this, [this](int which, double alpha, double seconds) {
        backgroundView(TotalTimeFields::Which(which))->fadeText(alpha, seconds);
    });
    connect(f, &TotalTimeFields::lookChanged, this,
            [this](int which) { backgroundView(TotalTimeFields::Which(which))->update(); });
    connect(f, &TotalTimeFields::secondFieldChanged, this, [this] {
        // Takes over the new alpha as well as showing it, since the next fade starts from
        // m_secondAlpha.
        m_secondAlpha = m_fields->secondFieldAlpha();
        m_two->setVisible(m_fields->secondFieldShown());
        m_two->setOpacity(m_secondAlpha);
        place();
    });
    connect(f, &TotalTimeFields::secondFieldFade, this, [this](double alpha) {
        if (m_secondFade)
            m_secondFade->stop();
        m_secondFade = animate(this, m_secondAlpha, alpha, 0.25, [this](double value) {
            m_secondAlpha = value;
            m_two->setOpacity(value);
        });
    });
    connect(f, &TotalTimeFields::plusButtonChanged, this, [this] {
        m_plus->setAlpha(1);
        m_plus->setVisible(m_fields->plusButtonShown());
        place();
    });
    connect(f, &TotalTimeFields::plusButtonFadeOut, this, [this](double seconds) { m_plus->fadeOut(seconds); });
    connect(m_plus, &QAbstractButton::clicked, f, &TotalTimeFields::addSecondField);

    m_fields->setContainerWidth(width());
    // Comes last, with the connections made and the width known, so that what load() announces
    // reaches the widgets.
    m_fields->load();
}

// Left to QWidget's destructor, the children would outlive m_fields, since members are destroyed
// before the base class.
HVMenuBarTotalTimeView::~HVMenuBarTotalTimeView()
{
    // The widgets go first; they call into the fields.
    delete m_one;
    delete m_two;
    delete m_plus;
    // place() tests m_one and does nothing once it is null.
    m_one = m_two = nullptr;
    m_plus = nullptr;
}

// Brings m_shown, the two widths and the centring offset on screen, to the fields' new values. One
// animation moves all three, so the fields stay joined while they grow or shrink.
void HVMenuBarTotalTimeView::layoutChanged(bool animated)
{
    const std::array<double, 3> target = {m_fields->field(TotalTimeFields::One).width,
                                          m_fields->field(TotalTimeFields::Two).width,
                                          m_fields->centringConstant()};
    if (m_layoutAnimation)
        m_layoutAnimation->stop();
    // With nothing to see, the target is taken at once.
    if (!animated || !isVisible()) {
        for (int i = 0; i < 3; ++i)
            m_shown[i] = target[i];
        place();
        return;
    }
    // Copied before the steps overwrite m_shown: each step interpolates from this start, so a
    // width going from 100 to 140 stands at 120 when t is 0.5.
    const std::array<double, 3> from = {m_shown[0], m_shown[1], m_shown[2]};
    m_layoutAnimation = animate(this, 0, 1, TotalTimeFields::kWidthAnimation, [this, from, target](double t) {
        for (int i = 0; i < 3; ++i)
            m_shown[i] = from[i] + (target[i] - from[i]) * t;
        place();
    });
}

// Centres the fields as one group, shifted by the centring offset. In a row 300 wide with offset
// 0, a single field of 100 starts at 100 and the plus button at 196; with a second field of 80
// shown, the first starts at 60 and the second at 160.
void HVMenuBarTotalTimeView::place()
{
    if (!m_one)
        return;
    const double one = m_shown[0];
    const double two = m_fields->secondFieldShown() ? m_shown[1] : 0;
    const double left = width() / 2.0 + m_shown[2] - (one + two) / 2.0;
    m_one->setGeometry(int(std::round(left)), 0, int(std::round(one)), kHeight);
    m_two->setGeometry(int(std::round(left + one)), 0, int(std::round(two)), kHeight);
    m_plus->setGeometry(int(std::round(left + one)) - 4, 0, kPlusWidth, kHeight);
    // The button overlaps the first field's last 4 points, so it has to lie on top.
    m_plus->raise();
}

void HVMenuBarTotalTimeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The fields learn the width first, so place() uses any layout they settle at once. It runs
    // even if they announce nothing, because the row's middle has moved.
    m_fields->setContainerWidth(width());
    place();
}

void HVMenuBarTotalTimeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Follows the row's own show and hide events, so a row hidden inside an open window also
    // counts as not visible.
    m_fields->setWindowVisible(true);
}

void HVMenuBarTotalTimeView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_fields->setWindowVisible(false);
}
