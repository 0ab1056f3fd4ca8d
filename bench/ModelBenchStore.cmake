# The model's shared benchmark store (ModelBenchStore.h): model benchmarks include this
# file and link hv_model_bench_store.
if(NOT TARGET hv_model_bench_store)
  add_library(hv_model_bench_store STATIC ${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cpp)
  target_include_directories(hv_model_bench_store PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(hv_model_bench_store PUBLIC hv_model hv_platform_testing hv_bench_support benchmark::benchmark)
  target_compile_options(hv_model_bench_store PRIVATE ${HV_WARNINGS})
  if(HV_BENCH_COMPILE_ONLY)
    hv_check_syntax_only(hv_model_bench_store)
  endif()
endif()
