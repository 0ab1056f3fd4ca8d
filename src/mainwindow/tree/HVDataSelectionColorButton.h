// The colour button of a task row: a swatch of the task's colour, shown while the row's
// selection box is on. It shows either the stored colour or a preview colour (while a
// colour is dragged over it); a click asks the tree's delegate to open the colour picker
// at it. Seen by assistive technology as a button named "Task colour". Main thread only.
#pragma once

#include <QAbstractButton>
#include <QColor>

class HVDataSelectionColorButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit HVDataSelectionColorButton(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor temporaryColor() const { return m_temporaryColor; }
    void setTemporaryColor(const QColor& color);
    // YES: the preview colour shows; NO: the stored one.
    bool drawTemporaryColor() const { return m_drawTemporaryColor; }
    void setDrawTemporaryColor(bool draw);
    // The colour it shows now.
    QColor shownColor() const { return m_drawTemporaryColor ? m_temporaryColor : m_color; }

    QSize sizeHint() const override { return QSize(25, 16); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::black;
    QColor m_temporaryColor = Qt::black;
    bool m_drawTemporaryColor = false;
};
