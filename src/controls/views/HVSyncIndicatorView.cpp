/*
 * Draws a two-part glyph whose opacity and angle come from two separate animations. setSyncStateTo
 * chooses between showing, fading and hiding; the animations' callbacks write m_alpha and
 * m_rotation and ask for a repaint, and paintEvent applies both to a path cached by size. An
 * animated hide leaves the turn running until the fade has finished, so the glyph keeps turning
 * while it vanishes.
 */
#include "controls/views/HVSyncIndicatorView.h"

#include <QPainter>
#include <QVariantAnimation>

const QList<HVSyncIndicatorView::GlyphElement>& HVSyncIndicatorView::glyph()
{
    static const QList<GlyphElement> elements = {
    {GlyphStep::Move, {0.79931f, 0.52417f}, {}, {}},
    {GlyphStep::Line, {0.79956f, 0.52069f}, {}, {}},
    {GlyphStep::Curve, {0.88866f, 0.52069f}, {0.84432f, 0.52069f}, {0.88866f, 0.52069f}},
    {GlyphStep::Curve, {0.75636f, 0.3884f}, {0.85652f, 0.48854f}, {0.75636f, 0.3884f}},
    {GlyphStep::Curve, {0.62426f, 0.52069f}, {0.75636f, 0.3884f}, {0.65641f, 0.48854f}},
    {GlyphStep::Curve, {0.71741f, 0.52069f}, {0.62426f, 0.52069f}, {0.67071f, 0.52069f}},
    {GlyphStep::Curve, {0.70994f, 0.56049f}, {0.71614f, 0.53436f}, {0.71361f, 0.54767f}},
    {GlyphStep::Curve, {0.50002f, 0.71858f}, {0.68379f, 0.65177f}, {0.59971f, 0.71858f}},
    {GlyphStep::Curve, {0.39166f, 0.68984f}, {0.46059f, 0.71858f}, {0.42359f, 0.70813f}},
    {GlyphStep::Curve, {0.37126f, 0.6766f}, {0.38461f, 0.6858f}, {0.3778f, 0.68137f}},
    {GlyphStep::Curve, {0.34563f, 0.65463f}, {0.36216f, 0.66994f}, {0.35359f, 0.66259f}},
    {GlyphStep::Curve, {0.29312f, 0.71503f}, {0.33148f, 0.67091f}, {0.3118f, 0.69354f}},
    {GlyphStep::Curve, {0.30397f, 0.72548f}, {0.29665f, 0.71861f}, {0.30027f, 0.72209f}},
    {GlyphStep::Curve, {0.50002f, 0.80046f}, {0.35565f, 0.77264f}, {0.42459f, 0.80046f}},
    {GlyphStep::Curve, {0.79931f, 0.52417f}, {0.65777f, 0.80046f}, {0.78711f, 0.67879f}},
    {GlyphStep::Close, {}, {}, {}},
    {GlyphStep::Move, {0.24367f, 0.6124f}, {}, {}},
    {GlyphStep::Curve, {0.37586f, 0.4804f}, {0.24364f, 0.61243f}, {0.34372f, 0.51255f}},
    {GlyphStep::Curve, {0.2826f, 0.4804f}, {0.37586f, 0.4804f}, {0.32929f, 0.4804f}},
    {GlyphStep::Curve, {0.41321f, 0.29982f}, {0.28986f, 0.39925f}, {0.34157f, 0.33089f}},
    {GlyphStep::Curve, {0.45372f, 0.2868f}, {0.42611f, 0.29422f}, {0.43967f, 0.28983f}},
    {GlyphStep::Curve, {0.50002f, 0.28188f}, {0.46864f, 0.28358f}, {0.48413f, 0.28188f}},
    {GlyphStep::Curve, {0.65409f, 0.34551f}, {0.56015f, 0.28188f}, {0.6146f, 0.30619f}},
    {GlyphStep::Curve, {0.70789f, 0.28361f}, {0.67335f, 0.32335f}, {0.69185f, 0.30207f}},
    {GlyphStep::Curve, {0.50002f, 0.2f}, {0.65395f, 0.23182f}, {0.5807f, 0.2f}},
    {GlyphStep::Curve, {0.36126f, 0.23392f}, {0.44996f, 0.2f}, {0.40276f, 0.21225f}},
    {GlyphStep::Curve, {0.33679f, 0.24821f}, {0.35286f, 0.23831f}, {0.3447f, 0.24308f}},
    {GlyphStep::Curve, {0.20043f, 0.4804f}, {0.25953f, 0.29835f}, {0.20678f, 0.38305f}},
    {GlyphStep::Curve, {0.1116f, 0.4804f}, {0.15567f, 0.4804f}, {0.1116f, 0.4804f}},
    {GlyphStep::Curve, {0.24367f, 0.6124f}, {0.14375f, 0.51255f}, {0.24367f, 0.6124f}},
    {GlyphStep::Close, {}, {}, {}},
    };
    return elements;
}

QPainterPath HVSyncIndicatorView::glyphPath(const QRectF& frame)
{
    const auto at = [&frame](QPointF f) {
        // Flips y from upward to downward: in a frame 20 high starting at 0, the fraction 0.2
        // lands at (1 - 0.2) * 20 = 16.
        return QPointF(frame.x() + f.x() * frame.width(), frame.y() + (1.0 - f.y()) * frame.height());
    };
    QPainterPath path;
    for (const GlyphElement& e : glyph()) {
        switch (e.step) {
        case GlyphStep::Move: path.moveTo(at(e.point)); break;
        case GlyphStep::Line: path.lineTo(at(e.point)); break;
        // An element stores its end point first, while cubicTo takes it last, after both control
        // points.
        case GlyphStep::Curve: path.cubicTo(at(e.control1), at(e.control2), at(e.point)); break;
        case GlyphStep::Close: path.closeSubpath(); break;
        }
    }
    return path;
}

HVSyncIndicatorView::HVSyncIndicatorView(const QString& identifier, QWidget* parent)
    : QWidget(parent), m_color(identifier == QLatin1String("main") ? QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f)
                                                                    : QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f)),
      m_fade(new QVariantAnimation(this)), m_turn(new QVariantAnimation(this))
{
    setObjectName(identifier);
    setAttribute(Qt::WA_TranslucentBackground);
    m_fade->setDuration(kFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_alpha = value.toDouble();
        update();
    });
    m_turn->setDuration(kTurnMs);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    // -1 repeats without end, so the turn runs until removeTurn stops it.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_rotation = value.toDouble();
        update();
    });
    // An explicit hide keeps the view hidden when its parent is shown, and makes isHidden() true
    // for the first call of setSyncStateTo, which then fades in.
    hide();
}

HVSyncIndicatorView::~HVSyncIndicatorView() = default;

bool HVSyncIndicatorView::isTurning() const { return m_turn->state() == QAbstractAnimation::Running; }

// Stopping leaves the last angle in m_rotation, so it is reset here for the glyph to stand upright
// when next shown without a turn.
void HVSyncIndicatorView::removeTurn()
{
    m_turn->stop();
    m_rotation = 0.0;
}

void HVSyncIndicatorView::fadeTo(double alpha, bool hideWhenDone)
{
    m_fade->stop();
    // Each fade connects its own finished handler with its own captured arguments. Without this,
    // an earlier fade out's handler would still be connected and would hide the view at the end of
    // the next fade in.
    disconnect(m_fade, &QVariantAnimation::finished, this, nullptr);
    m_fade->setStartValue(m_alpha);
    m_fade->setEndValue(alpha);
    m_fade->setEasingCurve(hideWhenDone ? QEasingCurve::OutQuad : QEasingCurve::InQuad);
    connect(m_fade, &QVariantAnimation::finished, this, [this, alpha, hideWhenDone] {
        if (hideWhenDone) {
            hide();
            // With the view hidden, opacity and angle can return to their resting values without a
            // visible jump.
            m_alpha = 1.0;
            removeTurn();
        } else {
            m_alpha = alpha;
        }
        update();
    });
    m_fade->start();
}

void HVSyncIndicatorView::setSyncStateTo(int state, bool animate)
{
    // Repeating the current state does nothing, even when animate differs from the last call.
    if (state == m_currentSyncState)
        return;
    m_currentSyncState = state;
    if (state != 0) {
        if (!animate) {
            m_fade->stop();
            m_alpha = 1.0;
            // Only a hidden view fades in: going from state 1 to 2 while shown leaves the opacity
            // alone. The alpha is zeroed before show() so that no frame appears at full opacity
            // first.
            show();
        } else if (isHidden()) {
            m_alpha = 0.0;
            show();
            fadeTo(1.0, false);
        }
        if (state == 1 && !isTurning())
            m_turn->start();
        update();
        return;
    }
    if (!animate) {
        m_fade->stop();
        m_alpha = 1.0;
        hide();
        removeTurn();
        return;
    }
    if (isHidden())
        return;
    m_alpha = 1.0;
    fadeTo(0.0, true);
}

const QPainterPath& HVSyncIndicatorView::cachedPath()
{
    // m_pathSize starts as an invalid size, so the first call builds the path. It is centred on
    // the origin: a 20 by 20 view gives a frame from -10 to 10 on both axes.
    if (m_pathSize != size()) {
        m_pathSize = size();
        ++m_pathBuilds;
        m_path = glyphPath(QRectF(QPointF(-width() / 2.0, -height() / 2.0), QSizeF(size())));
    }
    return m_path;
}

void HVSyncIndicatorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_alpha);
    // The origin moves to the view's centre before the rotation, so the origin-centred path turns
    // about its own middle. In the opposite order the centre offset would be rotated too, and the
    // glyph would swing around the top-left corner.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_rotation);
    painter.fillPath(cachedPath(), m_color);
}
