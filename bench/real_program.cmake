# The built program itself on Xvfb and a private session bus: launch to the first painted
# panel, the work after it, input waits, quit and resident set (RealProgramBench.cpp). It
# starts what the user runs: the command-line front, which execs the program (same process).
if(TARGET hv_app AND TARGET horavant)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_real_program ${CMAKE_CURRENT_LIST_DIR}/RealProgramBench.cpp LIBS hv_model_bench_store hv_app hv_bench_xsession Qt6::DBus)
  target_compile_definitions(bench_real_program PRIVATE HV_PROGRAM_PATH="$<TARGET_FILE:horavant-front>")
  add_dependencies(bench_real_program horavant)
endif()
