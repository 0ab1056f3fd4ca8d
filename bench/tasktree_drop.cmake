# The task tree's drag and drop on the model's benchmark store, offscreen.
if(TARGET hv_mainwindow)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_tasktree_drop ${CMAKE_CURRENT_LIST_DIR}/TaskTreeDropBench.cpp
               LIBS hv_mainwindow hv_model_bench_store hv_bench_support Qt6::Widgets)
endif()
