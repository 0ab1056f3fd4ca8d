# The totals of every task and moving a subtree on the model's benchmark store.
include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
hv_add_bench(bench_model_tasks ${CMAKE_CURRENT_LIST_DIR}/ModelTasksBench.cpp LIBS hv_model_bench_store)
