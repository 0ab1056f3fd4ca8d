# The menu-bar panel on the model's benchmark store, offscreen: opening, a search keystroke,
# a live resize step.
if(TARGET hv_menubar)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_menubar_panel ${CMAKE_CURRENT_LIST_DIR}/MenuBarPanelBench.cpp
               LIBS hv_menubar hv_model_bench_store hv_bench_support Qt6::Widgets)
endif()
