// Where the model's fresh identities and random numbers come from. Tests install
// repeatable generators for a scope.
#pragma once

#include <QString>

#include <functional>

namespace HVModelGenerators {

// A fresh identity: 36 upper-case hexadecimal characters in groups 8-4-4-4-12.
QString newUUID();
// A uniformly distributed unsigned 32-bit number.
quint32 randomUInt32();

using UUIDGenerator = std::function<QString()>;
using RandomGenerator = std::function<quint32()>;
// Empty functions restore the system generators.
void setUUIDGenerator(UUIDGenerator generator);
void setRandomGenerator(RandomGenerator generator);

// Installs generators for the life of a scope.
class ScopedGenerators
{
public:
    ScopedGenerators(UUIDGenerator uuids, RandomGenerator random);
    ~ScopedGenerators();
    ScopedGenerators(const ScopedGenerators&) = delete;
    ScopedGenerators& operator=(const ScopedGenerators&) = delete;
};

} // namespace HVModelGenerators
