#include "app/delegate/SyncIndicatorState.h"

#include "app/interfaces/SyncStatusSource.h"

SyncIndicatorState::SyncIndicatorState(QObject* parent) : QObject(parent) {}

SyncIndicatorState::~SyncIndicatorState() = default;

SyncIndicatorState& SyncIndicatorState::shared()
{
    static SyncIndicatorState state;
    return state;
}

void SyncIndicatorState::setSyncStateTo(int state, bool animate)
{
    m_state = state;
    emit syncStateChanged(state, animate);
}

void SyncIndicatorState::follow(const SyncStatusSource& source)
{
    disconnect(m_begin);
    disconnect(m_end);
    // `this` as the receiver: a source signalling from a worker is queued to the main thread.
    m_begin = connect(&source, &SyncStatusSource::activityDidBegin, this, [this] { setSyncStateTo(1, true); });
    m_end = connect(&source, &SyncStatusSource::activityDidEnd, this, [this] { setSyncStateTo(0, true); });
}
