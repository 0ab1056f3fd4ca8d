# The task tree's clicks, painting and disclosure on the model's benchmark store, offscreen.
if(TARGET hv_mainwindow)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_tasktree ${CMAKE_CURRENT_LIST_DIR}/TaskTreeBench.cpp
               LIBS hv_mainwindow hv_model_bench_store hv_bench_support Qt6::Widgets)
endif()
