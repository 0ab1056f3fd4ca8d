# The date picker on the model's benchmark store: the refetch, the snapshot taken up by the
# month list, the rows painted and scrolled, the day look-up; offscreen.
if(TARGET hv_datepicker)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_datepicker ${CMAKE_CURRENT_LIST_DIR}/DatePickerBench.cpp
               LIBS hv_datepicker hv_model_bench_store hv_bench_support Qt6::Widgets)
  target_include_directories(bench_datepicker PRIVATE ${PROJECT_SOURCE_DIR}/tests/app)
endif()
