# The chart engine: layout, painting, zoom, hit tests and the pie on synthetic data.
if(TARGET hv_charts_engine)
  hv_add_bench(bench_charts_engine ${CMAKE_CURRENT_LIST_DIR}/ChartsEngineBench.cpp LIBS hv_charts_engine)
endif()
