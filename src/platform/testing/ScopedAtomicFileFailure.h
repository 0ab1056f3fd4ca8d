// Injects one failure into the next AtomicFile write that reaches a step, for a scope
// (tests). The injection is process-wide; the scope's end clears it whether it fired or not.
#pragma once

#include "platform/AtomicFile.h"

#include <cerrno>

class ScopedAtomicFileFailure
{
public:
    explicit ScopedAtomicFileFailure(AtomicFile::Step step, int writeCall = 1, int errorNumber = EIO)
    {
        AtomicFile::injectFailureForTesting(AtomicFile::InjectedFailure{step, writeCall, errorNumber});
    }
    ~ScopedAtomicFileFailure() { AtomicFile::injectFailureForTesting(std::nullopt); }
    ScopedAtomicFileFailure(const ScopedAtomicFileFailure&) = delete;
    ScopedAtomicFileFailure& operator=(const ScopedAtomicFileFailure&) = delete;

    // Whether the failure happened (a write reached the step).
    bool fired() const { return !AtomicFile::injectedFailurePending(); }
};
