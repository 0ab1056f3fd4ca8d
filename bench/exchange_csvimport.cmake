# Importing a CSV file: validation, the import into the benchmark store, a token edit.
if(TARGET hv_exchange)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_csvimport ${CMAKE_CURRENT_LIST_DIR}/CsvImportBench.cpp
               LIBS hv_exchange hv_app hv_model_bench_store Qt6::Widgets)
endif()
