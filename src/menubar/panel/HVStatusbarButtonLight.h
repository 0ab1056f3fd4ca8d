// The dark panel's light buttons: white icons that glow white for a moment when clicked.
// The glow shows from the press until 0.3 s after the release; a new click within that time
// starts the 0.3 s again. It is painted (a soft white halo around the icon), never a
// QGraphicsEffect, so the button can still be faded as a whole.
//
// The icon is named: a name beginning with "HV" is an image (our own artwork by that name;
// nothing when there is none), "MainWindow", "Gear" and "Plus" are drawn in code in white
// in a 34 × 34 box, and any other name draws nothing. The tool tip is the one given when
// the button is made; a later setTooltipString does not change it. Its accessible name is
// the tool tip string (or the icon name).
//
// The fade runs on the Scheduler shared when the button was made; the destructor cancels
// it. Main thread only.
#pragma once

#include <QToolButton>

class Scheduler;

class HVStatusbarButtonLight : public QToolButton
{
    Q_OBJECT

public:
    static constexpr double kGlowAfterRelease = 0.3;
    static constexpr double kGlowOpacity = 0.7;
    static constexpr double kGlowRadius = 3;
    static constexpr int kSide = 34;

    HVStatusbarButtonLight(const QString& iconName, const QString& tooltipString, QWidget* parent = nullptr);
    ~HVStatusbarButtonLight() override;

    QString iconName() const { return m_iconName; }
    // Whether the icon is an image ("HV…") rather than drawn in code.
    bool iconIsImage() const { return m_iconIsImage; }
    void setIconName(const QString& name);
    QString tooltipString() const { return m_tooltipString; }
    void setTooltipString(const QString& text) { m_tooltipString = text; }

    // The glow's opacity now: 0.7 while it shows, 0 otherwise.
    double shadowOpacity() const { return m_shadowOpacity; }
    void fadeOutShadow();

    QSize sizeHint() const override { return QSize(kSide, kSide); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Scheduler& m_scheduler;
    QString m_iconName;
    bool m_iconIsImage = false;
    QString m_tooltipString;
    double m_shadowOpacity = 0;
};
