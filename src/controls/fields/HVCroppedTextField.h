// A display label whose lines follow one another without extra spacing: each line is as
// high as the font's ascent plus descent (no leading), so a two-line text sits tight.
// Main thread only.
#pragma once

#include <QLabel>

class HVCroppedTextField : public QLabel
{
    Q_OBJECT

public:
    explicit HVCroppedTextField(QWidget* parent = nullptr);

    // The height of one line as drawn (ascent + descent of the label's font).
    double lineHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
