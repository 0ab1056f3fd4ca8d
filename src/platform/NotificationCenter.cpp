#include "platform/NotificationCenter.h"

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

int NotificationCenter::addObserver(QObject* owner, const QString& name, const void* object, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    const int id = m_nextId++;
    m_entries.push_back(Entry{id, QPointer<QObject>(owner), owner != nullptr, name, object,
                              std::make_shared<Handler>(std::move(handler))});
    return id;
}

void NotificationCenter::removeObserver(int id)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
}

void NotificationCenter::removeObserver(QObject* owner, const QString& name)
{
    QMutexLocker lock(&m_mutex);
    std::erase_if(m_entries, [&](const Entry& e) {
        return e.hadOwner && e.owner.data() == owner && (name.isEmpty() || e.name == name);
    });
}

void NotificationCenter::post(const QString& name, const void* object, const QVariantMap& userInfo)
{
    // Handlers run outside the lock: they may add or remove observers or post again.
    std::vector<std::pair<int, std::shared_ptr<Handler>>> targets;
    {
        QMutexLocker lock(&m_mutex);
        // Observers whose owner is gone detach here.
        std::erase_if(m_entries, [](const Entry& e) { return e.hadOwner && e.owner.isNull(); });
        for (const Entry& e : m_entries) {
            if (!e.name.isEmpty() && e.name != name)
                continue;
            if (e.object && e.object != object)
                continue;
            targets.emplace_back(e.id, e.handler);
        }
    }
    const Notification note{name, object, userInfo};
    for (auto& [entryId, handler] : targets) {
        const auto id = entryId; // clang 14 cannot capture a structured binding in a lambda
        {
            // An observer removed by an earlier handler of this post is not called.
            QMutexLocker lock(&m_mutex);
            const bool alive = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
                return e.id == id && (!e.hadOwner || !e.owner.isNull());
            });
            if (!alive)
                continue;
        }
        (*handler)(note);
    }
}
