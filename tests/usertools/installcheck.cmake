# Installs WSTools into a fresh prefix and checks that the installed
# wstools-send takes the installed plugin, not the build tree's.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DLIBDIR=<libdir> -P installcheck.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --component wstools
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
execute_process(COMMAND "${PREFIX}/bin/wstools-send" --show-plugin
  RESULT_VARIABLE rc OUTPUT_VARIABLE found ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed wstools-send found no plugin: ${err}")
endif()
if(NOT found STREQUAL "${PREFIX}/${LIBDIR}/wrenmsg/plugins/libwstools.so")
  message(FATAL_ERROR "the installed wstools-send took ${found}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
