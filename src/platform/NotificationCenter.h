// Named notifications with an optional object and user info, delivered synchronously on
// the posting thread to every matching observer, in the order they were added.
//
// Notification is the plain data an observer is handed and stays with the center.
#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

struct Notification
{
    QString name;
    const void* object = nullptr;
    QVariantMap userInfo;
};

class NotificationCenter
{
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The application's one centre.
    static NotificationCenter& defaultCenter();

    // Observes `name` (empty: every name) posted with `object` (nullptr: any object).
    // The observer detaches by itself when `owner` is destroyed. Returns an id for
    // removeObserver(id).
    int addObserver(QObject* owner, const QString& name, const void* object, Handler handler);
    void removeObserver(int id);
    // Removes every observation of `owner` (optionally only those of `name`).
    void removeObserver(QObject* owner, const QString& name = QString());

    void post(const QString& name, const void* object = nullptr, const QVariantMap& userInfo = {});

private:
    struct Entry
    {
        int id;
        QPointer<QObject> owner;
        bool hadOwner;
        QString name;
        const void* object;
        std::shared_ptr<Handler> handler;
    };
    mutable QMutex m_mutex;
    std::vector<Entry> m_entries;
    int m_nextId = 1;
};
