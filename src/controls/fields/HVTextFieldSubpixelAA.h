// A display label on an opaque light-grey background (white 0.91) in the light text
// colour, drawn with full font smoothing. Main thread only.
#pragma once

#include <QLabel>

class HVTextFieldSubpixelAA : public QLabel
{
    Q_OBJECT

public:
    explicit HVTextFieldSubpixelAA(QWidget* parent = nullptr);
};
