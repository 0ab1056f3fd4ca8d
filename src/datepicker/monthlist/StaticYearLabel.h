// The year of the topmost months of the date picker's list, turned by 90 degrees like the
// January rows' own year labels, standing in the label column over the list (see
// YearLabels). Its opacity changes at once or through a short animation; it takes no
// clicks. Main thread only.
#pragma once

#include "controls/drawing/HVPaintCache.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class StaticYearLabel : public QWidget
{
public:
    static constexpr int kFadeMs = 250;

    explicit StaticYearLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    double opacity() const { return m_opacity; }
    // The opacity reached now or at the end of the running fade.
    double targetOpacity() const { return m_target; }
    void setOpacity(double opacity);
    void fadeTo(double opacity);
    bool isFading() const { return m_fade && m_fade->state() == QAbstractAnimation::Running; }

    // Places the label with its bottom edge at `bottom` (parent coordinates) and its left
    // edge at `left`: as wide as a year label's line, as high as its text.
    void place(int left, int bottom);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyOpacity(double opacity);

    QString m_text;
    HVPaintCache m_picture;
    double m_opacity = 1;
    double m_target = 1;
    QPointer<QVariantAnimation> m_fade;
};
