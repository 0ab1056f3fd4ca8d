# The CSV export of the timings and the XML import and restore on the model's benchmark
# store, offscreen.
include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
if(TARGET hv_exchange)
  hv_add_bench(bench_csv_export ${CMAKE_CURRENT_LIST_DIR}/CsvExportBench.cpp
               LIBS hv_exchange hv_model_bench_store hv_bench_support Qt6::Widgets)
  hv_add_bench(bench_xml_import ${CMAKE_CURRENT_LIST_DIR}/XmlImportBench.cpp
               LIBS hv_exchange hv_app hv_model_bench_store hv_bench_support Qt6::Widgets)
  # What the imports' limits meet before any code of ours: libxml2 and SQLite alone.
  hv_add_bench(bench_import_floors ${CMAKE_CURRENT_LIST_DIR}/ImportFloorsBench.cpp
               LIBS hv_exchange hv_model_bench_store hv_bench_support Qt6::Widgets LibXml2::LibXml2
                    SQLite::SQLite3)
endif()
