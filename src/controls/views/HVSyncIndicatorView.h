// The sync indicator: two curved arrows that fade in when a sync runs, turn clockwise once
// every 2 s while the state is 1, and fade out at state 0. States: 0 hidden, 1 shown and
// turning, any other shown (a turn already running goes on; only 0 ends it). The view
// starts hidden at state 0. The identifier "main" (the main window's indicator) draws in
// grey (white 0.4), any other in white.
//
// The fade (0.2 s, ease-in to show, ease-out to hide) and the turn are QVariantAnimations;
// the glyph's path is built once per size and reused for every frame. Main thread only.
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QWidget>

class QVariantAnimation;

class HVSyncIndicatorView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kFadeMs = 200;
    static constexpr int kTurnMs = 2000;

    // The glyph as fractions of the frame, y growing upward: move, line, curve (end point,
    // first and second control points) and close steps.
    enum class GlyphStep { Move, Line, Curve, Close };
    struct GlyphElement
    {
        GlyphStep step;
        QPointF point, control1, control2;
    };
    static const QList<GlyphElement>& glyph();
    // The glyph in `frame` (screen coordinates, y growing downward).
    static QPainterPath glyphPath(const QRectF& frame);

    explicit HVSyncIndicatorView(const QString& identifier = QString(), QWidget* parent = nullptr);
    ~HVSyncIndicatorView() override;

    void setSyncStateTo(int state, bool animate);
    int currentSyncState() const { return m_currentSyncState; }

    QColor color() const { return m_color; }
    double alpha() const { return m_alpha; }
    bool isTurning() const;
    // The turn's angle in degrees, clockwise.
    double rotation() const { return m_rotation; }
    QVariantAnimation* fadeAnimation() const { return m_fade; }
    QVariantAnimation* turnAnimation() const { return m_turn; }
    // The path drawn for the current size (the same object while the size stays).
    const QPainterPath& cachedPath();
    // How often the path was built (once per size the view has been painted at).
    int pathBuilds() const { return m_pathBuilds; }

    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeTo(double alpha, bool hideWhenDone);
    void removeTurn();

    QColor m_color;
    int m_currentSyncState = 0;
    double m_alpha = 1.0;
    double m_rotation = 0.0;
    QVariantAnimation* m_fade;
    QVariantAnimation* m_turn;
    QSize m_pathSize;
    QPainterPath m_path;
    int m_pathBuilds = 0;
};
