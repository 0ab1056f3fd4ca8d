# Bulk saves of the model (import-sized batches) beside raw SQLite writing the same rows.
include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
hv_add_bench(bench_model_bulk_save ${CMAKE_CURRENT_LIST_DIR}/ModelBulkSaveBench.cpp LIBS hv_model_bench_store)
