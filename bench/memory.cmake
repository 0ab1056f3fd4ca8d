# What a store adds to a process's peak resident set, at launch and fully read: children of
# the program under /usr/bin/time -v, with and without the store (MemoryBench.cpp).
include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
hv_add_bench(bench_memory ${CMAKE_CURRENT_LIST_DIR}/MemoryBench.cpp LIBS hv_model_bench_store)
