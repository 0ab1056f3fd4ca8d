// A push button whose title is drawn with full font smoothing; its parent's background
// colour is the opaque background such smoothing assumes behind the title.
// Main thread only.
#pragma once

#include <QPushButton>

class HVButtonSubpixelAA2 : public QPushButton
{
    Q_OBJECT

public:
    explicit HVButtonSubpixelAA2(const QString& text = QString(), QWidget* parent = nullptr);
    // The title's text background: the parent's background colour (invalid without parent).
    QColor titleBackgroundColor() const;
};
