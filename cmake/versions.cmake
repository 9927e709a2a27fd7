# Each program's version numbers, in this one place: the version block (.rc) and the manifest of
# each program are configured from them, and the release archive is named after the chooser's
# file version.
set(NIMBRA_CHOOSER_FILE_VERSION 2.2.5.14)
set(NIMBRA_CHOOSER_PRODUCT_VERSION 1.0.0.0)
set(NIMBRA_QUARNET_VERSION 1.0.0.0)

# Configures <program>.rc.in and <program>.manifest.in of the calling folder into its build
# folder. They see the versions as @FILE_VERSION@ and @PRODUCT_VERSION@ ("2.2.5.14") and, for
# the binary fields of the version block, @FILE_VERSION_COMMAS@ and @PRODUCT_VERSION_COMMAS@
# ("2,2,5,14"), and the processor that the manifest names as @MANIFEST_ARCHITECTURE@ (x86 for
# the 32-bit release, amd64 for the 64-bit build), besides every variable of the caller.
function(nimbra_configure_resources program file_version product_version)
  foreach(version IN ITEMS ${file_version} ${product_version})
    # A version block holds four 16-bit numbers.
    if(NOT version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
      message(FATAL_ERROR "${program}: version '${version}' is not four numbers a.b.c.d")
    endif()
    string(REPLACE "." ";" parts ${version})
    foreach(part IN LISTS parts)
      if(part GREATER 65535)
        message(FATAL_ERROR "${program}: version '${version}' has a part above 65535")
      endif()
    endforeach()
  endforeach()
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(MANIFEST_ARCHITECTURE amd64)
  else()
    set(MANIFEST_ARCHITECTURE x86)
  endif()
  set(FILE_VERSION ${file_version})
  set(PRODUCT_VERSION ${product_version})
  string(REPLACE "." "," FILE_VERSION_COMMAS ${file_version})
  string(REPLACE "." "," PRODUCT_VERSION_COMMAS ${product_version})
  configure_file(${program}.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${program}.rc @ONLY)
  configure_file(${program}.manifest.in ${CMAKE_CURRENT_BINARY_DIR}/${program}.manifest @ONLY)
  # The resource compiler reports no files that the .rc includes: without this, a changed
  # manifest or icon would leave the program with the old one.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${program}.rc PROPERTIES OBJECT_DEPENDS
    "${CMAKE_CURRENT_BINARY_DIR}/${program}.manifest;${CMAKE_CURRENT_SOURCE_DIR}/${program}.ico")
endfunction()
