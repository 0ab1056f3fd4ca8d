// Every heap allocation of the benchmark program, counted: a benchmark that links
// CountedAllocations.cpp (it replaces the global operator new) reads the count before and
// after the work it measures.
#pragma once

namespace BenchSupport {

long allocationsSoFar();

} // namespace BenchSupport
