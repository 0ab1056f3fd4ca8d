# The login launcher's run, as a process, on the session bus it is run under.
if(TARGET horavant-launcher)
  hv_add_bench(bench_launcher ${CMAKE_CURRENT_LIST_DIR}/LauncherBench.cpp LIBS Qt6::DBus)
  target_include_directories(bench_launcher PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(bench_launcher PRIVATE HV_BENCH_LAUNCHER="$<TARGET_FILE:horavant-launcher>")
  add_dependencies(bench_launcher horavant-launcher)
endif()
