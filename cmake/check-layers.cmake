# The layers of the code: reads the #include lines of every C and C++ source and header of the
# repository, and of its resource scripts, and fails, naming file and header, on each include
# that the file's layer does not allow.
#
#   cmake -DROOT=<repository> -P cmake/check-layers.cmake
#
# Every folder that holds such files is one row of the table below: the folders whose headers
# its files may include besides its own (a header is named from the repository's root,
# "chooser/logic/x.h", or from the file's own folder), and which other headers in angle brackets
# they may include: "std" the C++ standard library alone (names without ".h"), "gtest" that and
# GoogleTest, "any" the system's headers too (windows.h and the rest). A header of the
# repository is held to the folders of its row in either form, quoted or in angle brackets,
# since the compiler finds both from the root. A file in a folder that has no row fails, so a
# new folder must be placed in the table.
# The rules: no logic file includes a Windows header, so the logic builds and is tested
# natively; the logic of one program never reaches the other's; the programs' code reaches no
# tests; the native unit tests see only logic.

set(layers
  "common/logic        | common/logic | std"
  "chooser/logic       | common/logic chooser/logic | std"
  "imeswitch/logic     | common/logic imeswitch/logic | std"
  "common/win          | common/logic common/win | any"
  "common/program      | common/logic | any"
  "chooser/win         | common/logic common/win chooser/logic chooser/win | any"
  "chooser             | common/logic common/win chooser/logic chooser/win | any"
  "imeswitch/win       | common/logic common/win imeswitch/logic imeswitch/win | any"
  "imeswitch           | common/logic common/win imeswitch/logic imeswitch/win | any"
  "tests/native        | common/logic chooser/logic imeswitch/logic tests/native | gtest"
  "tests/driver        | common/logic common/win tests/driver | any"
  "tests/wine          | common/logic common/win chooser/logic chooser/win imeswitch/logic imeswitch/win tests/native tests/driver tests/wine/planted_dll | any"
  "tests/wine/planted_dll | | any"
  "demo                | common/logic common/win chooser/logic chooser/win imeswitch/logic imeswitch/win tests/driver demo | any")

cmake_minimum_required(VERSION 3.20)
if(NOT ROOT)
  message(FATAL_ERROR "check-layers: give the repository as -DROOT=<folder>")
endif()

foreach(row IN LISTS layers)
  string(REGEX MATCH "^ *([^ |]+) *\\| *([^|]*)\\| *([a-z]+) *$" matched "${row}")
  if(NOT matched)
    message(FATAL_ERROR "check-layers: malformed row '${row}'")
  endif()
  set(folder ${CMAKE_MATCH_1})
  string(STRIP "${CMAKE_MATCH_2}" reach)
  string(REPLACE " " ";" reach "${reach}")
  set(reach_${folder} ${reach})
  set(system_${folder} ${CMAKE_MATCH_3})
endforeach()

# Whether `header`, written in angle brackets and not a file of the repository, is allowed by the
# rule `rule`.
function(system_header_allowed rule header result)
  set(allowed FALSE)
  if(rule STREQUAL "any")
    set(allowed TRUE)
  elseif(NOT header MATCHES "\\.")
    set(allowed TRUE)  # the C++ standard library: <string>, <cstdint> ...
  elseif(rule STREQUAL "gtest" AND header MATCHES "^gtest/")
    set(allowed TRUE)
  endif()
  set(${result} ${allowed} PARENT_SCOPE)
endfunction()

# Every C and C++ source and header and every resource script (each perhaps a template that
# CMake configures, "x.rc.in"), but those of the build folders, the delivered programs and this
# check's own examples of forbidden includes.
set(source_name "\\.(c|cc|cp|cpp|cxx|c\\+\\+|cppm|ixx|h|hh|hp|hpp|hxx|h\\+\\+|inc|inl|ipp|tcc|tpp|rc)(\\.in)?$")
file(GLOB tops RELATIVE ${ROOT} ${ROOT}/*)
set(candidates ${tops})
list(FILTER tops EXCLUDE REGEX "^(build|dist|\\..*)$")
foreach(top IN LISTS tops)
  if(IS_DIRECTORY ${ROOT}/${top})
    file(GLOB_RECURSE found RELATIVE ${ROOT} ${ROOT}/${top}/*)
    list(APPEND candidates ${found})
  endif()
endforeach()
list(FILTER candidates EXCLUDE REGEX "^tests/layers/")
set(files "")
foreach(file IN LISTS candidates)
  string(TOLOWER "${file}" lower)
  if(lower MATCHES "${source_name}")
    list(APPEND files ${file})
  endif()
endforeach()

set(faults "")
set(checked 0)
foreach(file IN LISTS files)
  get_filename_component(folder ${file} DIRECTORY)
  if(NOT DEFINED system_${folder})
    list(APPEND faults "${file}: its folder '${folder}' has no row in the layers' table (cmake/check-layers.cmake)")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    # As the compiler looks: a quoted name beside the including file first, then, in either
    # form, from the root.
    if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(header ${CMAKE_MATCH_1})
      set(written "<${header}>")
      if(NOT EXISTS ${ROOT}/${header})
        system_header_allowed(${system_${folder}} "${header}" allowed)
        if(NOT allowed)
          list(APPEND faults "${file}: includes ${written}, but files of ${folder} may include only ${system_${folder}} headers in angle brackets")
        endif()
        continue()
      endif()
    elseif(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(header ${CMAKE_MATCH_1})
      set(written "\"${header}\"")
      if(EXISTS ${ROOT}/${folder}/${header})
        set(header ${folder}/${header})
      elseif(NOT EXISTS ${ROOT}/${header})
        list(APPEND faults "${file}: includes ${written}, which is no file of the repository")
        continue()
      endif()
    else()
      list(APPEND faults "${file}: an include line that names no header: ${line}")
      continue()
    endif()
    get_filename_component(header_folder ${header} DIRECTORY)
    if(NOT header_folder STREQUAL folder AND NOT header_folder IN_LIST reach_${folder})
      list(APPEND faults "${file}: includes ${written} of ${header_folder}, which files of ${folder} may not include")
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " listed)
  message(FATAL_ERROR "check-layers: ${count} include(s) break the layers:\n  ${listed}")
endif()
message(STATUS "check-layers: the includes of ${checked} files keep to the layers")
