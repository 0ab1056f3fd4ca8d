// The opacity effect of the window's fades (the task tree, the data display column and the
// month list coming up from transparent): draws its widget at an opacity, as
// QGraphicsOpacityEffect does, with the same property and signal ("opacity",
// opacityChanged), but keeps the widget's picture from one frame of a fade to the next.
//
// Qt keeps no picture of a widget's effect source: every paint renders the widget and all
// its children into a new transparent pixmap of the widget's size, so a 0.7-s fade drew the
// task tree some forty times over, allocating and clearing a window-sized pixmap each time,
// though only the opacity changed. Here the picture is made again only when the source
// changed: the effect source keeps its last picture in QPixmapCache until an update of the
// widget or of a child, one not made by the effect itself, invalidates it (or the cache
// drops it); while the cache still shares the picture kept here, nothing in the widget
// changed. A paint on a device of another size or pixel ratio, under another transform or
// at another place or size also makes the picture again. Nothing is kept while fully
// transparent (nothing drawn) or fully opaque (the widget draws itself).
//
// Each step blends only the part of the picture the widget painted (the bounds of its
// pixels that are not clear, found once per picture): the month list's picture is mostly
// the clear space under its few months, and a clear pixel blended changes nothing. A step's
// update is narrowed to that part too (the effect's bounding rectangle while it steps), so
// what lies under the clear part is not painted again either; any other change of the
// widget updates what it changes, as always.
//
// Main thread only.
#pragma once

#include <QGraphicsEffect>
#include <QPixmap>
#include <QTransform>

class FadeEffect : public QGraphicsEffect
{
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)

public:
    explicit FadeEffect(QObject* parent = nullptr);

    qreal opacity() const { return m_opacity; }
    // Bounded to 0…1; a change repaints the widget without making its picture again.
    void setOpacity(qreal opacity);

    // Pictures of the widget made so far.
    int picturesMade() const { return m_picturesMade; }

    // The widget's rectangle, but while a step of the fade updates the widget only the
    // part of it the kept picture paints.
    QRectF boundingRectFor(const QRectF& sourceRect) const override;

signals:
    void opacityChanged(qreal opacity);

protected:
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    // The bounds of the pixels of `picture` that are not fully clear (empty when none).
    static QRect paintedRect(const QPixmap& picture);

    struct Place
    {
        QSize deviceSize;
        qreal devicePixelRatio = 0;
        QTransform transform;
        QRect rect;
        bool operator==(const Place&) const = default;
    };

    qreal m_opacity = 1.0;
    QPixmap m_picture;
    QPoint m_offset;
    QRect m_painted;
    // The picture's painted part in the widget's coordinates (null when unknown), and
    // whether the effect's own step is updating the widget now.
    QRect m_stepRect;
    bool m_stepping = false;
    Place m_place;
    int m_picturesMade = 0;
};
