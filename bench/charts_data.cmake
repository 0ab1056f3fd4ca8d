# The charts' data computations and the hand-over of their results on the model's
# benchmark store.
if(TARGET hv_charts_data)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_charts_data ${CMAKE_CURRENT_LIST_DIR}/ChartsDataBench.cpp LIBS hv_charts_data hv_model_bench_store)
endif()
