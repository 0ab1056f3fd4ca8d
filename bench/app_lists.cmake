# The task lists' array controller and the considered tasks on the model's benchmark store.
if(TARGET hv_app)
  include(${CMAKE_CURRENT_LIST_DIR}/ModelBenchStore.cmake)
  hv_add_bench(bench_app_lists ${CMAKE_CURRENT_LIST_DIR}/AppListsBench.cpp LIBS hv_app hv_model_bench_store)
endif()
