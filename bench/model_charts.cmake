# The chart-data queries and the menu-bar search on the model's benchmark store.
include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
hv_add_bench(bench_model_charts ${CMAKE_CURRENT_LIST_DIR}/ModelChartsBench.cpp LIBS hv_model_bench_store)
