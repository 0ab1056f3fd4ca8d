# The XML data format, its exports and the backups on the model's benchmark store.
include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
if(TARGET hv_exchange)
  hv_add_bench(bench_exchange ${CMAKE_CURRENT_LIST_DIR}/ExchangeBench.cpp LIBS hv_model_bench_store hv_exchange)
endif()
