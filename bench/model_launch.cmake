# What the launch reads on the model's benchmark store: the first screen's rows only,
# against everything, against raw SQLite stepping through the same rows.
include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
hv_add_bench(bench_model_launch ${CMAKE_CURRENT_LIST_DIR}/ModelLaunchBench.cpp LIBS hv_model_bench_store)
