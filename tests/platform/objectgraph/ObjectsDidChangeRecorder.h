// Records every objects-did-change report a context posts, for the object graph's tests.
#pragma once

#include "platform/NotificationCenter.h"
#include "platform/objectgraph/ManagedObjectContext.h"
#include "platform/objectgraph/ObjectsDidChange.h"

#include <vector>

class ObjectsDidChangeRecorder
{
public:
    explicit ObjectsDidChangeRecorder(ManagedObjectContext* c)
    {
        // Passing the context limits the observer to that context's posts, so reports of other
        // contexts do not get in.
        m_id = NotificationCenter::defaultCenter().addObserver(
            nullptr, QLatin1String(kObjectsDidChangeNotification), c,
            [this](const Notification& n) { posts.push_back(ObjectsDidChange::fromNotification(n)); });
    }
    // The callback holds this pointer, so it must be unregistered before the reports are
    // destroyed. A copy would carry the same id and unregister it early, hence no copying.
    ~ObjectsDidChangeRecorder() { NotificationCenter::defaultCenter().removeObserver(m_id); }
    ObjectsDidChangeRecorder(const ObjectsDidChangeRecorder&) = delete;
    ObjectsDidChangeRecorder& operator=(const ObjectsDidChangeRecorder&) = delete;
    // Whether `o` was reported updated since the last call.
    bool takeUpdated(ManagedObject* o)
    {
        bool found = false;
        for (const auto& p : posts)
            found = found || p.updated.contains(o);
        // Clears whole reports, so inserted and deleted objects not looked at yet are lost too.
        posts.clear();
        return found;
    }
    std::vector<ObjectsDidChange> posts;

private:
    int m_id = 0;
};
