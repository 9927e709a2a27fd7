# Packs the release archive: one top folder TOP holding FILES, in the order given.
#
#   cmake -DARCHIVE=<x.zip> -DTOP=<folder name> -DSTAGE=<work folder> -DFILES=<file;file...>
#         -DZIP=<Info-ZIP zip> -DSOURCE_DIR=<source tree> -P pack-release.cmake
#
# Two builds of the same sources give the same archive byte for byte, whoever packs it, where
# and when:
#   - every entry carries the same time, that of the last commit (`git log -1 --format=%ct`),
#     or SOURCE_DATE_EPOCH when it is set (a source tree without its history);
#   - entries come in the order of FILES, not in the order the folder lists them;
#   - programs are stored with mode 755, other files with 644, whatever the umask;
#   - zip -X stores no owner and no extra time fields, TZ=UTC0 makes the entries' DOS time that
#     UTC time, and ZIPOPT, ZIP (options zip takes from the environment) are cleared.
# CPack's archives and `cmake -E tar` (CMake 3.25) take times from SOURCE_DATE_EPOCH too, but
# store the packing user's uid and gid, and CPack takes the entries in the order the folder
# lists them.

if(NOT ZIP)
  message(FATAL_ERROR "Info-ZIP's zip packs the release archive and was not found (Debian package zip)")
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed
                  ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "The archive takes its time from the last commit, and ${SOURCE_DIR} has no "
                        "git history: set SOURCE_DATE_EPOCH to the commit time (git log -1 --format=%ct)")
  endif()
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "'${epoch}' is no time in seconds since 1970 (SOURCE_DATE_EPOCH, or the last commit's)")
endif()

set(folder "${STAGE}/${TOP}")
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${folder}")
set(entries "")
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME)
  file(COPY_FILE "${file}" "${folder}/${name}")
  if(name MATCHES "\\.exe$")
    file(CHMOD "${folder}/${name}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${folder}/${name}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
  list(APPEND entries "${TOP}/${name}")
endforeach()
execute_process(COMMAND touch -d "@${epoch}" ${entries} WORKING_DIRECTORY "${STAGE}"
                COMMAND_ERROR_IS_FATAL ANY)

set(ENV{TZ} UTC0)
unset(ENV{ZIPOPT})
unset(ENV{ZIP})
file(REMOVE "${ARCHIVE}")
get_filename_component(archive_folder "${ARCHIVE}" DIRECTORY)
file(MAKE_DIRECTORY "${archive_folder}")
execute_process(COMMAND "${ZIP}" -X -D -9 -q "${ARCHIVE}" ${entries} WORKING_DIRECTORY "${STAGE}"
                COMMAND_ERROR_IS_FATAL ANY)
