# The bar chart display on the model's benchmark store: request to painted frame, the
# labels, the hover's content, a highlight change and a settings-bar frame; offscreen.
if(TARGET hv_charts)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_charts_bar ${CMAKE_CURRENT_LIST_DIR}/ChartsBarBench.cpp
               LIBS hv_charts hv_app hv_model_bench_store hv_bench_support Qt6::Widgets)
endif()
