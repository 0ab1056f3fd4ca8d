// A push button whose title is drawn in near-black (white 0.129412) without subpixel
// smoothing. Main thread only.
#pragma once

#include <QPushButton>

class HVButtonFontSmoothing : public QPushButton
{
    Q_OBJECT

public:
    explicit HVButtonFontSmoothing(const QString& text = QString(), QWidget* parent = nullptr);
    static QColor titleColor() { return QColor::fromRgbF(0.129412f, 0.129412f, 0.129412f); }
};
