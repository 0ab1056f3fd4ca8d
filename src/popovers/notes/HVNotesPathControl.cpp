/*
 * Lays a path display over a combo box's title and keeps the two in step through an event filter
 * on the combo box. setPopUpButton moves the filter, the parent and the geometry to a new combo
 * box; after that, size, style, font and direction events place the control again, and the combo
 * box's painting is replaced while there is a path to show. Left clicks open the combo box's list.
 */
#include "popovers/notes/HVNotesPathControl.h"

#include "model/tasks/HVCDTask.h"
#include "model/timings/HVCDTiming.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QMouseEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

HVNotesPathControl::HVNotesPathControl(QWidget* parent) : HVPathControl(parent)
{
    // Not a drop target: a task dragged over the path belongs to the views behind it.
    setIsDraggingDestination(false);
    setAcceptDrops(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground, true);
    setFocusPolicy(Qt::NoFocus);
}

void HVNotesPathControl::setPopUpButton(QComboBox* popUp)
{
    if (m_popUp == popUp)
        return;
    // No longer filtered, the old pop-up must repaint to get its own title back.
    if (m_popUp) {
        m_popUp->removeEventFilter(this);
        m_popUp->update();
    }
    m_popUp = popUp;
    if (!m_popUp) {
        hide();
        return;
    }
    setParent(m_popUp);
    m_popUp->installEventFilter(this);
    placeOverPopUp();
    // setParent hides a widget, so it has to be shown again.
    show();
    m_popUp->update();
}

QStringList HVNotesPathControl::namesOf(HVTimingSetOrTiming* record) const
{
    // A timing shows its own task's path: it needs none of its timing sets read.
    if (auto* timing = dynamic_cast<HVCDTiming*>(record)) {
        const HVCDTask* task = timing->task();
        return task && !task->isDeleted() ? task->getTaskNameComponents() : QStringList();
    }
    return HVPathControl::namesOf(record);
}

void HVNotesPathControl::mousePressEvent(QMouseEvent* event)
{
    if (!m_popUp || !m_popUp->isEnabled() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_popUp->showPopup();
}

void HVNotesPathControl::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
}

void HVNotesPathControl::dragMoveEvent(QDragMoveEvent* event)
{
    event->ignore();
}

void HVNotesPathControl::dropEvent(QDropEvent* event)
{
    event->ignore();
}

bool HVNotesPathControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_popUp)
        return HVPathControl::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        placeOverPopUp();
        break;
    case QEvent::Paint:
        // Returning true keeps the pop-up's own paintEvent from running, which would draw the
        // title under the path. The placement cases return false so that the pop-up still handles
        // those events itself.
        if (showsPath()) {
            paintPopUpWithoutTitle();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void HVNotesPathControl::placeOverPopUp()
{
    if (!m_popUp)
        return;
    QStyleOptionComboBox option;
    option.initFrom(m_popUp);
    option.editable = m_popUp->isEditable();
    option.frame = m_popUp->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect title =
        m_popUp->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_popUp);
    // If the style gives no valid rectangle for the title, the control covers the whole pop-up.
    setGeometry(title.isValid() ? title : m_popUp->rect());
    raise();
}

void HVNotesPathControl::paintPopUpWithoutTitle()
{
    // Only the complex control is drawn; a combo box's text is a separate label element, left out
    // here. Painting on the pop-up works because this runs during its paint event.
    QStylePainter painter(m_popUp);
    QStyleOptionComboBox option;
    option.initFrom(m_popUp);
    option.editable = m_popUp->isEditable();
    option.frame = m_popUp->hasFrame();
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
}
