# What `cmake --install` and `cpack` ship besides the program: the shell completion scripts,
# written at build time by the program itself, and a Debian package of it all.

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

# Where each shell looks for the completions of installed programs.
install(FILES ${SKELMAR_COMPLETIONS}/skelmar.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME skelmar)
install(FILES ${SKELMAR_COMPLETIONS}/skelmar.zsh
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions RENAME _skelmar)
install(FILES ${SKELMAR_COMPLETIONS}/skelmar.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d RENAME skelmar.fish)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skelmar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "skelmar developers <dev@skelmar.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "command-line client for the Skelmar push-notification service")
set(CPACK_PACKAGE_DESCRIPTION
    "Send notifications and manage the messages, applications, devices, webhooks and API keys\n of a Skelmar account from a terminal or a script.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# libc's version comes from the binary itself; libcurl is loaded at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.88)")
set(CPACK_STRIP_FILES ON)
include(CPack)
