/*
 * Joins the picker view to its arrow popover and to the rest of the program. The view's signals
 * arrive here: a chosen colour goes out as a notification, a finished drag goes to the callback,
 * and a close request closes the popover. The popover reports back as its delegate, which is where
 * the view gets the focus and the preview ends. The origin button is set separately from showing,
 * so a caller sets both.
 */
#include "popovers/colour/HVColorPickerPopoverController.h"

#include "controls/buttons/HVTaskColorButton.h"
#include "controls/fields/HVColorPickerHexTextField.h"
#include "controls/popover/ArrowPopoverController.h"
#include "platform/NotificationCenter.h"
#include "popovers/colour/HVColorPickerPopoverView.h"

#include <QVariant>

HVColorPickerPopoverController::HVColorPickerPopoverController(UserDefaults& defaults, ColorDropped colorDropped,
                                                               QObject* parent)
    : QObject(parent), m_popover(new ArrowPopoverController(this)), m_view(new HVColorPickerPopoverView(defaults)),
      m_colorDropped(std::move(colorDropped))
{
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xf6, 0xf6, 0xf6));
    light.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    m_view->setPalette(light);
    m_popover->setContentViewController(m_view);
    m_popover->setTakesFocus(true);
    m_popover->setDelegate(this);
    m_popover->setColor(QColor(0xf6, 0xf6, 0xf6));
    connect(m_view, &HVColorPickerPopoverView::colorChosen, this, &HVColorPickerPopoverController::colorChosen);
    connect(m_view, &HVColorPickerPopoverView::closeRequested, this, [this] { close(); });
    connect(m_view, &HVColorPickerPopoverView::colorDragEnded, this, [this](const QColor& color, QPoint point) {
        // The callback may be empty, and calling an empty std::function would throw.
        if (m_colorDropped)
            m_colorDropped(color, point);
    });
}

HVColorPickerPopoverController::~HVColorPickerPopoverController()
{
    // The origin button may live on after the picker and would otherwise keep showing the preview
    // colour.
    m_view->endPreview();
    // The popover is a child object, deleted only in the QObject base destructor, when this
    // class's delegate methods can no longer be called.
    m_popover->setDelegate(nullptr);
}

bool HVColorPickerPopoverController::isShown() const
{
    return m_popover->popoverIsVisible();
}

void HVColorPickerPopoverController::close()
{
    m_popover->forceClosePopover();
}

void HVColorPickerPopoverController::setOriginTaskColorButton(QWidget* button)
{
    m_view->setOriginTaskColorButton(qobject_cast<HVTaskColorButton*>(button));
}

void HVColorPickerPopoverController::showRelativeToButton(QWidget* button)
{
    if (!button)
        return;
    if (isShown())
        close();
    m_popover->setContentSize(QSizeF(m_view->sizeHint()));
    m_popover->presentPopoverFromRect(QRectF(button->rect()), button, ArrowPopover::ArrowLeft, true);
}

void HVColorPickerPopoverController::setHexText(const QString& hex)
{
    m_view->hexField()->setText(hex);
    // Text set by the program does not count as an edit by the user.
    m_view->hexField()->setModified(false);
}

void HVColorPickerPopoverController::colorChosen(const QColor& color, bool closes)
{
    // The colour is posted before the picker closes, so observers hear of it ahead of the end of
    // the preview.
    NotificationCenter::defaultCenter().post(TaskColorNotifications::HVChangeTaskColorToNotification, nullptr,
                                             {{TaskColorNotifications::ColorKey, QVariant::fromValue(color)}});
    if (closes)
        close();
}

void HVColorPickerPopoverController::popoverDidShow(ArrowPopoverController*)
{
    // With the focus on the view, Escape reaches its keyPressEvent().
    m_view->setFocus(Qt::OtherFocusReason);
}

void HVColorPickerPopoverController::popoverWillClose(ArrowPopoverController*)
{
    m_view->endPreview();
}
