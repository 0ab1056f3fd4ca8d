# The line chart display and the chart image export on the model's benchmark store:
# request to painted frame with a 30-day average, a redraw after a settings change, and the
# exports of the zoomed all-time daily bar chart and of a year's; offscreen.
if(TARGET hv_charts)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_charts_line ${CMAKE_CURRENT_LIST_DIR}/ChartsLineBench.cpp
               LIBS hv_charts hv_app hv_model_bench_store hv_bench_support Qt6::Widgets)
endif()
