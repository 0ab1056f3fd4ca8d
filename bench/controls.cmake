# The shared table view with 1,000 demo rows, offscreen.
if(TARGET hv_controls)
  hv_add_bench(bench_controls ${CMAKE_CURRENT_LIST_DIR}/RowTableViewBench.cpp LIBS hv_controls hv_bench_support Qt6::Widgets)
endif()
