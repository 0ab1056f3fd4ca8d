# Recording a hot key, the sync pane and the sync indicator, offscreen (the X probe needs
# $DISPLAY: run under Xvfb).
if(TARGET hv_preferences)
  hv_add_bench(bench_preferences_sync ${CMAKE_CURRENT_LIST_DIR}/PreferencesSyncBench.cpp
               LIBS hv_preferences hv_app Qt6::Widgets)
  target_sources(bench_preferences_sync PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CountedAllocations.cpp)
endif()
