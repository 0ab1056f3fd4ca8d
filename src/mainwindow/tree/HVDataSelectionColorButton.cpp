#include "mainwindow/tree/HVDataSelectionColorButton.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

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

HVDataSelectionColorButton::HVDataSelectionColorButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("taskColorButton"));
    setAccessibleName(QStringLiteral("Task colour"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void HVDataSelectionColorButton::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void HVDataSelectionColorButton::setTemporaryColor(const QColor& color)
{
    m_temporaryColor = color;
    update();
}

void HVDataSelectionColorButton::setDrawTemporaryColor(bool draw)
{
    m_drawTemporaryColor = draw;
    update();
}

void HVDataSelectionColorButton::paintEvent(QPaintEvent*)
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
