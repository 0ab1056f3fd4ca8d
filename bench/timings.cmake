# The timings table on the model's benchmark store, offscreen.
if(TARGET hv_timings AND TARGET hv_mainwindow)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_timings ${CMAKE_CURRENT_LIST_DIR}/TimingsBench.cpp
               LIBS hv_timings hv_mainwindow hv_model_bench_store hv_bench_support Qt6::Widgets)
endif()
