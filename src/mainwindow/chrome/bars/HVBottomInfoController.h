// The colour of an information text in one of the main window's bars: the palette's
// disabled text colour while the main window is active, its shadow colour once it stops
// being active (unless it is full screen). It watches its text field's window only.
// Main thread only; the field must outlive the controller or be destroyed with it.
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QLabel;

class HVBottomInfoController : public QObject
{
    Q_OBJECT

public:
    explicit HVBottomInfoController(QLabel* textField);
    QLabel* textField() const { return m_textField; }
    QColor textColor() const;

    void didBecomeMainWindow();
    void didResignMainWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setTextColor(const QColor& color);
    QPointer<QLabel> m_textField;
};
