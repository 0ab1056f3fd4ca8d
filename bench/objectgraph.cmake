hv_add_bench(objectgraph_bench ${CMAKE_CURRENT_SOURCE_DIR}/objectgraph_bench.cpp LIBS hv_objectgraph hv_platform_testing Qt6::Core)
