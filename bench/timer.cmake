# The timer controller's tick and toggle on the model's benchmark store.
include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
hv_add_bench(bench_timer ${CMAKE_CURRENT_LIST_DIR}/TimerBench.cpp LIBS hv_timer hv_model_bench_store)
