// The hand-drawn-looking hint that empty lists show: an arrow and one or two slightly
// tilted labels in a handwriting font, pointing to the control to use. Four fixed
// layouts: the panel's empty task table ("Add task", arrow to the left), the main
// window's empty task tree ("Add task", arrow to the right), the task tree when no task
// list is chosen ("Click here" / "to show tasks"), the empty timings table ("Edit timings
// here", arrow to the top right). It changes no data; the caller places it (its frame
// starts empty), sizes it, fades it in and removes it. Clicks pass through it.
//
// The layouts are given in coordinates whose origin is the bottom-left corner of the view
// (y grows upwards), so they stay put relative to the bottom edge whatever height the
// caller gives; toWidget() turns them into the widget's. Main thread only.
#pragma once

#include "controls/drawing/HVPaintCache.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

class HVAddTaskView : public QWidget
{
    Q_OBJECT

public:
    enum class Layout { Left, Right, SelectTasks, TopRight };
    struct Label
    {
        QRectF frame; // bottom-left origin
        QString text;
        double angle; // degrees, counter-clockwise about the label's centre
    };

    static constexpr QSize kArrowSize{34, 40};

    explicit HVAddTaskView(Layout layout, QWidget* parent = nullptr);
    static HVAddTaskView* initLeft(QWidget* parent = nullptr) { return new HVAddTaskView(Layout::Left, parent); }
    static HVAddTaskView* initRight(QWidget* parent = nullptr) { return new HVAddTaskView(Layout::Right, parent); }
    static HVAddTaskView* initSelectTasks(QWidget* parent = nullptr)
    {
        return new HVAddTaskView(Layout::SelectTasks, parent);
    }
    static HVAddTaskView* initTopRight(QWidget* parent = nullptr)
    {
        return new HVAddTaskView(Layout::TopRight, parent);
    }

    Layout layoutKind() const { return m_layout; }
    QRectF arrowFrame() const { return m_arrowFrame; }
    const QList<Label>& labels() const { return m_labels; }
    // The arrow as this layout shows it (mirrored where the layout asks).
    const QImage& arrowImage() const { return m_arrow; }
    // A rectangle of the layout in the widget's coordinates.
    QRectF toWidget(const QRectF& frame) const;
    // Where the arrow and the turned labels fall in the widget, in whole pixels.
    QRect figuresRect() const;
    // Draws the arrow and the labels afresh (what the kept picture holds; tests compare).
    void drawHint(QPainter& painter) const;

    // The arrow artwork ("HVArrow", 34 by 40) as stored: from the upper right down to a
    // head at the lower left, at the given device pixel ratio.
    static QImage arrowArtwork(qreal devicePixelRatio = 1.0);
    static QImage flipImageHorizontally(const QImage& image) { return image.mirrored(true, false); }
    static QImage flipImageVertically(const QImage& image) { return image.mirrored(false, true); }
    // The handwriting font at size 15: a handwriting family of the desktop when there is
    // one, else the user-interface font.
    static QFont handwritingFont();
    static QColor labelColor() { return QColor::fromRgbF(0.262745f, 0.235294f, 0.207843f); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Layout m_layout;
    QRectF m_arrowFrame;
    QList<Label> m_labels;
    QImage m_arrow;
    HVPaintCache m_picture;
};
