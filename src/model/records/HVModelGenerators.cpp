/*
 * Hands out fresh identities and random 32-bit numbers, from an installed generator if there is
 * one, else from Qt. The two generators are process-wide and share one mutex, which readers and
 * setters both take.
 */
#include "model/records/HVModelGenerators.h"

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
        // QMutex is not recursive and would deadlock.
        QMutexLocker lock(&s_mutex);
        if (s_uuids)
            return s_uuids();
    }
    // Written straight from the bytes: the same text as the upper-cased "WithoutBraces" form,
    // without the two strings between (a fresh identity is made for every imported timing).
    const QByteArray bytes = QUuid::createUuid().toRfc4122();
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString text(36, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = u'-';
        // Unsigned, so that the shift yields 0 to 15: byte 0xA7 gives the digits A and 7.
        const auto b = static_cast<unsigned char>(bytes.at(i));
        *out++ = kDigits[b >> 4];
        *out++ = kDigits[b & 0x0F];
    }
    return text;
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
    // Empties both slots instead of bringing back earlier generators, so scopes do not nest.
    setUUIDGenerator({});
    setRandomGenerator({});
}
