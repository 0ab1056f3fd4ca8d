// A progress bar in one of seven colour themes with a status text inside it, an animated
// rise of its value and two running animations: glowing particles over a determinate bar,
// moving stripes over an indeterminate one (the sync pane shows the connection state with
// it). The colours and positions come from ThemedProgressDrawing; this widget keeps the
// state and paints.
//
// Timing: the rise is a 0.3-second QVariantAnimation; the running animation is a 20-ms
// QTimer on the GUI thread that advances the step and repaints (nothing else runs on
// another thread). Main thread only. While other animations run, a step that falls due
// is shown at the animation timer's next tick (AnimationTicks), at most one tick later:
// its repaint joins the frame that tick makes instead of making one of its own. The steps
// stay one per timeout, in order, each shown.
//
// A step of the running animation changes only the stripes or particles: the track and the
// bar under them (with their shadows) are painted once into a kept layer at the device's
// pixel ratio and drawn from it at every step, until what they show changes (size, pixel
// ratio, value, range, theme, the window's activation). The layers are kept for every
// indicator of the program: a chart's spinner is made anew at each switch to the chart and
// rises through the bars the one before rose through.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QTimer>
#include <QWidget>

class QVariantAnimation;

class ThemedProgressIndicator : public QWidget
{
    Q_OBJECT
public:
    // A new indicator: value 100 of 0 to 100, rising from 0; theme 2 (green); determinate;
    // empty label; not animating.
    explicit ThemedProgressIndicator(QWidget* parent = nullptr);
    ~ThemedProgressIndicator() override;

    double doubleValue() const { return m_doubleValue; }
    // A rise of a determinate bar animates the shown value over 0.3 seconds; anything
    // else (lower, equal, indeterminate) shows at once.
    void setDoubleValue(double value);
    // The value the bar shows (follows doubleValue, animated on a rise).
    double internalDoubleValue() const { return m_internalDoubleValue; }
    void setInternalDoubleValue(double value);
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    bool isIndeterminate() const { return m_indeterminate; }
    void setIndeterminate(bool value) { m_indeterminate = value; }
    int theme() const { return m_theme; }
    void setTheme(int theme);
    QString statusLabel() const { return m_statusLabel; }
    void setStatusLabel(const QString& label);

    // Starting while running, or stopping while stopped, does nothing.
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_animationTimer.isActive(); }
    // 0 before the first step, then 1 to 34.
    int animationStep() const { return m_step; }
    // One step of the running animation, shown (tests call it to step through).
    void advanceAnimation();
    // The timer's timeout: a step falls due (shown now, or at the animation timer's next
    // tick while animations run).
    void stepFallsDue();
    // Steps that fell due and wait for the animation timer's next tick.
    int waitingSteps() const { return m_waitingSteps; }

    // The filled part of the bar.
    QRectF progressBarRect() const;

    // Tests.
    QVariantAnimation* riseAnimation() const { return m_rise; }
    const QTimer& animationTimer() const { return m_animationTimer; }

    QSize sizeHint() const override;

    // Tests: paint the track and the bar directly at every paint (false) or from the kept
    // layer (true, the default).
    void setLayerKept(bool kept) { m_layerKept = kept; }
    // Tests: how many layers (track and bar) all indicators have painted so far.
    static int paintedLayers();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // What the kept layer shows; a layer painted for another key is painted again.
    struct LayerKey
    {
        QSize size;
        qreal dpr = 0;
        QRectF bar;
        bool showsBar = false;
        bool activeLook = false;
        bool keyLook = false;
        int theme = 0;
        bool operator==(const LayerKey&) const = default;
    };
    // What the track alone depends on.
    struct TrackKey
    {
        QSize size;
        qreal dpr = 0;
        bool activeLook = false;
        bool operator==(const TrackKey&) const = default;
    };
    // The track and the clipped bar: everything under the running animation and the label.
    void paintStill(QPainter& painter, const QRectF& bar) const;
    // paintStill's two parts, in its order (its painter smooths).
    void paintTrack(QPainter& painter) const;
    void paintClippedBar(QPainter& painter, const QRectF& bar) const;
    // The layer of `key`: this indicator's last, else one any indicator kept, else painted.
    const QImage& stillLayer(const LayerKey& key);
    QImage paintedLayer(const LayerKey& key) const;
    void paintBar(QPainter& painter, const QRectF& bar) const;
    void paintParticles(QPainter& painter, const QRectF& bar) const;
    void paintStripes(QPainter& painter, const QRectF& bar) const;
    bool activeLook() const;
    bool keyLook() const;
    // At the animation timer's tick: shows one waiting step, and asks for the next tick
    // while more wait.
    void showWaitingStep();

    double m_doubleValue = 0;
    double m_internalDoubleValue = 0;
    double m_minValue = 0;
    double m_maxValue = 100;
    bool m_indeterminate = false;
    int m_theme = 2;
    QString m_statusLabel;
    int m_step = 0;
    int m_waitingSteps = 0;
    QTimer m_animationTimer;
    QVariantAnimation* m_rise;
    bool m_layerKept = true;
    LayerKey m_layerKey;
    QImage m_layer;
};
