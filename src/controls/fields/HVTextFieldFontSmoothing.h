// A text field that chooses how its text is smoothed: with an opaque background of its
// own the text may use subpixel smoothing; over a clear background it is drawn with
// grey-scale antialiasing only (subpixel smoothing needs a known background). The
// add-task hints, the timings table's date label and the task-name fields use it.
// Main thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QLineEdit>

class HVTextFieldFontSmoothing : public QLineEdit
{
    Q_OBJECT

public:
    explicit HVTextFieldFontSmoothing(QWidget* parent = nullptr);

    // Whether the field fills its background (false at start) and in which colour
    // (clear at start).
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool draws);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    // Font smoothing is on exactly when the field draws a background whose alpha is not 0.
    static bool usesFontSmoothing(bool drawsBackground, const QColor& backgroundColor);
    bool usesFontSmoothing() const { return usesFontSmoothing(m_drawsBackground, m_backgroundColor); }
    // `font` with smoothing on (subpixel allowed) or off (grey-scale antialiasing only).
    static QFont fontWithSmoothing(QFont font, bool smoothing);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyLooks();

    bool m_drawsBackground = false;
    QColor m_backgroundColor = Qt::transparent;
    bool m_applying = false;
};
