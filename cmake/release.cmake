# The release archive, made by CPack from the install rules below (`cmake --workflow --preset
# release` for the i686 build): NimbraChooser-<chooser's file version>-win32.zip holds the two
# programs, the user guide as a text file and SHA256SUMS of the programs, all at its top level.

set(release_dir ${CMAKE_BINARY_DIR}/release)
set(guide_source ${CMAKE_SOURCE_DIR}/docs/user-guide-ja.md)
set(guide_text ${release_dir}/user-guide-ja.txt)
set(sums ${release_dir}/SHA256SUMS)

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
  COMMENT "SHA256SUMS of the programs"
  VERBATIM)
add_custom_target(release_files ALL DEPENDS ${guide_text} ${sums})

install(TARGETS NimbraChooser Quarnet RUNTIME DESTINATION .)
install(FILES ${guide_text} ${sums} DESTINATION .)

if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(release_platform win64)
else()
  set(release_platform win32)
endif()
if(release_platform STREQUAL win32 AND NIMBRA_HELP_HOST STREQUAL NIMBRA_PLACEHOLDER_HELP_HOST)
  message(WARNING "NIMBRA_HELP_HOST is the placeholder ${NIMBRA_PLACEHOLDER_HELP_HOST}: the release's "
                  "NimbraChooser would open https://${NIMBRA_HELP_HOST}/kb/setting/orz as its help page. "
                  "Set the real host for a release: cmake --preset win32 -DNIMBRA_HELP_HOST=HOST")
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME NimbraChooser)
set(CPACK_PACKAGE_VERSION ${NIMBRA_CHOOSER_FILE_VERSION})
set(CPACK_PACKAGE_FILE_NAME NimbraChooser-${NIMBRA_CHOOSER_FILE_VERSION}-${release_platform})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# The archive goes to dist/; CPack's working files stay in the build folder.
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_SOURCE_DIR}/dist)
include(CPack)
