# Helpers shared by every folder's CMakeLists.txt.

set(HV_WARNINGS -Wall -Wextra)
# The view folders (the window layer), in dependency order.
set(HV_VIEW_FOLDERS controls menubar mainwindow timings datepicker popovers charts exchange preferences)
# Precompiled headers: the core one for every library, the window layer's (Qt Widgets and
# painting) for the view folders' libraries, the view tests' (window layer and test
# framework) for the tests that link Qt Widgets, and the core tests' (core and test
# framework) for the others.
set(HV_PCH_HEADER ${PROJECT_SOURCE_DIR}/src/pch.h)
set(HV_PCH_WIDGETS_HEADER ${PROJECT_SOURCE_DIR}/src/pch_widgets.h)
set(HV_PCH_VIEW_TESTS_HEADER ${PROJECT_SOURCE_DIR}/tests/support/pch_view_tests.h)
set(HV_PCH_CORE_TESTS_HEADER ${PROJECT_SOURCE_DIR}/tests/support/pch_core_tests.h)
# The test files of a folder compiled in batches of this many (a unity build; 0: each file
# alone, the default until every batch is known to compile): a batch parses the headers once
# and generates the test framework's and Qt's templates once.
set(HV_TEST_UNITY_BATCH 0 CACHE STRING "Test files compiled together in one unity batch (0: each alone)")

# hv_use_pch(<target> core|widgets|view_tests)
# Each kind is compiled once, by a holder target of its own, and every target of that kind
# reuses it: the headers touch none of the macros that tell the targets apart, so one
# compiled header serves them all. (One per target cost 130 to 230 MB each, 7.7 GB in a
# sanitized tree of some fifty targets.)
function(hv_use_pch target kind)
  set(holder hv_pch_${kind})
  if(NOT TARGET ${holder})
    if(kind STREQUAL "core")
      set(header ${HV_PCH_HEADER})
      set(links Qt6::Core)
    elseif(kind STREQUAL "widgets")
      set(header ${HV_PCH_WIDGETS_HEADER})
      set(links Qt6::Widgets)
    elseif(kind STREQUAL "view_tests")
      set(header ${HV_PCH_VIEW_TESTS_HEADER})
      set(links Qt6::Widgets Qt6::Test GTest::gmock GTest::gtest)
    elseif(kind STREQUAL "core_tests")
      set(header ${HV_PCH_CORE_TESTS_HEADER})
      set(links Qt6::Core GTest::gmock GTest::gtest)
    else()
      message(FATAL_ERROR "hv_use_pch: no precompiled header of kind ${kind}")
    endif()
    add_library(${holder} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_holder.cpp)
    target_include_directories(${holder} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${holder} PRIVATE ${HV_WARNINGS})
    target_link_libraries(${holder} PRIVATE ${links})
    target_precompile_headers(${holder} PRIVATE ${header})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# hv_in_view_folder(<out>): whether the calling CMakeLists.txt is a view folder's (src/<folder>
# or tests/<folder>).
function(hv_in_view_folder out)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(folder IN_LIST HV_VIEW_FOLDERS)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# hv_existing(<out> libs...): the names among libs that are targets (folders that have
# sources yet), so a folder can list the libraries it will use before they exist.
function(hv_existing out)
  set(result "")
  foreach(lib ${ARGN})
    if(TARGET ${lib} OR lib MATCHES "::")
      list(APPEND result ${lib})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# hv_add_library(<name> [WIDGETS] [SUBDIRS dirs...] [EXCLUDE files...] [DEPS libs...])
# One static library from every .cpp of the calling folder (not its subfolders, except the
# SUBDIRS named; not the EXCLUDE file names). A folder without sources yet makes no
# library; DEPS that are not targets yet are left out (see hv_existing). WIDGETS marks a
# library of the window layer (view folders): it links Qt Widgets and the widget defaults.
function(hv_add_library name)
  cmake_parse_arguments(ARG "WIDGETS" "" "DEPS;SUBDIRS;EXCLUDE" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND dirs ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  set(sources "")
  set(headers "")
  foreach(dir ${dirs})
    file(GLOB s CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB h CONFIGURE_DEPENDS ${dir}/*.h)
    list(APPEND sources ${s})
    list(APPEND headers ${h})
  endforeach()
  foreach(ex ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "/${ex}$")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  # src/ is the one include root: every include names its folder ("model/tasks/HVCDTask.h").
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${HV_WARNINGS})
  hv_existing(deps ${ARG_DEPS})
  target_link_libraries(${name} PUBLIC ${deps})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PUBLIC hv_platform_widgets Qt6::Widgets)
  endif()
  hv_in_view_folder(view)
  if(view)
    hv_use_pch(${name} widgets)
  else()
    hv_use_pch(${name} core)
  endif()
endfunction()

# The real-X tests, as a GoogleTest filter: each starts an X server of its own (XvfbSession)
# and a child of the test program, the program itself, a window manager on it. A real-X
# test's suite or case name says RealX (the suites ...OnRealX, a case OnARealXServer) unless
# it is a journey, an end-to-end test or one of the X idle and hot-key tests.
set(HV_REAL_X_TESTS "*RealX*:*OnX.*:Xvfb*:Journeys.*:*EndToEnd.*")
# What ctest counts for one of them (ctest -j N runs tests whose PROCESSORS add up to N): the
# X server, the child and the program share the work of a case.
set(HV_REAL_X_PROCESSORS 2)

# hv_add_test_dir(<name> [WIDGETS] [LIBS libs...] [SUBDIRS subfolders...])
# One GoogleTest executable from every .cpp of the calling folder and its listed subfolders; each test case
# becomes one ctest entry, so ctest -j runs them in parallel. Tests of the layers below
# the windows run under a QGuiApplication and must not reach Qt Widgets; WIDGETS gives a
# QApplication with the window layer's defaults installed (view folders).
function(hv_add_test_dir name)
  cmake_parse_arguments(ARG "WIDGETS" "" "LIBS;SUBDIRS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${ARG_SUBDIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
    list(APPEND sources ${s})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  # The folder's support headers serve the tests of its subfolders too.
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${HV_WARNINGS})
  if(ARG_WIDGETS)
    set(main hv_testmain_widgets)
  else()
    set(main hv_testmain)
  endif()
  hv_in_view_folder(view)
  if(view)
    hv_use_pch(${name} view_tests)
    # The view tests' header reads Qt Test (QSignalSpy); a compiled header is used only where
    # the definitions it was made with (QT_TESTLIB_LIB) hold.
    target_link_libraries(${name} PRIVATE Qt6::Test)
  else()
    hv_use_pch(${name} core_tests)
  endif()
  # A unity build in batches (HV_TEST_UNITY_BATCH): names at file scope, in an unnamed
  # namespace too, must differ between the test files of one executable.
  if(HV_TEST_UNITY_BATCH GREATER 0)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${HV_TEST_UNITY_BATCH})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main} hv_platform_testing hv_test_paths GTest::gmock GTest::gtest)
  # ctest starts a test binary once per case. Linked as a position-dependent executable it
  # has no relative relocations for the loader to apply at each start (a sanitized view
  # test binary has millions, about a second of CPU per start). The code stays -fPIC, as
  # Qt asks.
  target_link_options(${name} PRIVATE -no-pie)
  if(NOT ARG_WIDGETS)
    hv_check_no_widgets(${name})
  endif()
  # The tests off X run a suite to a process (hv_add_suite_tests). The real-X tests
  # (HV_REAL_X_TESTS) run a case to a process, labelled realx (make test-stress runs them):
  # each starts servers of its own. Listing the tests of a large sanitizer binary takes more
  # than the default 5 s on a machine under load; a listing that times out fails the run.
  hv_add_suite_tests(${name} "${HV_REAL_X_TESTS}" "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=UTC")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_FILTER "${HV_REAL_X_TESTS}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;TZ=UTC" LABELS realx
               PROCESSORS ${HV_REAL_X_PROCESSORS})
endfunction()

# hv_add_suite_tests(<target> <excluded> <environment>)
# One ctest entry per GoogleTest suite of <target> (named as the suite), running the suite's
# cases in one process, all but those of the filter <excluded>. The program is listed when
# ctest starts, as gtest_discover_tests' PRE_TEST mode does (cmake/hv-suite-tests.cmake).
# A case to a process cost a sanitized program's start (0.6 s) for every one of some 2,500
# cases, more than the cases themselves: the tests off X took 3,558 s of ctest's time, as
# suites they take about 720 s.
function(hv_add_suite_tests target excluded environment)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake)
  set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(HV_CMAKE [==[${CMAKE_COMMAND}]==])
set(HV_BINARY [==[$<TARGET_FILE:${target}>]==])
set(HV_WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(HV_TESTS_FILE [==[${tests_file}]==])
set(HV_EXCLUDE [==[${excluded}]==])
set(HV_ENVIRONMENT [==[${environment}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/hv-suite-tests.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# hv_add_bench(<name> <source> [LIBS libs...])
# A benchmark program; with HV_BENCH_COMPILE_ONLY (the test build) its source is only checked
# (hv_check_syntax_only).
function(hv_add_bench name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(HV_BENCH_COMPILE_ONLY)
    add_library(${name} OBJECT ${source})
    hv_check_syntax_only(${name})
  else()
    add_executable(${name} ${source})
  endif()
  target_compile_options(${name} PRIVATE ${HV_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} hv_bench_support benchmark::benchmark)
endfunction()

# hv_check_syntax_only(<target>)
# The target's sources are compiled with -fsyntax-only (cmake/check-syntax.sh): errors and
# warnings as in a full compile, no code generated (the objects are empty). The test build
# checks the benchmarks so, at a fifth of the cost of compiling them with the sanitizers;
# make bench compiles and runs them.
function(hv_check_syntax_only target)
  set_target_properties(${target} PROPERTIES
    C_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/check-syntax.sh
    CXX_COMPILER_LAUNCHER ${PROJECT_SOURCE_DIR}/cmake/check-syntax.sh)
endfunction()

# hv_check_no_widgets(<target>)
# Fails the configuration when <target> reaches Qt Widgets through its links: the layers
# below the windows (platform, objectgraph, util, model, timer) and their tests run
# without a QApplication.
function(hv_check_no_widgets target)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "Qt6::Widgets" OR t STREQUAL "Qt::Widgets")
      message(FATAL_ERROR "${target} reaches Qt Widgets; only platform/widgets and the view folders may link it")
    endif()
    if(TARGET ${t})
      get_target_property(aliased ${t} ALIASED_TARGET)
      if(aliased)
        list(APPEND queue ${aliased})
      endif()
      get_target_property(type ${t} TYPE)
      set(links "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${t} LINK_LIBRARIES)
        if(direct)
          list(APPEND links ${direct})
        endif()
      endif()
      get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
      if(iface)
        list(APPEND links ${iface})
      endif()
      foreach(l ${links})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
        if(NOT l MATCHES "^\\$<")
          list(APPEND queue ${l})
        endif()
      endforeach()
    endif()
  endwhile()
endfunction()
