# Read by cpack once for each generator it runs (CPACK_PROJECT_CONFIG_FILE).

# The Linux packages: the Debian ones hold the client and the service, the tarball the client
# and what only the tarball holds (cmake/tarball.cmake). The Windows zip has one component.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL skelmar service)
elseif(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_COMPONENTS_ALL skelmar tarball)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()

# The time every member of a package carries: SOURCE_DATE_EPOCH when the caller sets it, else
# the time of the commit the sources are at, else (sources outside git) the release's date.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  execute_process(COMMAND git -C "${CPACK_SKELMAR_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_failed ERROR_QUIET)
  if(git_failed OR NOT commit_time MATCHES "^[0-9]+$")
    set(commit_time ${CPACK_SKELMAR_RELEASE_EPOCH})
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
endif()
