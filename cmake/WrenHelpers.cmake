# Compiler warnings shared by every target of the project.
function(wren_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# wren_headers(target): the target's users include its headers by their path
# from the source root ("client/core/mainstate.h"), and reach only the folders
# of the targets they link: each folder gets an include root of its own in the
# build tree holding one link to the folder. (Targets that share a folder
# share its include root.)
function(wren_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  wren_folder_headers(${target} ${folder})
endfunction()

# The same for a target whose headers are in another folder of the source tree.
function(wren_folder_headers target folder)
  string(REPLACE "/" "." root_name ${folder})
  set(root ${PROJECT_BINARY_DIR}/headers/${root_name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# wren_build_tree_marker(target): the marker file next to a program the build
# makes, so that the program, run from the build tree, finds the build's
# plugin and the source tree's shipped files (common/buildtree/buildtree.h).
# Installs copy the program alone. Programs that share a folder share the
# marker, written once for the folder.
function(wren_build_tree_marker target)
  get_target_property(folder ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT folder)
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  get_property(done GLOBAL PROPERTY WREN_BUILD_TREE_MARKERS)
  if(folder IN_LIST done)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY WREN_BUILD_TREE_MARKERS ${folder})
  file(GENERATE OUTPUT "${folder}/wren-build-tree.ini"
    CONTENT "PluginDir=$<$<TARGET_EXISTS:wstools>:$<TARGET_FILE_DIR:wstools>>\nDataDir=${PROJECT_SOURCE_DIR}/docs\n")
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
  wren_build_tree_marker(${T_NAME})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    LABELS "${T_LABELS}")
endfunction()

# wren_test_on_postgres(name): the test is about PostgreSQL
# (WCSRV_TEST_STORE=pg); it finds its server in WREN_TEST_PG, and CTest shows
# it skipped when none is given.
function(wren_test_on_postgres name)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "WCSRV_TEST_STORE=pg")
  set_property(TEST ${name} APPEND PROPERTY LABELS postgres)
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "No PostgreSQL server given")
endfunction()

# wren_test_on_both_stores(name): the test runs once on a file base and once
# more, as name_pg, on PostgreSQL.
function(wren_test_on_both_stores name)
  get_test_property(${name} TIMEOUT timeout)
  get_test_property(${name} LABELS labels)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "WCSRV_TEST_STORE=file")
  add_test(NAME ${name}_pg COMMAND ${name})
  set_tests_properties(${name}_pg PROPERTIES
    TIMEOUT ${timeout}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
    LABELS "${labels}")
  wren_test_on_postgres(${name}_pg)
endfunction()
