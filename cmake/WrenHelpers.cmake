# Compiler warnings shared by every target of the project.
function(wren_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# wren_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [LABELS l ...])
# Adds one Qt Test executable, runs it offscreen under CTest and tells it where
# the shared fixtures live (WREN_FIXTURES_DIR) and where the built tools are.
function(wren_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  target_compile_definitions(${T_NAME} PRIVATE
    WREN_FIXTURES_DIR="${WREN_FIXTURES_DIR}"
    WREN_BINARY_DIR="${CMAKE_BINARY_DIR}"
    WREN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
  wren_warnings(${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    LABELS "${T_LABELS}")
endfunction()
