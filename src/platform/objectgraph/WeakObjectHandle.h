// A reference to a managed object that notices deletion: get() is null once the object is
// deleted, its insertion undone, its context reset or destroyed. The context keeps one
// anchor per held object; handles share it. WeakObjectHandleBase is the untyped part the
// template builds on and stays with it. Main thread, or the thread of the object's context.
#pragma once

#include "platform/objectgraph/ManagedObject.h"

#include <memory>

class WeakObjectHandleBase
{
public:
    WeakObjectHandleBase() = default;
    explicit WeakObjectHandleBase(ManagedObject* object);
    ManagedObject* getObject() const;
    void reset() { m_anchor.reset(); }

private:
    std::shared_ptr<ManagedObject::Anchor> m_anchor;
};

template <class T = ManagedObject>
class WeakObjectHandle : public WeakObjectHandleBase
{
public:
    WeakObjectHandle() = default;
    WeakObjectHandle(T* object) : WeakObjectHandleBase(object) {}
    T* get() const { return static_cast<T*>(getObject()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
};
