/*
 * Supplies the model's new uuids and random numbers from replaceable sources: an installed
 * generator answers first, otherwise Qt does. One mutex guards both generators.
 */
#include "model/HVModelGenerators.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QUuid>

namespace {
QMutex s_mutex;
HVModelGenerators::UUIDGenerator s_uuids;
HVModelGenerators::RandomGenerator s_random;
} // namespace

QString HVModelGenerators::newUUID()
{
    {
        // The generator runs with the mutex held, so it must not call back into these functions:
        // the mutex is not recursive and would deadlock.
        QMutexLocker lock(&s_mutex);
        if (s_uuids)
            return s_uuids();
    }
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

quint32 HVModelGenerators::randomUInt32()
{
    {
        QMutexLocker lock(&s_mutex);
        if (s_random)
            return s_random();
    }
    return QRandomGenerator::global()->generate();
}

void HVModelGenerators::setUUIDGenerator(UUIDGenerator generator)
{
    QMutexLocker lock(&s_mutex);
    s_uuids = std::move(generator);
}

void HVModelGenerators::setRandomGenerator(RandomGenerator generator)
{
    QMutexLocker lock(&s_mutex);
    s_random = std::move(generator);
}

HVModelGenerators::ScopedGenerators::ScopedGenerators(UUIDGenerator uuids, RandomGenerator random)
{
    setUUIDGenerator(std::move(uuids));
    setRandomGenerator(std::move(random));
}

HVModelGenerators::ScopedGenerators::~ScopedGenerators()
{
    // Clears both generators rather than restoring earlier ones, so the end of a nested scope also
    // ends the outer one's.
    setUUIDGenerator({});
    setRandomGenerator({});
}
