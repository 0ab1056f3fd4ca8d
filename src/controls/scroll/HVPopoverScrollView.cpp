/*
 * Limits a popover's scroll area to the screen's height and turns mouse presses into focus
 * actions. The limit is set at construction and again at each show. A press is first classified by
 * emptyAreaClick(), which has no side effects, then carried out through the hooks the owner has
 * set.
 */
#include "controls/scroll/HVPopoverScrollView.h"

#include "controls/scroll/HVPopoverScroller.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

HVPopoverScrollView::HVPopoverScrollView(QWidget* parent)
    : QScrollArea(parent), m_scroller(new HVPopoverScroller(this))
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_scroller->setBreadthOffset(1);
    capHeight();
}

bool HVPopoverScrollView::acceptsHeight(int height, std::optional<int> visibleScreenHeight)
{
    // With 1080 visible pixels, 1054 is accepted and 1055 refused.
    return visibleScreenHeight && height <= *visibleScreenHeight - kScreenMargin;
}

std::optional<int> HVPopoverScrollView::visibleScreenHeight()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry().height();
    return std::nullopt;
}

void HVPopoverScrollView::setFrame(const QRect& frame)
{
    // A refusal drops the whole rectangle, position and width included.
    if (acceptsHeight(frame.height(), visibleScreenHeight()))
        setGeometry(frame);
}

void HVPopoverScrollView::capHeight()
{
    // The lower bound of 0 avoids a negative maximum on a screen under 26 pixels high; without a
    // screen the previous maximum stays.
    if (const std::optional<int> visible = visibleScreenHeight())
        setMaximumHeight(std::max(0, *visible - kScreenMargin));
}

void HVPopoverScrollView::showEvent(QShowEvent* event)
{
    // Measured again because the primary screen may have changed since construction.
    capHeight();
    QScrollArea::showEvent(event);
}

HVPopoverScrollView::EmptyAreaClick HVPopoverScrollView::emptyAreaClick(bool hasDatePicker, bool calendarExpanded,
                                                                        bool arrowCursor)
{
    if (hasDatePicker && calendarExpanded)
        return EmptyAreaClick::CloseCalendar;
    if (!arrowCursor)
        return EmptyAreaClick::FocusNotes;
    return hasDatePicker ? EmptyAreaClick::EndEditing : EmptyAreaClick::Nothing;
}

void HVPopoverScrollView::mousePressEvent(QMouseEvent* event)
{
    // A set isExpanded hook stands for an attached date picker; testing it first matters, since
    // calling an empty std::function throws.
    const bool hasDatePicker = bool(m_datePicker.isExpanded);
    const bool expanded = hasDatePicker && m_datePicker.isExpanded();
    const QWidget* under = viewport()->childAt(viewport()->mapFrom(this, event->position().toPoint()));
    // Where no child lies under the pointer, the viewport's own cursor decides.
    const Qt::CursorShape shape = (under ? under : viewport())->cursor().shape();
    switch (emptyAreaClick(hasDatePicker, expanded, shape == Qt::ArrowCursor)) {
    case EmptyAreaClick::CloseCalendar:
        if (m_datePicker.unExpand)
            m_datePicker.unExpand();
        break;
    case EmptyAreaClick::EndEditing:
        if (QWidget* focus = window()->focusWidget())
            focus->clearFocus();
        break;
    case EmptyAreaClick::FocusNotes:
        if (m_notesFocus)
            m_notesFocus();
        break;
    case EmptyAreaClick::Nothing:
        break;
    }
    // The base class gets the press in every case, after the action.
    QScrollArea::mousePressEvent(event);
}
