# The menu-bar panel's task table on the model's benchmark store, offscreen: the first load,
# a tick with three running timers, one row repainted, the row and highlight recipes.
if(TARGET hv_menubar)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_menubar_panel_table ${CMAKE_CURRENT_LIST_DIR}/MenuBarPanelTableBench.cpp
               LIBS hv_menubar hv_model_bench_store hv_bench_support Qt6::Widgets)
endif()
