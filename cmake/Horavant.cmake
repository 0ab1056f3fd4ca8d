# Helpers shared by every folder's CMakeLists.txt.

set(HV_WARNINGS -Wall -Wextra)
set(HV_PCH_HEADER ${PROJECT_SOURCE_DIR}/src/pch.h)

# hv_add_library(<name> [DEPS libs...])
# One static library from every .cpp of the calling folder (not its subfolders).
function(hv_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${HV_WARNINGS})
  target_precompile_headers(${name} PRIVATE ${HV_PCH_HEADER})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# hv_add_test_dir(<name> [LIBS libs...])
# One GoogleTest executable from every .cpp of the calling folder; each test case
# becomes one ctest entry, so ctest -j runs them in parallel.
function(hv_add_test_dir name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${HV_WARNINGS})
  target_precompile_headers(${name} PRIVATE ${HV_PCH_HEADER})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} hv_testsupport GTest::gmock GTest::gtest)
  target_compile_definitions(${name} PRIVATE
    HV_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
    HV_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=UTC")
endfunction()

# hv_add_bench(<name> <source> [LIBS libs...])
function(hv_add_bench name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${HV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
