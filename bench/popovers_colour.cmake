# The add-timing popover and the task colour picker on the model's benchmark store, offscreen.
if(TARGET hv_popovers AND TARGET hv_mainwindow)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_popovers_colour ${CMAKE_CURRENT_LIST_DIR}/PopoversColourBench.cpp
               LIBS hv_popovers hv_mainwindow hv_model_bench_store hv_bench_support Qt6::Widgets Qt6::Test)
endif()
