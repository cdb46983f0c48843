# What `cmake --install` and `cpack` ship besides the programs: the shell completion scripts,
# written at build time by the program itself, the manual pages, the licence and the Debian
# changelogs. `cpack` makes two Debian packages, skelmar (the client) and skelmar-service (the
# local service), and a .tar.gz for other Linux systems (cmake/tarball.cmake).
#
# Install components: `skelmar` holds the client, `service` the local service, `tarball` what
# only the tarball holds.

set(SKELMAR_COMPLETIONS ${PROJECT_BINARY_DIR}/completions)
set(completion_files)
foreach(shell bash zsh fish)
  set(file ${SKELMAR_COMPLETIONS}/skelmar.${shell})
  # An empty home directory: the scripts do not depend on any configuration.
  add_custom_command(
    OUTPUT ${file}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:skelmar> -DSHELL_NAME=${shell}
            -DOUTPUT=${file} -DHOME_DIR=${SKELMAR_COMPLETIONS}/home
            -P ${PROJECT_SOURCE_DIR}/cmake/write_completion.cmake
    DEPENDS skelmar ${PROJECT_SOURCE_DIR}/cmake/write_completion.cmake
    COMMENT "Writing the ${shell} completion script"
    VERBATIM)
  list(APPEND completion_files ${file})
endforeach()
add_custom_target(completions ALL DEPENDS ${completion_files})

# Where each shell looks for the completions of installed programs. zsh reads
# share/zsh/vendor-completions only under Debian's own /usr; under any other prefix (/usr/local,
# ~/.local, /opt/...) the directory for added functions is share/zsh/site-functions, so the
# choice is made when installing, from the prefix installed to.
install(FILES ${SKELMAR_COMPLETIONS}/skelmar.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME skelmar
        COMPONENT skelmar)
install(CODE "
  if(CMAKE_INSTALL_PREFIX MATCHES \"^/usr/?$\")
    set(zsh_dir vendor-completions)
  else()
    set(zsh_dir site-functions)
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/zsh/\${zsh_dir}\"
       TYPE FILE RENAME _skelmar FILES \"${SKELMAR_COMPLETIONS}/skelmar.zsh\")"
  COMPONENT skelmar)
install(FILES ${SKELMAR_COMPLETIONS}/skelmar.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d RENAME skelmar.fish
        COMPONENT skelmar)

# The manual pages, compressed as Debian's are: best compression, no name or time stamp in the
# gzip header, so that the same page gives the same bytes.
find_program(GZIP gzip REQUIRED)
set(SKELMAR_PACKAGING ${PROJECT_BINARY_DIR}/packaging)
foreach(page skelmar skelmar-service)
  add_custom_command(
    OUTPUT ${SKELMAR_PACKAGING}/${page}.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SKELMAR_PACKAGING}
    COMMAND ${GZIP} -9 -n -c ${PROJECT_BINARY_DIR}/man/${page}.1 > ${SKELMAR_PACKAGING}/${page}.1.gz
    DEPENDS ${PROJECT_BINARY_DIR}/man/${page}.1
    COMMENT "Compressing the manual page ${page}(1)")
endforeach()

# The Debian changelog: one entry for this version, dated with the release.
set(SKELMAR_DEB_RELEASE 1)
set(SKELMAR_DEB_VERSION ${PROJECT_VERSION}-${SKELMAR_DEB_RELEASE})
set(SKELMAR_MAINTAINER "skelmar developers <dev@skelmar.invalid>")
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${SKELMAR_RELEASE_EPOCH})
string(TIMESTAMP SKELMAR_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.Debian.in
               ${SKELMAR_PACKAGING}/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${SKELMAR_PACKAGING}/changelog.Debian.gz
  COMMAND ${GZIP} -9 -n -c ${SKELMAR_PACKAGING}/changelog.Debian >
          ${SKELMAR_PACKAGING}/changelog.Debian.gz
  DEPENDS ${SKELMAR_PACKAGING}/changelog.Debian
  COMMENT "Compressing the Debian changelog")
# The upstream changelog: NEWS, the user-visible changes of each version.
add_custom_command(
  OUTPUT ${SKELMAR_PACKAGING}/changelog.gz
  COMMAND ${GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/NEWS > ${SKELMAR_PACKAGING}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/NEWS
  COMMENT "Compressing NEWS as the upstream changelog")
add_custom_target(packaging-files ALL DEPENDS
  ${SKELMAR_PACKAGING}/skelmar.1.gz ${SKELMAR_PACKAGING}/skelmar-service.1.gz
  ${SKELMAR_PACKAGING}/changelog.Debian.gz ${SKELMAR_PACKAGING}/changelog.gz)
add_dependencies(packaging-files manpage)

install(TARGETS skelmar-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT service)
# A stripped program keeps no compiler identification either (.comment, .note), as Debian's own.
foreach(component skelmar service)
  set(program skelmar)
  if(component STREQUAL service)
    set(program skelmar-service)
  endif()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()"
    COMPONENT ${component})
endforeach()
foreach(component skelmar service)
  set(package skelmar)
  if(component STREQUAL service)
    set(package skelmar-service)
  endif()
  install(FILES ${SKELMAR_PACKAGING}/${package}.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
  # The copyright file in Debian's machine-readable format, and the changelogs (NEWS and the
  # packages'), in the folder Debian gives each package's documents.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${SKELMAR_PACKAGING}/changelog.Debian.gz
                ${SKELMAR_PACKAGING}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  # lintian's overrides belong to Debian's /usr only, as the packages install there.
  install(CODE "
    if(CMAKE_INSTALL_PREFIX MATCHES \"^/usr/?$\")
      file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/lintian/overrides\"
           TYPE FILE RENAME ${package}
           FILES \"${PROJECT_SOURCE_DIR}/packaging/${package}.lintian-overrides\")
    endif()"
    COMPONENT ${component})
endforeach()

set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_NAME skelmar)
set(CPACK_PACKAGE_VENDOR "the skelmar developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SKELMAR_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL ${SKELMAR_WEBSITE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL skelmar service)
set(CPACK_PACKAGE_FILE_NAME skelmar-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
include(${PROJECT_SOURCE_DIR}/cmake/tarball.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/reproducible_packages.cmake)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${SKELMAR_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SKELMAR_WEBSITE_URL})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# libc's (and for the service libstdc++'s) versions come from the binaries themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_SKELMAR_PACKAGE_NAME skelmar)
set(CPACK_DEBIAN_SKELMAR_PACKAGE_SECTION utils)
# libcurl is loaded at run time, so it is named here.
set(CPACK_DEBIAN_SKELMAR_PACKAGE_DEPENDS "libcurl4 (>= 7.88)")
set(CPACK_DEBIAN_SKELMAR_PACKAGE_SUGGESTS skelmar-service)
set(CPACK_COMPONENT_SKELMAR_DESCRIPTION
    "command-line client for the Skelmar push-notification service
Send notifications and manage the messages, applications, devices, webhooks
and API keys of a Skelmar account from a terminal or a script. Completions
for bash, zsh and fish come with it.")

set(CPACK_DEBIAN_SERVICE_PACKAGE_NAME skelmar-service)
set(CPACK_DEBIAN_SERVICE_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVICE_DESCRIPTION
    "local stand-in for the Skelmar push-notification service
A small HTTP service on this machine that answers the requests of the skelmar
client as the hosted service does, with an account of its own: for demos,
for trying the client out and for tests that must not reach the real
service.")

# Both packages hold programs that other packages use only by running them: any architecture's
# may serve (Multi-Arch: foreign). CPack writes no such field of its own, so it rides on the line
# of the source package's name.
foreach(component SKELMAR SERVICE)
  set(CPACK_DEBIAN_${component}_PACKAGE_SOURCE "skelmar\nMulti-Arch: foreign")
endforeach()

include(CPack)
