/*
 * Handles to one object share an anchor, made for the first handle and filed in the object's
 * context; reading through it gives null once the object is gone or has no context.
 */
#include "platform/objectgraph/WeakObjectHandle.h"

#include "platform/objectgraph/ObjectGraphPrivate.h"

WeakObjectHandleBase::WeakObjectHandleBase(ManagedObject* object)
{
    // An object without a context (reset, or its context gone) is no object to hold.
    if (!object || !object->m_context)
        return;
    // Looking up an unheld object files an empty pointer, which is filled next.
    auto& anchor = object->m_context->anchors[object];
    if (!anchor) {
        anchor = std::make_shared<ManagedObject::Anchor>();
        anchor->object.store(object);
        object->m_hasAnchor = true;
    }
    m_anchor = anchor;
}

ManagedObject* WeakObjectHandleBase::getObject() const
{
    if (!m_anchor)
        return nullptr;
    ManagedObject* o = m_anchor->object.load();
    if (!o || !o->m_context || o->m_state == ManagedObject::State::Gone ||
        o->m_state == ManagedObject::State::Invalid)
        return nullptr;
    return o;
}
