// The sync indicators' state, kept for the application (the menu-bar panel's and the main
// window's indicators read it): 0 nothing runs (indicators hidden), 1 a sync runs (shown,
// turning), any other value shown without a turn. setSyncStateTo stores the state and tells
// the indicators that are up, with the animate flag; a panel or window that comes up later
// applies the stored state without animation.
//
// The state follows a SyncStatusSource: an activity's beginning sets 1, its end 0, both
// animated. This program's only source is NoSyncEngine, which never begins an activity, so
// the state stays 0. One instance for the application (shared()); main thread only (a
// source's signals from another thread are handled here on the main thread).
#pragma once

#include <QMetaObject>
#include <QObject>

class SyncStatusSource;

class SyncIndicatorState : public QObject
{
    Q_OBJECT
public:
    explicit SyncIndicatorState(QObject* parent = nullptr);
    ~SyncIndicatorState() override;

    // The application's state.
    static SyncIndicatorState& shared();

    int syncIndicatorState() const { return m_state; }
    void setSyncStateTo(int state, bool animate);

    // Follows `source`'s activity from now on (the source must outlive this object or be
    // followed by another one; a second call replaces the first).
    void follow(const SyncStatusSource& source);

signals:
    // Emitted by every setSyncStateTo, also with the state already held (the indicators
    // ignore a state they have).
    void syncStateChanged(int state, bool animate);

private:
    int m_state = 0;
    QMetaObject::Connection m_begin;
    QMetaObject::Connection m_end;
};
