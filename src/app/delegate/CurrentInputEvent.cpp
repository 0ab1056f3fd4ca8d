#include "app/delegate/CurrentInputEvent.h"

#include <QCoreApplication>
#include <QInputEvent>
#include <QMouseEvent>

namespace {

CurrentInputEvent::Record& stored()
{
    static CurrentInputEvent::Record record;
    return record;
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    // Key releases are left out: letting go of a modifier right after a click is not a
    // new decision.
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

CurrentInputEvent::Record CurrentInputEvent::current()
{
    return stored();
}

void CurrentInputEvent::set(const Record& record)
{
    stored() = record;
}

CurrentInputEvent::CurrentInputEvent(QCoreApplication* app) : m_app(app)
{
    if (m_app)
        m_app->installEventFilter(this);
}

CurrentInputEvent::~CurrentInputEvent()
{
    if (m_app)
        m_app->removeEventFilter(this);
}

bool CurrentInputEvent::eventFilter(QObject* watched, QEvent* event)
{
    // An event travels up the parents of its receiver: it is recorded on its first delivery
    // (a window's), and the record stays the same for the others.
    if (isInput(event->type())) {
        auto* input = static_cast<QInputEvent*>(event);
        Record record;
        record.type = event->type();
        record.modifiers = input->modifiers();
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::Wheel)
            record.button = static_cast<QMouseEvent*>(event)->button();
        set(record);
    }
    return QObject::eventFilter(watched, event);
}
