# One helper per kind of target, so every layer is declared the same way.
#
# formivex_add_library(<name> [QT] SOURCES ... [DEPS ...])
#   creates formivex_<name> with the alias formivex::<name>; QT turns on moc.
# formivex_add_test(<name> SOURCES ... [DEPS ...] [QT])
#   creates a GoogleTest executable registered with CTest under <name>.
# formivex_add_benchmark(<name> SOURCES ... [DEPS ...])
#   creates bin/bench_<name>.

function(formivex_add_library name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
  add_library(formivex_${name} STATIC ${ARG_SOURCES})
  add_library(formivex::${name} ALIAS formivex_${name})
  # Headers are named from the library's group folder: core/, gui/ or the root (cli/).
  get_filename_component(group ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  target_include_directories(formivex_${name} PUBLIC ${group})
  target_link_libraries(formivex_${name} PUBLIC ${ARG_DEPS})
  if(ARG_QT)
    set_target_properties(formivex_${name} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

function(formivex_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
  add_executable(test_${name} ${ARG_SOURCES})
  set_target_properties(test_${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(ARG_QT)
    set_target_properties(test_${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} formivex::qttestmain Qt6::Test GTest::gtest)
  else()
    target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  endif()
  gtest_discover_tests(test_${name}
    TEST_PREFIX "${name}."
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${name}")
endfunction()

function(formivex_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
