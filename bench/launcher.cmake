# The login launcher's run, as a process, on the session bus it is run under.
hv_add_process_bench(bench_launcher ${CMAKE_CURRENT_LIST_DIR}/LauncherBench.cpp horavant-launcher HV_BENCH_LAUNCHER)
