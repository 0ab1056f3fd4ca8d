// The message over an empty data display: a faint watermark and a short text ("No timings
// selected", "No timings matching search query"), 370 × 226 points, centred in the display
// by its owner. It follows "ShowLogo" (shown 0.5 s later) and "HideLogo" (hidden at once),
// fading in 0.25 s; the timing and texts are HVLogoState's. Clicks pass through it. The
// message is readable by assistive technology while shown. Main thread only.
//
// A fade keeps a picture of what lies under the message (the window's own pixels there,
// drawn once as the fade starts) and the view covers its rectangle with it while it fades:
// Qt repaints whatever lies under a repainted part of a translucent view, so each of the
// fade's 15 steps over a table repainted every row under the message. Anything under it
// that moves, shows, hides or paints (as far as Qt tells) during the fade drops the picture,
// and the view is translucent again; so does the fade's end. A change Qt makes no event of
// (a row repainting itself wholly under the message) shows at the latest as the fade ends.
#pragma once

#include "mainwindow/sidebar/HVLogoState.h"
#include "controls/drawing/HVPaintCache.h"

#include <QImage>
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
    // Whether fades keep the picture under the message (on by default; tests compare).
    void setKeepsBackdrop(bool keeps) { m_keepsBackdrop = keeps; }
    bool hasBackdrop() const { return !m_backdrop.isNull(); }

    // Where the watermark and the text are drawn.
    static QRectF watermarkRect();
    static QRectF labelRect();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void keepBackdrop();
    void dropBackdrop();

    HVLogoState m_state;
    double m_viewAlpha;
    double m_labelAlpha;
    QVariantAnimation* m_fade = nullptr;
    HVPaintCache m_watermark;
    HVPaintCache m_label;
    bool m_keepsBackdrop = true;
    bool m_drawingBackdrop = false;
    bool m_backdropShown = false;
    QImage m_backdrop;
};
