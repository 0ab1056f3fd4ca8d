// One of the panel's total-time fields (TotalTimeFields decides) with its background: a
// dark pill with white text. It answers clicks, hovering (its bounds inset by 10 points
// across and 9 down, as the pointer must really rest on it) and, from the keyboard, Space
// or Return as a click in its middle; the text fades as the fields ask. Main thread only.
#pragma once

#include "menubar/panel/totals/TotalTimeFields.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

class HVMenuBarTotalTimeBackgroundView : public QWidget
{
    Q_OBJECT

public:
    HVMenuBarTotalTimeBackgroundView(TotalTimeFields& fields, TotalTimeFields::Which which, QWidget* parent);

    TotalTimeFields::Which which() const { return m_which; }
    // The text's opacity now (the fades move it).
    double textAlpha() const { return m_alpha; }
    void setTextAlpha(double alpha);
    void fadeText(double alpha, double seconds);
    // The whole field's opacity (field two fades in after it was added).
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    // The colour the pill is filled with now.
    QColor backgroundColor() const;

    static QColor restColour();
    static QColor hoverColour();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void trackPointer(bool inside);

    TotalTimeFields& m_fields;
    TotalTimeFields::Which m_which;
    double m_alpha = 1;
    double m_opacity = 1;
    bool m_pointerInside = false;
    QPointer<QVariantAnimation> m_fade;
};
