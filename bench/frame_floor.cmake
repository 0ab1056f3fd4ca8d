# The platform's floor for animation frames: a bare window's frames of a plain fill on a
# private Xvfb (FrameFloorBench.cpp).
hv_add_bench(bench_frame_floor ${CMAKE_CURRENT_LIST_DIR}/FrameFloorBench.cpp LIBS hv_bench_xsession Qt6::Widgets)
