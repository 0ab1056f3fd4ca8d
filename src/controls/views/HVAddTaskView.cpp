#include "controls/views/HVAddTaskView.h"

#include "controls/fields/HVTextFieldFontSmoothing.h"

#include "util/colours/HVColorManager.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

HVAddTaskView::HVAddTaskView(Layout layout, QWidget* parent) : QWidget(parent), m_layout(layout)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setFocusPolicy(Qt::NoFocus);
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const QImage stored = arrowArtwork(dpr);
    switch (layout) {
    case Layout::Left:
        m_arrowFrame = QRectF(10, -1, 34, 40);
        m_arrow = stored;
        m_labels = {{QRectF(36, 27, 85, 32), tr("Add task"), 2}};
        break;
    case Layout::Right:
        m_arrowFrame = QRectF(50, 36, 34, 40);
        m_arrow = flipImageHorizontally(stored);
        m_labels = {{QRectF(0, 65, 85, 32), tr("Add task"), 1.5}};
        break;
    case Layout::SelectTasks:
        m_arrowFrame = QRectF(90, 36, 34, 40);
        m_arrow = flipImageHorizontally(stored);
        m_labels = {{QRectF(15, 80, 150, 32), tr("Click here"), 1.5}, {QRectF(15, 63, 150, 32), tr("to show tasks"), 1.5}};
        break;
    case Layout::TopRight:
        m_arrowFrame = QRectF(105, 39, 34, 40);
        m_arrow = flipImageVertically(flipImageHorizontally(stored));
        m_labels = {{QRectF(8, 27, 150, 32), tr("Edit timings here"), 1}};
        break;
    }
    QStringList texts;
    for (const Label& label : m_labels)
        texts.append(label.text);
    setAccessibleName(texts.join(QLatin1Char(' ')));
    // Nothing shows until the caller gives the view a frame.
    setGeometry(0, 0, 0, 0);
}

QRectF HVAddTaskView::toWidget(const QRectF& frame) const
{
    return QRectF(frame.x(), height() - frame.y() - frame.height(), frame.width(), frame.height());
}

QImage HVAddTaskView::arrowArtwork(qreal devicePixelRatio)
{
    const QSize pixels(int(std::ceil(kArrowSize.width() * devicePixelRatio)), int(std::ceil(kArrowSize.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(labelColor(), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    // A loose, slightly wavering stroke from the upper right down to the lower left.
    QPainterPath shaft;
    shaft.moveTo(29, 4);
    shaft.cubicTo(31, 15, 22, 24, 7, 34);
    painter.drawPath(shaft);
    QPainterPath head;
    head.moveTo(6.5, 24.5);
    head.lineTo(6, 34.5);
    head.lineTo(15.5, 33);
    painter.drawPath(head);
    return image;
}

QFont HVAddTaskView::handwritingFont()
{
    // The desktop's families are looked up once: the list is long, and a hint repaints at
    // every step of a fade around it.
    static const QFont chosen = [] {
        static const char* const kFamilies[] = {"Noteworthy", "Comic Neue", "Comic Sans MS", "Kalam", "Caveat",
                                                "Purisa", "Chilanka", "URW Chancery L", "Z003"};
        const QStringList installed = QFontDatabase::families();
        for (const char* family : kFamilies) {
            if (installed.contains(QString::fromLatin1(family))) {
                QFont font(QString::fromLatin1(family));
                font.setPointSizeF(15 * 72.0 / 96.0);
                return font;
            }
        }
        return HVColorManager::uiFont(15);
    }();
    return chosen;
}

void HVAddTaskView::paintEvent(QPaintEvent*)
{
    // The arrow and the turned labels are drawn once into a kept picture (the labels are
    // laid out and shaped anew at each drawing) and copied at each repaint, such as every
    // step of the fades over the window's columns. The picture covers the figures alone:
    // the view may be as large as the list it lies over (a picture of that, mostly clear,
    // would be fresh memory and a wider blend).
    QPainter painter(this);
    const QRect figures = figuresRect();
    m_picture.paint(painter, figures.topLeft(), figures.size(), devicePixelRatioF(), 0, [&](QPainter& onPicture) {
        onPicture.translate(-figures.topLeft());
        drawHint(onPicture);
    });
}

QRect HVAddTaskView::figuresRect() const
{
    // The figures keep their places against the bottom edge: a taller view moves them all by
    // the same whole points, and the picture with them.
    QRectF bounds = toWidget(m_arrowFrame);
    for (const Label& label : m_labels) {
        const QRectF frame = toWidget(label.frame);
        QTransform turn;
        turn.translate(frame.center().x(), frame.center().y());
        turn.rotate(-label.angle);
        bounds |= turn.mapRect(QRectF(-frame.width() / 2, -frame.height() / 2, frame.width(), frame.height()));
    }
    // A text's smoothing may reach a pixel past its frame.
    return bounds.toAlignedRect().adjusted(-2, -2, 2, 2);
}

void HVAddTaskView::drawHint(QPainter& painter) const
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(toWidget(m_arrowFrame), m_arrow);
    // The labels draw over a clear background: no font smoothing.
    painter.setFont(HVTextFieldFontSmoothing::fontWithSmoothing(handwritingFont(), false));
    painter.setPen(labelColor());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Label& label : m_labels) {
        const QRectF frame = toWidget(label.frame);
        painter.save();
        painter.translate(frame.center());
        painter.rotate(-label.angle); // counter-clockwise on screen
        painter.drawText(QRectF(-frame.width() / 2, -frame.height() / 2, frame.width(), frame.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, label.text);
        painter.restore();
    }
}
