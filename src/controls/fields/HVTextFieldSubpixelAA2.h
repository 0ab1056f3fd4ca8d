// A display label with an opaque background in its parent's background colour (taken
// when it gets its parent), drawn with full font smoothing. Main thread only.
#pragma once

#include <QLabel>

class HVTextFieldSubpixelAA2 : public QLabel
{
    Q_OBJECT

public:
    explicit HVTextFieldSubpixelAA2(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void takeParentBackground();
};
