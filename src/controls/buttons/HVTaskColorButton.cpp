#include "controls/buttons/HVTaskColorButton.h"

#include "controls/drag/ColorDrag.h"
#include "platform/Scheduler.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHash>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

// A kept swatch's key: its colour, size and pixel ratio (a divider drag repaints every
// row's swatch at each step, so the key is built without text).
struct SwatchKey
{
    QRgb colour;
    QSize size;
    qreal ratio;
    bool operator==(const SwatchKey&) const = default;
};

size_t qHash(const SwatchKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.colour, key.size.width(), key.size.height(), key.ratio);
}

} // namespace

HVTaskColorButton::HVTaskColorButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("taskColorButton"));
    setAccessibleName(QStringLiteral("Task colour"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAcceptDrops(true);
}

HVTaskColorButton::~HVTaskColorButton()
{
    Scheduler::shared().cancelAll(this);
}

void HVTaskColorButton::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void HVTaskColorButton::setTemporaryColor(const QColor& color)
{
    m_temporaryColor = color;
    update();
}

void HVTaskColorButton::setDrawTemporaryColor(bool draw)
{
    m_drawTemporaryColor = draw;
    update();
}

void HVTaskColorButton::paintEvent(QPaintEvent*)
{
    if (width() < 6)
        return;
    const QColor fill = shownColor();
    const QSize shown = size();
    const qreal ratio = devicePixelRatioF();
    // Every row of a colour shows the same swatch: each is drawn once per colour, size and
    // pixel ratio.
    static QHash<SwatchKey, QPixmap> swatches;
    const SwatchKey key{fill.rgba(), shown, ratio};
    auto kept = swatches.find(key);
    if (kept == swatches.end()) {
        QPixmap picture(shown * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        onPicture.setRenderHint(QPainter::Antialiasing);
        // A round swatch with a shadow of the colour blended half with black.
        const qreal d = std::min(shown.width() - 6, shown.height() - 2);
        const QRectF swatch((shown.width() - d) / 2.0, (shown.height() - d) / 2.0, d, d);
        onPicture.setPen(Qt::NoPen);
        onPicture.setBrush(fill.darker(200));
        onPicture.drawEllipse(swatch.translated(0, 1));
        onPicture.setBrush(fill);
        onPicture.drawEllipse(swatch);
        onPicture.end();
        if (swatches.size() > 256)
            swatches.clear();
        kept = swatches.insert(key, picture);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, *kept);
}

void HVTaskColorButton::flash()
{
    show();
    Scheduler::shared().scheduleAfter(this, QStringLiteral("fadeOut"), kFlashSeconds, [this] { fadeOut(); });
}

void HVTaskColorButton::fadeOut()
{
    hide();
}

void HVTaskColorButton::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressPoint = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

void HVTaskColorButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance()) {
        QAbstractButton::mouseMoveEvent(event);
        return;
    }
    // A press that moves drags the colour: no click follows.
    m_pressed = false;
    setDown(false);
    emit colorDragStarted();
    const QColor dragged = m_color;
    QPointer<HVTaskColorButton> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(ColorDrag::mimeDataForColor(dragged));
    drag->setPixmap(grab());
    drag->setHotSpot(m_pressPoint);
    drag->exec(Qt::CopyAction);
    if (self)
        emit colorDragEnded(dragged, QCursor::pos());
}

void HVTaskColorButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = false;
    QAbstractButton::mouseReleaseEvent(event);
}

void HVTaskColorButton::dragEnterEvent(QDragEnterEvent* event)
{
    if (ColorDrag::colorOf(event->mimeData()).isValid())
        event->acceptProposedAction();
}

void HVTaskColorButton::dropEvent(QDropEvent* event)
{
    // The drag's source applies the colour when its drag ends.
    event->acceptProposedAction();
}
