# The scripting interface's round trips over a private D-Bus on the model's benchmark store.
include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
hv_add_bench(bench_scripting ${CMAKE_CURRENT_LIST_DIR}/ScriptingBench.cpp LIBS hv_model_bench_store hv_app)
target_include_directories(bench_scripting PRIVATE ${PROJECT_SOURCE_DIR}/tests/app)
# BM_ToggleTimerCommand times the command-line front the user runs (src/app/horavant), which
# needs nothing of the program to hand an action over.
add_dependencies(bench_scripting horavant-front)
