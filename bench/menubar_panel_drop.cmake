# Drag and drop in the menu-bar panel on the model's benchmark store, offscreen: one validation
# at a pointer move, and a drop between rows with its save and the panel's reload.
if(TARGET hv_menubar)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_menubar_panel_drop ${CMAKE_CURRENT_LIST_DIR}/MenuBarPanelDropBench.cpp
               LIBS hv_menubar hv_model_bench_store hv_bench_support Qt6::Widgets)
endif()
