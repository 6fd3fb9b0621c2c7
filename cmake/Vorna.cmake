# Helpers shared by every folder of the build.

# vorna_module(NAME DIRS dir... DEPS target... [EXCLUDE file...])
# One static library per subsystem folder; sources are picked up by glob so that adding a file
# to a subsystem needs no edit here. Together they form the core library `vorna`.
function(vorna_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS M_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/src/${dir}/*.h
      ${PROJECT_SOURCE_DIR}/src/${dir}/*.qrc)
    list(APPEND sources ${dir_sources})
  endforeach()
  foreach(excluded IN LISTS M_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${excluded})
  endforeach()
  add_library(vorna_${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(vorna_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(vorna_${name} PRIVATE ${VORNA_WARNINGS})
  target_link_libraries(vorna_${name} PUBLIC ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY VORNA_MODULES vorna_${name})
endfunction()

# The sanitizer build runs the same tests several times slower: instrumented, our code takes two to
# three times as long, and each test program (some hundred megabytes) takes seconds to load on a
# busy machine. One factor stretches every time limit of the folder it is called in, once that
# folder is read: CTest's TIMEOUT, and through VORNA_TEST_TIME_SCALE the waits inside the tests
# (vorna::test::scaled, tests/support/TestTime.h). What a test checks stays the same.
set(VORNA_TEST_TIME_SCALE 1)
if(VORNA_SANITIZE)
  set(VORNA_TEST_TIME_SCALE 3)
endif()
function(vorna_scale_test_times)
  get_property(registered DIRECTORY PROPERTY VORNA_TEST_TIMES_SCALED SET)
  if(NOT registered)
    set_property(DIRECTORY PROPERTY VORNA_TEST_TIMES_SCALED TRUE)
    cmake_language(DEFER CALL vorna_apply_test_time_scale)
  endif()
endfunction()
function(vorna_apply_test_time_scale)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(timeout)
      math(EXPR timeout "${timeout} * ${VORNA_TEST_TIME_SCALE}")
      set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout})
    endif()
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "VORNA_TEST_TIME_SCALE=${VORNA_TEST_TIME_SCALE}")
  endforeach()
endfunction()

# vorna_test(NAME SOURCES file... [LIBS target...] [LABELS label...] [TIMEOUT seconds])
# A QtTest executable registered with CTest. Each test gets a home of its own, so the data
# directory, the store and the log of one test never meet those of another.
function(vorna_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${VORNA_WARNINGS})
  target_link_libraries(${name} PRIVATE vorna vorna_testsupport vorna_servicesupport Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  vorna_scale_test_times()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_DATA_HOME=${home}/.local/share;XDG_CONFIG_HOME=${home}/.config;TMPDIR=${home}/tmp;VORNA_TEST_HOME=${home};VORNA_SOURCE_DIR=${PROJECT_SOURCE_DIR};VORNA_BINARY_DIR=${CMAKE_BINARY_DIR}")
  file(MAKE_DIRECTORY ${home}/tmp)
endfunction()
