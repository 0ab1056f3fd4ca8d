// The message over an empty data display: a faint watermark and a short text ("No timings
// selected", "No timings matching search query"), 370 × 226 points, centred in the display
// by its owner. It follows "ShowLogo" (shown 0.5 s later) and "HideLogo" (hidden at once),
// fading in 0.25 s; the timing and texts are HVLogoState's. Clicks pass through it. The
// message is readable by assistive technology while shown. Main thread only.
#pragma once

#include "mainwindow/sidebar/HVLogoState.h"
#include "controls/drawing/HVPaintCache.h"

#include <QWidget>

class QVariantAnimation;

class HVLogoView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{370, 226};
    static constexpr int kFadeMs = 250;

    // Starts with the alphas the window gives it (shown: 1).
    explicit HVLogoView(QWidget* parent = nullptr, double initialAlpha = 1);
    ~HVLogoView() override;

    HVLogoState& state() { return m_state; }
    QString labelText() const { return m_state.text(); }
    // The alphas shown now (animated towards the state's).
    double shownViewAlpha() const { return m_viewAlpha; }
    double shownLabelAlpha() const { return m_labelAlpha; }
    // Ends a fade at once (tests).
    void finishAnimations();

    // Where the watermark and the text are drawn.
    static QRectF watermarkRect();
    static QRectF labelRect();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    HVLogoState m_state;
    double m_viewAlpha;
    double m_labelAlpha;
    QVariantAnimation* m_fade = nullptr;
    HVPaintCache m_watermark;
};
