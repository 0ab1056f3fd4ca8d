# The two entry points of the README. Both install what is missing first.
#   make run   - set up, build the application and start it
#   make test  - set up, build everything with sanitizers and run all tests
#   make test-stress - the real-X tests 20 times under a CPU load of twice the cores
#   make bench - build the benchmarks (Release) and run them pinned to two cores
.PHONY: run test test-stress build bench setup clean tsan-contexts fuzz-hour

JOBS ?= $(shell nproc)
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR ?= $(HOME)/.cache/ccache
# Paths below the checkout are hashed relative to it, so a fresh clone (or a second work
# tree) of the same sources hits what another one compiled.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_MAXSIZE ?= 25G
# The cache keeps the hash of each file it has read (by inode and time): a compile on a
# precompiled header (130 to 230 MB) would otherwise hash the whole header again, each time.
export CCACHE_INODECACHE ?= true

setup:
	@bash scripts/setup.sh

build/run/build.ninja: | setup
	cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHV_BUILD_TESTS=OFF

build: setup build/run/build.ninja
	cmake --build build/run -j $(JOBS) --target horavant

# The application needs a display: without one, say so at once (before any build).
run:
	$(if $(strip $(DISPLAY)$(QT_QPA_PLATFORM)),,$(error Horavant needs a display, and none is set (DISPLAY is empty)))
	@$(MAKE) --no-print-directory build
	./build/run/src/app/horavant

# The test tree is built with clang: its sanitized debug build takes a third of GCC's CPU
# time (docs/design/build-and-tests.md). A tree configured with another compiler is made anew.
ifneq ($(filter test test-stress,$(MAKECMDGOALS)),)
ifneq ($(wildcard build/test/CMakeCache.txt),)
ifeq ($(shell grep -c '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' build/test/CMakeCache.txt),0)
$(shell rm -rf build/test)
endif
endif
endif

build/test/build.ninja: | setup
	CC=clang CXX=clang++ cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHV_DEBUG_INFO=lines -DHV_SANITIZE=ON -DHV_BUILD_TESTS=ON -DHV_BENCH_COMPILE_ONLY=ON

# strict_string_checks is left out: system libraries the real-X tests load (xkbcommon-x11,
# libdbus) hand counted, unterminated buffers to strndup, which it reports as overflows.
test: setup build/test/build.ninja
	bash scripts/check-layers.sh
	bash scripts/check-duplicate-names.sh
	cmake --build build/test -j $(JOBS)
	bash scripts/check-duplicate-names.sh build/test
	cd build/test && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

# The real-X tests (ctest label realx) STRESS_ROUNDS times in a row under a CPU load of twice
# the cores, ctest -j $(nproc) (scripts/stress-real-x.sh); every round must pass. Builds the
# test tree first, as make test does. `taskset -c 4-7 make test-stress` runs it on four cores.
STRESS_ROUNDS ?= 20
test-stress: setup build/test/build.ninja
	cmake --build build/test -j $(JOBS)
	QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  bash scripts/stress-real-x.sh build/test $(STRESS_ROUNDS)

# Builds the benchmarks and runs them pinned to BENCH_CPUS (default two cores: 0,1; empty
# runs them unpinned); the output is kept in build/bench/bench-results.txt.
BENCH_CPUS ?= 0,1
bench: setup
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHV_BUILD_TESTS=OFF -DHV_BUILD_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	bash scripts/run-benchmarks.sh build/bench "$(BENCH_CPUS)"

# The object store's thread tests, built with ThreadSanitizer in a tree of their own and run
# RUNS times pinned to two cores (TSAN_CPUS). Not part of make test: Qt itself is not built
# for TSan, so this is a tool for hunting races in our own code.
RUNS ?= 50
TSAN_FILTER ?= ContextsTest.*:ObjectsDidChangeTest.*:StoreSnapshotTest.*
TSAN_CPUS ?= 0,1
tsan-contexts: setup
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHV_TSAN=ON -DHV_BUILD_TESTS=ON -DHV_BUILD_BENCH=OFF
	cmake --build build/tsan -j $(JOBS) --target test_objectgraph
	QT_NO_GLIB=1 bash scripts/repeat-tests.sh build/tsan/tests/platform/objectgraph/test_objectgraph '$(TSAN_FILTER)' $(RUNS) "$(TSAN_CPUS)"

# The XML import's fuzz targets (the check, the reader of each version) under libFuzzer for
# an hour each (FUZZ_SECONDS); crashes stay in build/fuzz. The test build replays their
# corpora (tests/exchange/fuzz/corpus) in every make test.
FUZZ_SECONDS ?= 3600
fuzz-hour: setup
	bash scripts/fuzz.sh $(FUZZ_SECONDS) build/fuzz

clean:
	rm -rf build
