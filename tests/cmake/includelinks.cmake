# Reads the targets' sources and links (MANIFEST) and fails for each include
# of a header that belongs to another target which the including target does
# not link directly, and for each include of a header of the source tree that
# no target lists. A header that only reaches through a link of a link
# builds today and breaks the day that other link goes away.
#   cmake -DMANIFEST=FILE -DSOURCE_DIR=DIR -P includelinks.cmake
cmake_minimum_required(VERSION 3.25)
include(${MANIFEST})

# Which target lists each file (a header listed nowhere belongs to the target
# of its .cpp).
foreach(t IN LISTS TARGETS)
  foreach(f IN LISTS T_${t}_FILES)
    set(OWNER_${f} ${t})
  endforeach()
endforeach()

function(owner_of file out)
  set(owner "")
  if(DEFINED OWNER_${file})
    set(owner ${OWNER_${file}})
  else()
    string(REGEX REPLACE "\\.h$" ".cpp" body ${file})
    if(DEFINED OWNER_${body})
      set(owner ${OWNER_${body}})
    endif()
  endif()
  set(${out} "${owner}" PARENT_SCOPE)
endfunction()

set(faults "")
foreach(t IN LISTS TARGETS)
  foreach(f IN LISTS T_${t}_FILES)
    if(NOT f MATCHES "\\.(h|cpp)$" OR NOT EXISTS ${f})
      continue()
    endif()
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    get_filename_component(here ${f} DIRECTORY)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
      if(EXISTS ${SOURCE_DIR}/${name})
        set(header ${SOURCE_DIR}/${name})
      elseif(EXISTS ${here}/${name})
        set(header ${here}/${name})
      else()
        continue()
      endif()
      get_filename_component(header ${header} ABSOLUTE)
      owner_of(${header} owner)
      if(owner STREQUAL t OR owner IN_LIST T_${t}_LINKS)
        continue()
      endif()
      file(RELATIVE_PATH shown ${SOURCE_DIR} ${f})
      if(owner STREQUAL "")
        # Only a header some target lists can be checked.
        list(APPEND faults "${shown} (${t}) includes ${name}, which no target lists")
      else()
        list(APPEND faults "${shown} (${t}) includes ${name} of ${owner}, which ${t} does not link")
      endif()
    endforeach()
  endforeach()
endforeach()

list(LENGTH faults count)
if(count GREATER 0)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "${count} includes of headers whose target is not linked directly or is unknown:\n  ${text}")
endif()
