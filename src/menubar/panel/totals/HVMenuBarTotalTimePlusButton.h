// The round plus button at the right end of the panel's first total-time field: it adds
// the second field (TotalTimeFields decides when it shows) and fades out when it goes.
// Main thread only.
#pragma once

#include "menubar/panel/totals/TotalTimeFields.h"

#include <QAbstractButton>
#include <QPointer>

class QVariantAnimation;

class HVMenuBarTotalTimePlusButton : public QAbstractButton
{
    Q_OBJECT

public:
    HVMenuBarTotalTimePlusButton(TotalTimeFields& fields, QWidget* parent);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    void fadeOut(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TotalTimeFields& m_fields;
    double m_alpha = 1;
    QPointer<QVariantAnimation> m_fade;
};
