# The preferences window on the benchmark store's application delegate, offscreen.
if(TARGET hv_preferences AND TARGET hv_exchange)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_preferences ${CMAKE_CURRENT_LIST_DIR}/PreferencesBench.cpp
               LIBS hv_preferences hv_exchange hv_app hv_model_bench_store hv_bench_support Qt6::Widgets)
endif()
