# The main window and its task tree on the model's benchmark store, offscreen.
if(TARGET hv_mainwindow)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_mainwindow ${CMAKE_CURRENT_LIST_DIR}/MainWindowBench.cpp
               LIBS hv_mainwindow hv_model_bench_store hv_bench_support Qt6::Widgets)
endif()
