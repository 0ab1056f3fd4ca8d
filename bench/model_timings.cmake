# Starting and stopping timers and the period totals on the model's benchmark store.
include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
hv_add_bench(bench_model_timings ${CMAKE_CURRENT_LIST_DIR}/ModelTimingsBench.cpp LIBS hv_model_bench_store)
