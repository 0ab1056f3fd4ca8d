# Run by ctest (a test include file, see hv_add_suite_tests in Horavant.cmake) before it runs
# anything: lists the cases of one GoogleTest program and declares one ctest entry per test
# suite, which runs the suite's cases in one process. The list is kept beside the program and
# made again only when the program is newer.
#
# Set by the include file: HV_CMAKE (the cmake program), HV_BINARY, HV_WORKDIR, HV_TESTS_FILE,
# HV_EXCLUDE (a GoogleTest negative filter, without its "-"), HV_ENVIRONMENT (the entries'
# ENVIRONMENT).

if(NOT EXISTS "${HV_TESTS_FILE}" OR "${HV_BINARY}" IS_NEWER_THAN "${HV_TESTS_FILE}")
  # Listing a large sanitized program takes seconds on a loaded machine.
  execute_process(
    COMMAND "${HV_CMAKE}" -E env QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=UTC
            "${HV_BINARY}" --gtest_list_tests "--gtest_filter=-${HV_EXCLUDE}"
    WORKING_DIRECTORY "${HV_WORKDIR}"
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE listing_errors
    RESULT_VARIABLE status
    TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${HV_BINARY} failed (${status}):\n${listing}\n${listing_errors}")
  endif()
  # A suite line ends with a dot ("Suite." or "Prefix/Suite/0."), a case line is indented;
  # either may end in a comment naming its parameter ("  # GetParam() = ..."), which may hold
  # anything, list separators among it.
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" stripped)
    if(stripped STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^[^ ]" AND stripped MATCHES "\\.$")
      string(REGEX REPLACE "\\.$" "" suite "${stripped}")
      list(APPEND suites "${suite}")
    endif()
  endforeach()
  set(content "# Written by cmake/hv-suite-tests.cmake from ${HV_BINARY} --gtest_list_tests.\n")
  foreach(suite IN LISTS suites)
    # The suite's cases that are not excluded: a suite may hold a case of the other kind.
    string(APPEND content
      "add_test([==[${suite}]==] [==[${HV_BINARY}]==] [==[--gtest_filter=${suite}.*-${HV_EXCLUDE}]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${HV_WORKDIR}]==]"
      " ENVIRONMENT [==[${HV_ENVIRONMENT}]==])\n")
  endforeach()
  file(WRITE "${HV_TESTS_FILE}" "${content}")
endif()
include("${HV_TESTS_FILE}")
