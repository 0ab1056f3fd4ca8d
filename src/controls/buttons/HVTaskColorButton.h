// The colour swatch of a task: the tree's rows show one per task, the colour picker one per
// favourite. It shows either the stored colour or a preview colour (while the colour picker
// hovers its spectrum); a click is an ordinary button click (the tree opens the colour
// picker at it). Pressing and dragging drags its colour out ("application/x-color", its
// own picture under the pointer); when that drag ends, colorDragEnded tells where, and the
// owner decides what the colour lands on (the swatch itself applies no drop). `flash` shows
// a hidden swatch for 0.8 s. Seen by assistive technology as a button named "Task colour".
// Main thread only; the flash's delayed hide runs through Scheduler::shared() and is
// cancelled when the swatch goes.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPoint>

class HVTaskColorButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr double kFlashSeconds = 0.8;

    explicit HVTaskColorButton(QWidget* parent = nullptr);
    ~HVTaskColorButton() override;

    QColor color() const { return m_color; }
    virtual void setColor(const QColor& color);
    QColor temporaryColor() const { return m_temporaryColor; }
    void setTemporaryColor(const QColor& color);
    // YES: the preview colour shows; NO: the stored one.
    bool drawTemporaryColor() const { return m_drawTemporaryColor; }
    void setDrawTemporaryColor(bool draw);
    // The colour it shows now.
    QColor shownColor() const { return m_drawTemporaryColor ? m_temporaryColor : m_color; }

    // Shown at once, hidden again kFlashSeconds later.
    Q_INVOKABLE void flash();

    QSize sizeHint() const override { return QSize(25, 16); }

signals:
    // A drag of the colour is about to start.
    void colorDragStarted();
    // A drag of `color` ended with the pointer at `screenPoint` (dropped or not).
    void colorDragEnded(const QColor& color, QPoint screenPoint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void fadeOut();

    QColor m_color = Qt::black;
    QColor m_temporaryColor = Qt::black;
    bool m_drawTemporaryColor = false;
    QPoint m_pressPoint;
    bool m_pressed = false;
};
