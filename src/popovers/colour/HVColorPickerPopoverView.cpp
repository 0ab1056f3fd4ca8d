/*
 * Turns pointer and key events on the spectrum into a preview, a chosen colour or a drag. A move
 * without a press previews on the origin button; a press only notes its place, and what follows
 * decides between a click, sent on release, and a drag, started once the pointer has gone far
 * enough. m_pressed and m_mouseIsDragging carry that decision from one event to the next. The hex
 * field and the favourites feed the same signals, so the receiver need not know where a colour
 * came from.
 */
#include "popovers/colour/HVColorPickerPopoverView.h"

#include "controls/buttons/HVTaskColorButton.h"
#include "controls/drag/ColorDrag.h"
#include "controls/drag/HVColorPickerDraggingView.h"
#include "controls/fields/HVColorPickerHexTextField.h"
#include "popovers/colour/ColorFavorites.h"
#include "popovers/colour/HueLightnessField.h"
#include "popovers/colour/HVColorPickerFavoriteButton.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// The bottom row: the hex field, then the favourites.
constexpr int kRowTop = HueLightnessField::kTop + HueLightnessField::kHeight + 8;
constexpr int kFavoriteWidth = 28;
constexpr int kFavoriteHeight = 22;

} // namespace

HVColorPickerPopoverView::HVColorPickerPopoverView(UserDefaults& defaults, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("colorPicker"));
    setAccessibleName(QStringLiteral("Task colour picker"));
    setFixedSize(kWidth, kHeight);
    // Without tracking, Qt sends move events only while a button is held, and there would be no
    // preview.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    m_hexField = new HVColorPickerHexTextField(this);
    m_hexField->setGeometry(HueLightnessField::kLeft, kRowTop + 2, 76, 18);
    connect(m_hexField, &HVColorPickerHexTextField::colorEntered, this, [this](const QColor& color) {
        emit colorChosen(color, false);
        // Takes the focus back from the hex field, so that Escape goes to the view again.
        setFocus(Qt::OtherFocusReason);
    });
    // The favourites are placed from the right edge of the spectrum leftwards: the last at x = 5 +
    // 300 - 28 = 277, each earlier one 32 further left, so the first of six stands at 117, clear
    // of the hex field, which ends at 81.
    int x = HueLightnessField::kLeft + HueLightnessField::kWidth - kFavoriteWidth;
    const QStringList keys = ColorFavorites::keys();
    for (qsizetype i = keys.size() - 1; i >= 0; --i, x -= kFavoriteWidth + 4) {
        auto* favorite = new HVColorPickerFavoriteButton(keys.at(i), defaults, this);
        favorite->setGeometry(x, kRowTop, kFavoriteWidth, kFavoriteHeight);
        connect(favorite, &QAbstractButton::clicked, this, [this, favorite] { emit colorChosen(favorite->color(), true); });
        connect(favorite, &HVTaskColorButton::colorDragStarted, this, [this] { endPreview(); });
        connect(favorite, &HVTaskColorButton::colorDragEnded, this, &HVColorPickerPopoverView::colorDragEnded);
        // The loop runs backwards, so prepending leaves the list in the order of the keys.
        m_favorites.prepend(favorite);
    }
}

void HVColorPickerPopoverView::setOriginTaskColorButton(HVTaskColorButton* button)
{
    // Setting the same button again keeps a running preview; another button, or none, ends the old
    // one's first, while m_origin still points to it.
    if (m_origin != button)
        endPreview();
    m_origin = button;
}

void HVColorPickerPopoverView::endPreview()
{
    // m_origin is a QPointer and turns null when the button is deleted, so a preview can be ended
    // at any time.
    if (m_origin && m_origin->drawTemporaryColor())
        m_origin->setDrawTemporaryColor(false);
}

void HVColorPickerPopoverView::pointerMovedTo(QPointF point)
{
    const std::optional<QColor> color = HueLightnessField::colorAt(HueLightnessField::image(), point);
    if (!color) {
        endPreview();
        return;
    }
    if (!m_origin)
        return;
    // The colour is set before the preview is switched on, so the button does not start with the
    // colour of an earlier preview.
    m_origin->setTemporaryColor(*color);
    if (!m_origin->drawTemporaryColor())
        m_origin->setDrawTemporaryColor(true);
}

void HVColorPickerPopoverView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A faint warm shadow round the spectrum.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgbF(0.635014f, 0.586540f, 0.520527f, 0.6f), 1.0));
    painter.setBrush(Qt::NoBrush);
    // Half a unit outwards puts the one-unit pen on the ring just outside the picture: the left
    // edge of the line is centred on 4.5 and covers 4 to 5, where the spectrum begins.
    painter.drawRoundedRect(QRectF(HueLightnessField::frame()).adjusted(-0.5, -0.5, 0.5, 0.5), HueLightnessField::kCornerRadius,
                            HueLightnessField::kCornerRadius);
    painter.drawImage(HueLightnessField::frame().topLeft(), HueLightnessField::image());
}

void HVColorPickerPopoverView::mousePressEvent(QMouseEvent* event)
{
    // Clicks act on release, drags on the first move.
    m_pressed = event->button() == Qt::LeftButton;
    // Kept for two uses: measuring how far the pointer has gone, and picking the colour to drag,
    // which is the one pressed on and not the one reached by then.
    m_pressPoint = event->position();
    m_mouseIsDragging = false;
    setFocus(Qt::MouseFocusReason);
}

void HVColorPickerPopoverView::mouseMoveEvent(QMouseEvent* event)
{
    // A held left button counts only if its press came to this view; otherwise the move is treated
    // as plain hovering.
    if (!(event->buttons() & Qt::LeftButton) || !m_pressed) {
        pointerMovedTo(event->position());
        return;
    }
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 across and 4
    // down starts the drag.
    if (m_mouseIsDragging
        || (event->position() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // Set before dragOut(), because the drag runs its own event loop and events can come in
    // meanwhile.
    m_mouseIsDragging = true;
    dragOut(m_pressPoint);
}

void HVColorPickerPopoverView::dragOut(QPointF point)
{
    const std::optional<QColor> color = HueLightnessField::colorAt(HueLightnessField::image(), point);
    // A drag that starts off the spectrum stays a drag until the button goes up.
    if (!color)
        return;
    endPreview();
    const HVColorPickerDraggingView square(*color);
    // exec() returns only when the drag is over, and the view may be deleted during it; the guard
    // then stops the method before it touches a member.
    QPointer<HVColorPickerPopoverView> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(ColorDrag::mimeDataForColor(*color));
    drag->setPixmap(square.getImage(devicePixelRatioF()));
    drag->setHotSpot(QPoint(11, 11));
    drag->exec(Qt::CopyAction);
    if (!self)
        return;
    // The drag takes the mouse over, and the release that ends it may not reach
    // mouseReleaseEvent(), so both flags are reset here.
    m_mouseIsDragging = false;
    m_pressed = false;
    emit colorDragEnded(*color, QCursor::pos());
}

void HVColorPickerPopoverView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool pressed = m_pressed;
    m_pressed = false;
    if (m_mouseIsDragging) {
        // The release after a drag that began off the spectrum ends up here and must not count as
        // a click.
        m_mouseIsDragging = false;
        return;
    }
    if (!pressed || event->button() != Qt::LeftButton)
        return;
    // The colour is taken where the button went up, which can be a few units from the press; off
    // the spectrum the click does nothing.
    if (const std::optional<QColor> color = HueLightnessField::colorAt(HueLightnessField::image(), event->position()))
        emit colorChosen(*color, true);
}

void HVColorPickerPopoverView::leaveEvent(QEvent* event)
{
    endPreview();
    QWidget::leaveEvent(event);
}

void HVColorPickerPopoverView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}
