hv_add_bench(objectgraph_bench ${CMAKE_CURRENT_SOURCE_DIR}/objectgraph_bench.cpp LIBS hv_objectgraph Qt6::Core)
