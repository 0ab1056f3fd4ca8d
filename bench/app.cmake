# The application shell's save path (analysis, save, refresh pass) on the model's benchmark store.
include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
hv_add_bench(bench_app_save ${CMAKE_CURRENT_LIST_DIR}/AppSaveBench.cpp LIBS hv_model_bench_store hv_app)
target_include_directories(bench_app_save PRIVATE ${PROJECT_SOURCE_DIR}/tests/app)
# The launch to an idle event loop on a copy of the same store, one process per start.
hv_add_bench(bench_app_launch ${CMAKE_CURRENT_LIST_DIR}/AppLaunchBench.cpp LIBS hv_model_bench_store hv_app)
target_include_directories(bench_app_launch PRIVATE ${PROJECT_SOURCE_DIR}/tests/app)
