# The pie chart display on the model's benchmark store: a refetch and a relabel to the
# painted pie, painting 900 slices with the legend, a hover hit test and a scroll step;
# offscreen.
if(TARGET hv_charts)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_charts_pie ${CMAKE_CURRENT_LIST_DIR}/ChartsPieBench.cpp
               LIBS hv_charts hv_app hv_model_bench_store hv_bench_support Qt6::Widgets)
endif()
