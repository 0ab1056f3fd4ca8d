/*
 * Runs a popover that shows a task's name, a middle part supplied by the caller and editable
 * notes. The content object supplies the texts and takes the edited notes back, while this class
 * handles layout, size and closing. Showing follows a fixed order: setup() fills the fields and
 * sets the notes' height, the content is measured, the popover is presented, and the size is
 * checked again. While it is shown, changes in the layout, the notes' height or the task's name
 * lead to resize(), and the disappearance of the shown object closes it.
 */
#include "popovers/info/HVNotesPopover.h"

#include "app/store/AppNotifications.h"
#include "controls/popover/ArrowPopoverController.h"
#include "platform/NotificationCenter.h"
#include "platform/objectgraph/ObjectsDidChange.h"
#include "popovers/info/HVPopoverView.h"
#include "popovers/info/NotesPopoverContent.h"
#include "popovers/notes/HVPopoverTaskNameTextField.h"

#include <QGridLayout>
#include <QLabel>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

HVNotesPopover::HVNotesPopover(NotesPopoverContent& controller, HVPopoverNotesTextView::Kind notesKind,
                               QWidget* middle, QObject* parent)
    : QObject(parent), m_controller(controller), m_popover(new ArrowPopoverController(this))
{
    m_view = new HVPopoverView;
    m_view->setCloseHook([this] { close(); });
    // A fixed light look, whatever the desktop's theme.
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xf6, 0xf6, 0xf6));
    light.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    light.setColor(QPalette::Text, QColor(0x33, 0x33, 0x33));
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::Button, QColor(0xee, 0xee, 0xee));
    light.setColor(QPalette::ButtonText, QColor(0x33, 0x33, 0x33));
    // A disabled control looks disabled (the colours above are set for every state).
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        light.setColor(QPalette::Disabled, role, kDisabledText);
    light.setColor(QPalette::Disabled, QPalette::Button, QColor(0xf2, 0xf2, 0xf2));
    m_view->setPalette(light);
    m_view->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(16, 12, 16, 8);
    layout->setSpacing(6);
    m_taskName = new HVPopoverTaskNameTextField(m_view);
    layout->addWidget(m_taskName);
    // The middle part becomes a child of the view, which deletes it from then on; the caller must
    // not delete it after the view is gone.
    middle->setParent(m_view);
    layout->addWidget(middle);
    m_notes = new HVPopoverNotesTextView(notesKind, m_view);
    m_notes->setFixedHeight(int(HVPopoverNotesTextView::kMinimumHeight));
    layout->addWidget(m_notes);
    m_notes->setEscapeHook([this] { close(); });
    // Edited notes reach the content object when an edit ends, not with each keystroke.
    connect(m_notes, &HVPopoverNotesTextView::editingEnded, this,
            [this] { m_controller.notesEditingEnded(m_notes->string()); });
    // The height is taken over even while hidden, but the popover itself is resized only when it
    // is on screen.
    connect(m_notes, &HVPopoverNotesTextView::heightChanged, this, [this](double height) {
        setNotesHeight(height);
        if (isShown())
            resize();
    });

    m_popover->setContentViewController(m_view);
    // Lets eventFilter() see the view's layout requests.
    m_view->installEventFilter(this);
    m_popover->setTakesFocus(true);
    m_popover->setDelegate(this);
    m_popover->setColor(QColor(0xf6, 0xf6, 0xf6));
    NotificationCenter::defaultCenter().addObserver(this, AppNotifications::HVTaskNameDidChange, nullptr,
                                                    [this](const Notification&) { reloadTaskTextField(); });
    NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(kObjectsDidChangeNotification), nullptr,
                                                    [this](const Notification&) { objectsDidChange(); });
}

HVNotesPopover::~HVNotesPopover()
{
    // The observers' callbacks capture this object, so they must be gone before it is.
    NotificationCenter::defaultCenter().removeObserver(this);
    // The popover is a child deleted later, by the QObject base, and must not call a delegate that
    // is already destroyed.
    m_popover->setDelegate(nullptr);
}

bool HVNotesPopover::isShown() const
{
    return m_popover->popoverIsVisible();
}

void HVNotesPopover::close()
{
    // Ends the edit while the popover is still up, so that the notes are handed over before it
    // goes.
    m_notes->endEditing();
    m_popover->forceClosePopover();
}

QRectF HVNotesPopover::finiteOrZero(const QRectF& rect)
{
    // A single NaN or infinite value discards the whole rectangle: (5, NaN, 20, 10) becomes an
    // empty one at the origin.
    const bool finite = std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
                        && std::isfinite(rect.height());
    return finite ? rect : QRectF();
}

QSize HVNotesPopover::contentSize() const
{
    // Applies pending layout changes first, since the height hint would otherwise be that of the
    // earlier content. The width is fixed, so only the height follows the content.
    m_view->layout()->activate();
    return QSize(kContentWidth, m_view->layout()->sizeHint().height());
}

void HVNotesPopover::setNotesHeight(double height)
{
    // The popover stays on the screen: beyond that the notes scroll.
    const QScreen* screen = m_view->screen() ? m_view->screen() : QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().height() : 800;
    // What the content needs besides the notes: if the layout asks for 260 with the notes at 60,
    // the rest takes 200. On a screen with 800 available, the notes may then grow to 600 less
    // kScreenMargin.
    const int others = m_view->layout()->sizeHint().height() - m_notes->height();
    // On a very low screen the minimum height wins, even if the popover then exceeds the limit.
    const int cap = std::max(int(HVPopoverNotesTextView::kMinimumHeight), available - kScreenMargin - others);
    const bool capped = height > cap;
    // The scroll bar is allowed only when the text is cut off by the cap; below it everything fits
    // and a bar would just take width.
    m_notes->setVerticalScrollBarPolicy(capped ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_notes->setFixedHeight(capped ? cap : int(height));
}

void HVNotesPopover::resize()
{
    const QSizeF wanted(contentSize());
    // Setting a size can itself cause layout requests, so an unchanged size is left alone.
    if (wanted != m_popover->contentSize())
        m_popover->setContentSize(wanted);
}

void HVNotesPopover::showRelativeToRect(const QRectF& rect, QWidget* view)
{
    if (m_controller.shownObjectIsGone())
        return;
    if (isShown())
        close(); // shown again: it moves
    // Filling the fields must come before measuring, as the names and the notes decide the height.
    setup();
    m_view->setTableView(view);
    m_popover->setContentSize(QSizeF(contentSize()));
    m_popover->presentPopoverFromRect(finiteOrZero(rect), view, ArrowPopover::ArrowLeft, true);
    // Shown, its widgets are polished in the window's style and fonts: what they need now
    // may be more than the hidden layout asked for (the window would cut the content).
    if (isShown())
        resize();
}

bool HVNotesPopover::eventFilter(QObject* watched, QEvent* event)
{
    // The content asks for another size while shown (a field grew, a font changed): the
    // popover follows on the next turn, once every pending change is in.
    if (watched == m_view && event->type() == QEvent::LayoutRequest && isShown() && !m_resizePending) {
        // Several requests in one turn lead to a single resize: the flag blocks further timers
        // until this one has run.
        m_resizePending = true;
        // With this object as its context, the timer is dropped if the popover is destroyed first.
        QTimer::singleShot(0, this, [this] {
            m_resizePending = false;
            // The popover may have closed between the request and this turn.
            if (isShown())
                resize();
        });
    }
    // The request is only observed; the view still handles it as usual.
    return QObject::eventFilter(watched, event);
}

void HVNotesPopover::setup()
{
    m_taskName->setComponents(m_controller.pathComponents());
    // An edit under way keeps its text (a rename while typing must not take it away).
    if (!m_notes->isEditing())
        m_notes->setString(m_controller.notesText(), m_controller.notesHaveTimeTags());
    m_notes->setReadOnly(!m_controller.notesEditable());
    // Measured after the text is set, so that the height fits the notes now shown; during an edit
    // it fits the text being typed.
    setNotesHeight(m_notes->computeMinimumSize());
    m_headerHeight = m_taskName->realHeight() + kHeaderExtra;
    m_taskName->update();
    m_controller.updateView();
}

void HVNotesPopover::reloadTaskTextField()
{
    // A hidden popover needs no refresh, because showing it runs setup() anyway. For an object
    // that is gone there is nothing left to read.
    if (!isShown() || m_controller.shownObjectIsGone())
        return;
    setup();
    resize();
}

void HVNotesPopover::objectsDidChange()
{
    // Contexts of other threads post on their own threads: only the main context's news count.
    if (QThread::currentThread() != thread())
        return;
    // Closing also ends an edit, so the content object must be able to take notes for an object
    // that is already gone.
    if (isShown() && m_controller.shownObjectIsGone())
        close();
}

void HVNotesPopover::makeNotesFirstResponder()
{
    if (!isShown())
        return;
    // The window is activated first, as a widget receives keys only in the active window.
    if (QWidget* window = m_notes->window())
        window->activateWindow();
    m_notes->setFocus(Qt::OtherFocusReason);
}

void HVNotesPopover::notesKeyDownEvent(QKeyEvent* event)
{
    // Hands a key press received elsewhere to the notes; a null event is ignored.
    if (event)
        m_notes->keyDown(event);
}

void HVNotesPopover::popoverDidClose(ArrowPopoverController*)
{
    // The popover can also close without close(), so the edit is ended here too, before the
    // content object hears of the closing and may let go of what it showed.
    m_notes->endEditing();
    m_controller.popoverDidClose();
}

QLabel* HVNotesPopover::smallLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(11);
    label->setFont(font);
    return label;
}

QGridLayout* HVNotesPopover::fieldsGrid(QWidget* middle)
{
    // Constructed on the widget, the grid becomes its layout, which is what lets addFieldRow()
    // find the parent for its labels.
    auto* grid = new QGridLayout(middle);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    return grid;
}

QColor HVNotesPopover::captionColour(bool active)
{
    return active ? QColor::fromRgbF(0.564706, 0.564706, 0.564706) : QColor::fromRgbF(0.74, 0.74, 0.74);
}

// Adds a caption in column 0 and an empty value label beside it, spanning valueColumns columns.
// The value label comes back through the reference for the caller to fill, the caption as the
// result, so that its colour can be changed later. row moves on by one: a call with row 2 fills
// row 2 and leaves 3 for the next.
QLabel* HVNotesPopover::addFieldRow(QGridLayout* grid, int& row, const QString& caption, QLabel*& value,
                                    int valueColumns)
{
    // The grid must already be installed on a widget; both labels become children of that widget
    // and are deleted with it.
    QWidget* parent = grid->parentWidget();
    QLabel* label = smallLabel(caption, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label->palette();
    // QLabel draws its text in the WindowText colour, so changing that role in the label's own
    // palette leaves the value label as it is.
    palette.setColor(QPalette::WindowText, captionColour(true));
    label->setPalette(palette);
    value = smallLabel(QString(), parent);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1, 1, valueColumns);
    ++row;
    return label;
}
