# The Windows program as a .zip for `cpack` in the mingw-w64 build: skelmar.exe under bin\, with
# the README and the licence beside it. libcurl is not in it: the program loads libcurl's DLL
# at run time (see the README).
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . COMPONENT skelmar)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt COMPONENT skelmar)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME skelmar)
set(CPACK_PACKAGE_VENDOR "the skelmar developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME skelmar-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
