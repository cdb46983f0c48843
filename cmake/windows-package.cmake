# The Windows program as a .zip for `cpack` in the mingw-w64 build: skelmar.exe under bin\ with
# libcurl-x64.dll beside it (built here, see windows-curl.cmake), a short Windows README, and the
# licences of skelmar, curl and zlib.
include(${CMAKE_CURRENT_LIST_DIR}/windows-curl.cmake)

# The DLL goes beside skelmar.exe in the build tree too, so that the program runs from there.
set(SKELMAR_WINDOWS_FILES ${PROJECT_BINARY_DIR}/windows-files)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/src/libcurl-x64.dll
         ${SKELMAR_WINDOWS_FILES}/LICENSE-curl.txt ${SKELMAR_WINDOWS_FILES}/LICENSE-zlib.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${SKELMAR_WINDOWS_CURL_DLL} ${PROJECT_BINARY_DIR}/src/
  COMMAND ${CMAKE_COMMAND} -E copy ${SKELMAR_WINDOWS_CURL_LICENSE}
          ${SKELMAR_WINDOWS_FILES}/LICENSE-curl.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${SKELMAR_WINDOWS_ZLIB_LICENSE}
          ${SKELMAR_WINDOWS_FILES}/LICENSE-zlib.txt
  DEPENDS skelmar_windows_curl ${SKELMAR_WINDOWS_CURL_DLL}
  COMMENT "Placing libcurl-x64.dll beside skelmar.exe")
add_custom_target(skelmar_windows_runtime ALL
  DEPENDS ${PROJECT_BINARY_DIR}/src/libcurl-x64.dll)

# The zip's name, which is also its top folder; the README names it.
set(CPACK_PACKAGE_FILE_NAME skelmar-${PROJECT_VERSION}-windows-x86_64)
# Windows' own line ends, so that every editor shows the README as written.
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
               ${SKELMAR_WINDOWS_FILES}/README.txt @ONLY NEWLINE_STYLE WIN32)

install(FILES ${PROJECT_BINARY_DIR}/src/libcurl-x64.dll DESTINATION bin COMPONENT skelmar)
install(FILES ${SKELMAR_WINDOWS_FILES}/README.txt DESTINATION . COMPONENT skelmar)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT skelmar)
install(FILES ${SKELMAR_WINDOWS_FILES}/LICENSE-curl.txt ${SKELMAR_WINDOWS_FILES}/LICENSE-zlib.txt
        DESTINATION . COMPONENT skelmar)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME skelmar)
set(CPACK_PACKAGE_VENDOR "the skelmar developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
include(CPack)
