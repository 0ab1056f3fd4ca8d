# The command-line front (`horavant --toggle-timer`) as a whole process, against a stand-in
# application on the session bus it is run under.
if(TARGET horavant-front)
  hv_add_bench(bench_front ${CMAKE_CURRENT_LIST_DIR}/FrontBench.cpp LIBS Qt6::DBus)
  target_include_directories(bench_front PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(bench_front PRIVATE HV_BENCH_FRONT="$<TARGET_FILE:horavant-front>")
  add_dependencies(bench_front horavant-front)
endif()
