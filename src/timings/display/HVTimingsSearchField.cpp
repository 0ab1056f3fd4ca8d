#include "timings/display/HVTimingsSearchField.h"

#include "app/interfaces/MainWindowNotifications.h"
#include "platform/NotificationCenter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionFrame>

namespace {

// The field's style while its clear button is set up: the application's own style (another
// instance of it) answering a null icon for the clear button, which the field gives its
// icon later.
class ClearIconLaterStyle final : public QProxyStyle
{
public:
    ClearIconLaterStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_LineEditClearButton)
            return QIcon();
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

HVTimingsSearchField::HVTimingsSearchField(QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(tr("Search notes"));
    setAccessibleName(tr("Search notes"));
    {
        const QList<QAction*> before = findChildren<QAction*>(Qt::FindDirectChildrenOnly);
        ClearIconLaterStyle setUp;
        setStyle(&setUp);
        setClearButtonEnabled(true);
        setStyle(nullptr);
        for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
            if (!before.contains(action))
                m_clearAction = action;
    }
    // Before any paint: the field's own handler has just started the button's fade-in.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            giveClearButtonItsIcon();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == this && old != this)
            setPreviousFocus(old);
    });
}

void HVTimingsSearchField::giveClearButtonItsIcon()
{
    if (m_clearIconGiven || !m_clearAction)
        return;
    m_clearIconGiven = true;
    // What the field asks of its style when it makes the button.
    QStyleOptionFrame option;
    initStyleOption(&option);
    m_clearAction->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton, &option, this));
}

QIcon HVTimingsSearchField::clearButtonIcon() const
{
    return m_clearAction ? m_clearAction->icon() : QIcon();
}

void HVTimingsSearchField::setPreviousFocus(QWidget* widget)
{
    // The focus never goes back into a note: its editing ended when it lost the focus.
    if (!widget || widget == this || widget->inherits("HVTimingNoteTextView"))
        return;
    m_previous = widget;
}

void HVTimingsSearchField::returnFocus()
{
    if (m_previous)
        m_previous->setFocus(Qt::OtherFocusReason);
    else
        NotificationCenter::defaultCenter().post(MainWindowNotifications::MakeDataDisplayFirstResponder, this);
}

bool HVTimingsSearchField::event(QEvent* event)
{
    // Tab would move the focus along the chain: it returns it instead. Shift+Tab walks the
    // chain backwards as everywhere else, so Tab from the keyboard never ends in a loop here.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) {
            returnFocus();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void HVTimingsSearchField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        returnFocus();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (QWidget* previous = m_previous) {
            previous->setFocus(Qt::OtherFocusReason);
            QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
            QApplication::sendEvent(previous, &copy);
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}
