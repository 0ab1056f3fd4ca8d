# The menu-bar panel's extras on the model's benchmark store, offscreen: the total-time
# fields' live update and reloads, the seconds counter's tick, the additional-timers
# panel's sizing and placing.
if(TARGET hv_menubar)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_panel_extras ${CMAKE_CURRENT_LIST_DIR}/PanelExtrasBench.cpp
               LIBS hv_menubar hv_model_bench_store hv_bench_support Qt6::Widgets)
endif()
