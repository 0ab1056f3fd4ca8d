// The text-style date and time field of the popovers: monospaced digits, centred text, a
// grey lozenge behind the text (radius 8, 18 pixels high, 2 from the top). Its value is a
// moment (Date) shown as wall time in the working calendar's zone.
//
// A time field (object name beginning with "time") lets the hour step across midnight: Up
// at 23:xx moves to 00:xx of the next day, Down at 0:xx to 23:xx of the day before, and
// the field then emits endTimeChanged (name ending in "end") or startTimeChanged; inside
// the day the arrows step the focused section as any date-time edit does. Nothing in the
// program listens to those two signals today; the add-timing popover's own time fields
// keep their siblings in step themselves. Main thread only.
#pragma once

#include "platform/Date.h"

#include <QDateTimeEdit>

class HVDatePicker : public QDateTimeEdit
{
    Q_OBJECT

public:
    static QColor lozengeGrey() { return QColor::fromRgbF(0.729412f, 0.72549f, 0.721569f); }
    // The lozenge: the field's width, y 2, height 18.
    static QRectF lozengeRect(const QRectF& bounds) { return QRectF(bounds.x(), 2, bounds.width(), 18); }

    explicit HVDatePicker(QWidget* parent = nullptr);

    Date dateValue() const { return m_value; }
    // Shows `date` (no signal of a user's edit).
    void setDateValue(Date date);
    // The wall time of `date` in the field's zone, and back.
    QDateTime toEditor(Date date) const;
    Date fromEditor(const QDateTime& shown) const;
    bool isTimeField() const;

signals:
    // The user changed the value (typing, arrows, a wheel step).
    void dateValueEdited(Date date);
    void startTimeChanged();
    void endTimeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The lozenge is drawn (the expander draws its field into the bubble without it).
    virtual bool drawsLozenge() const { return true; }
    // Sets the value and emits dateValueEdited.
    void editTo(Date date);

private:
    void shownChanged(const QDateTime& shown);

    Date m_value;
    bool m_showing = false;
};
