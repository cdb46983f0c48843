# The .tar.gz for Linux systems other than Debian's: both programs under one top folder, laid out
# as installed under a prefix (bin/, share/man/, share/bash-completion/, share/zsh/site-functions/,
# share/fish/), with its own README and the licence at the top.
#
# Debian ships cpp-httplib as a shared library (its header declares, the library defines), which
# other distributions do not have, or not in this version. The tarball therefore carries that
# library in lib/skelmar/ and a build of the service that looks for it there first; what else
# the programs need, every distribution has (the tarball's README names the versions).

# The service once more, from the same objects, finding its own copy of cpp-httplib.
add_executable(skelmar-service-tarball ${PROJECT_SOURCE_DIR}/service/main.cpp)
target_link_libraries(skelmar-service-tarball PRIVATE skelmar_service_core)
# Its own name in the build tree: an executable named skelmar-service here would take the
# build target `skelmar-service` (the ordinary service) for itself.
set_target_properties(skelmar-service-tarball PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tarball/bin
  BUILD_WITH_INSTALL_RPATH ON
  INSTALL_RPATH "\$ORIGIN/../lib/skelmar")
# Not in a plain `cmake --install`: only `cpack` asks for this component.
install(PROGRAMS $<TARGET_FILE:skelmar-service-tarball> DESTINATION bin RENAME skelmar-service
        COMPONENT tarball EXCLUDE_FROM_ALL)
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-all --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/skelmar-service\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()"
  COMPONENT tarball EXCLUDE_FROM_ALL)

# Debian's cpp-httplib under the name the service asks for (its soname), with its copyright.
find_library(SKELMAR_HTTPLIB_LIBRARY cpp-httplib REQUIRED)
file(REAL_PATH ${SKELMAR_HTTPLIB_LIBRARY} httplib_file)
execute_process(COMMAND ${CMAKE_READELF} -d ${httplib_file} OUTPUT_VARIABLE httplib_dynamic
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT httplib_dynamic MATCHES "Library soname: \\[([^]]+)\\]")
  message(FATAL_ERROR "${httplib_file} names no soname")
endif()
set(httplib_soname ${CMAKE_MATCH_1})
install(FILES ${httplib_file} DESTINATION lib/skelmar RENAME ${httplib_soname}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
        COMPONENT tarball EXCLUDE_FROM_ALL)
file(GLOB httplib_copyright /usr/share/doc/libcpp-httplib[0-9]*/copyright)
if(NOT httplib_copyright)
  message(FATAL_ERROR "cpp-httplib's copyright file is not in /usr/share/doc: the tarball needs it "
                      "beside the library")
endif()
list(GET httplib_copyright 0 httplib_copyright)
install(FILES ${httplib_copyright} DESTINATION share/doc/skelmar RENAME copyright.cpp-httplib
        COMPONENT tarball EXCLUDE_FROM_ALL)

install(FILES ${PROJECT_SOURCE_DIR}/packaging/README.tarball DESTINATION . RENAME README
        COMPONENT tarball EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT tarball EXCLUDE_FROM_ALL)
install(FILES ${SKELMAR_PACKAGING}/skelmar-service.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT tarball EXCLUDE_FROM_ALL)

# The tarball is one archive of the components `skelmar` and `tarball`; the Debian packages are
# `skelmar` and `service`: cmake/cpack_per_generator.cmake makes that choice.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
