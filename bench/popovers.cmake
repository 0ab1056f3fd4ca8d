# The info popovers, the notes views and the add-note panel on the model's benchmark store,
# offscreen.
if(TARGET hv_popovers)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_popovers ${CMAKE_CURRENT_LIST_DIR}/PopoversBench.cpp
               LIBS hv_popovers hv_model_bench_store hv_bench_support Qt6::Widgets Qt6::Test)
endif()
