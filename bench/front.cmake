# The command-line front (`horavant --toggle-timer`) as a whole process, against a stand-in
# application on the session bus it is run under.
hv_add_process_bench(bench_front ${CMAKE_CURRENT_LIST_DIR}/FrontBench.cpp horavant-front HV_BENCH_FRONT)
