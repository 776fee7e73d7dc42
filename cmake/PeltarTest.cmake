# peltar_add_test(NAME <name> SOURCES <files...> [CORE] [NEEDS_SLAPD] [NEEDS_GUI] [TIMEOUT <s>])
#
# Builds one Qt Test executable tst_<name> and registers it with CTest. A CORE
# test is widget-free and links peltar_core only; the others link peltar_ui and
# get the start-up wiring of the program's user-interface kit. NEEDS_SLAPD makes the test require the private slapd fixture;
# NEEDS_GUI labels widget tests (all tests run on the offscreen platform).
function(peltar_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 T "CORE;NEEDS_SLAPD;NEEDS_GUI" "NAME;TIMEOUT" "SOURCES")
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "peltar_add_test: unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT T_NAME OR NOT T_SOURCES)
    message(FATAL_ERROR "peltar_add_test: NAME and SOURCES are required")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(PELTAR_SANITIZE)
    # The sanitizers' checks make every test a few times slower.
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * 4")
  endif()
  set(target tst_${T_NAME})
  if(T_CORE)
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE peltar_core peltar_test_support Qt6::Test)
  else()
    add_executable(${target} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/UiKitStartup.cpp)
    target_link_libraries(${target} PRIVATE peltar_ui peltar_test_support Qt6::Test)
  endif()
  # The guard's report names the caller's functions.
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  add_test(NAME ${T_NAME} COMMAND ${target})
  set(labels unit)
  # Every test runs with the guard that fails a session's wait on the
  # user-interface thread.
  set(env "QT_QPA_PLATFORM=offscreen" "QT_LOGGING_RULES=qt.qpa.*=false" "PELTAR_UI_THREAD_GUARD=${PELTAR_UI_THREAD_GUARD}")
  if(T_NEEDS_SLAPD)
    set_property(TEST ${T_NAME} APPEND PROPERTY FIXTURES_REQUIRED slapd)
    list(APPEND labels slapd)
  endif()
  if(T_NEEDS_GUI)
    list(APPEND labels gui)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${labels}"
    ENVIRONMENT "${env}")
endfunction()
