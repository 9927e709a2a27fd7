# The release archive (`cmake --workflow --preset release`, the i686 build):
# dist/NimbraChooser-<chooser's file version>-win32.zip holds one folder of the same name with
# the two programs, the user guide as readme.txt and SHA256SUMS.txt of the programs. Two builds
# of the same sources pack the same archive byte for byte (cmake/pack-release.cmake).

# A release opens the real help page: the preset release sets NIMBRA_RELEASE and stops here
# while the host is the placeholder.
set(NIMBRA_RELEASE OFF CACHE BOOL "Configured for the release archive: NIMBRA_HELP_HOST must be the real host")
if(NIMBRA_RELEASE AND NIMBRA_HELP_HOST STREQUAL NIMBRA_PLACEHOLDER_HELP_HOST)
  message(FATAL_ERROR
    "No release with the placeholder help page: NIMBRA_HELP_HOST is ${NIMBRA_PLACEHOLDER_HELP_HOST}, so "
    "NimbraChooser would open https://${NIMBRA_HELP_HOST}/kb/setting/orz. Set the real host once, "
    "then run the workflow again:\n"
    "  cmake --preset release -DNIMBRA_HELP_HOST=HOST\n"
    "  cmake --workflow --preset release")
endif()

set(release_dir ${CMAKE_BINARY_DIR}/release)
set(guide_source ${CMAKE_SOURCE_DIR}/docs/user-guide-ja.md)
set(guide_text ${release_dir}/readme.txt)
set(sums ${release_dir}/SHA256SUMS.txt)

add_custom_command(OUTPUT ${guide_text}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${guide_source} -DTARGET=${guide_text}
          -P ${CMAKE_SOURCE_DIR}/cmake/guide-to-text.cmake
  DEPENDS ${guide_source} ${CMAKE_SOURCE_DIR}/cmake/guide-to-text.cmake
  COMMENT "User guide as text for Notepad"
  VERBATIM)
add_custom_command(OUTPUT ${sums}
  COMMAND ${CMAKE_COMMAND} -DTARGET=${sums}
          "-DFILES=$<TARGET_FILE:NimbraChooser>;$<TARGET_FILE:Quarnet>"
          -P ${CMAKE_SOURCE_DIR}/cmake/sha256sums.cmake
  DEPENDS NimbraChooser Quarnet ${CMAKE_SOURCE_DIR}/cmake/sha256sums.cmake
  COMMENT "SHA256SUMS.txt of the programs"
  VERBATIM)
add_custom_target(release_files ALL DEPENDS ${guide_text} ${sums})

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(release_platform win64)
else()
  set(release_platform win32)
endif()
set(release_name NimbraChooser-${NIMBRA_CHOOSER_FILE_VERSION}-${release_platform})
find_program(NIMBRA_ZIP zip DOC "Info-ZIP's zip, which packs the release archive")
# Packed anew on every build of the target: its time comes from the last commit.
add_custom_target(release_archive
  COMMAND ${CMAKE_COMMAND} -DARCHIVE=${CMAKE_SOURCE_DIR}/dist/${release_name}.zip -DTOP=${release_name}
          -DSTAGE=${release_dir}/stage -DZIP=${NIMBRA_ZIP} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
          "-DFILES=$<TARGET_FILE:NimbraChooser>;$<TARGET_FILE:Quarnet>;${guide_text};${sums}"
          -P ${CMAKE_SOURCE_DIR}/cmake/pack-release.cmake
  COMMENT "The release archive dist/${release_name}.zip"
  VERBATIM)
add_dependencies(release_archive release_files)
