// A small flat button of the main window's bars: it draws an image of our artwork (an icon
// name that begins with "HV") or one of the chevrons of HVStatusbarLooks ("MinimizeButton",
// "MaximizeButton", "ShowButton"), shows its tool tip, glows white while pressed and for
// 0.2 s after the release (an enabled button only), and dims to alpha 0.55 while its
// window does not look active. Checkable buttons ("ShowButton") turn their chevron over
// with their state. The glow's fade runs on Scheduler::shared(). Main thread only.
#pragma once

#include <QAbstractButton>
#include <QString>

class HVStatusbarButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit HVStatusbarButton(QWidget* parent = nullptr);
    ~HVStatusbarButton() override;

    QString iconName() const { return m_iconName; }
    void setIconName(const QString& name);
    bool usesPdfIcon() const;
    QString tooltipString() const { return m_tooltipString; }
    // Sets the tool tip at once (and the accessible description).
    void setTooltipString(const QString& text);

    // The glow's opacity: 0.9 from the press until 0.2 s after the release, else 0.
    double glowOpacity() const { return m_glow; }
    // The alpha the button draws at (1 or 0.55 by the window's look).
    double drawingAlpha() const { return m_alpha; }
    void didBecomeMainWindow();
    void didResignMainWindow();
    void fadeOutShadow();

    QSize sizeHint() const override { return QSize(24, 24); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconName;
    QString m_tooltipString;
    double m_glow = 0;
    double m_alpha = 1;
};
