# The task tree rows' background: recipe look-up and painting rows into an image.
if(TARGET hv_mainwindow)
  hv_add_bench(bench_rowdrawing ${CMAKE_CURRENT_LIST_DIR}/RowDrawingBench.cpp LIBS hv_mainwindow)
  target_sources(bench_rowdrawing PRIVATE ${CMAKE_CURRENT_LIST_DIR}/CountedAllocations.cpp)
endif()
