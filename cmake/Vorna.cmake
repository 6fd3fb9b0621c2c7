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
  if(VORNA_SANITIZE)
    # Instrumented, our code runs two to three times slower, and each test program (some hundred
    # megabytes) takes seconds to load on a busy machine: the same work gets more time.
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 3")
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_DATA_HOME=${home}/.local/share;XDG_CONFIG_HOME=${home}/.config;TMPDIR=${home}/tmp;VORNA_TEST_HOME=${home};VORNA_SOURCE_DIR=${PROJECT_SOURCE_DIR};VORNA_BINARY_DIR=${CMAKE_BINARY_DIR}")
  file(MAKE_DIRECTORY ${home}/tmp)
endfunction()
