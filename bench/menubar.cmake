# The status item once a second with a timer running, on the model's benchmark store.
if(TARGET hv_menubar)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_statusitem ${CMAKE_CURRENT_LIST_DIR}/StatusItemBench.cpp LIBS hv_model_bench_store hv_menubar)
  target_include_directories(bench_statusitem PRIVATE ${PROJECT_SOURCE_DIR}/tests/app)
endif()
