# libcurl for the Windows program, built from the release sources kept in SKELMAR_VENDOR_DIR
# (Debian has no mingw-w64 build of it): zlib first, as a static library for gzip replies, then
# libcurl as one DLL with Windows' own TLS (Schannel) and zlib linked in, named libcurl-x64.dll
# as the program loads it. Nothing is downloaded: the tarballs are taken from the folder and
# their SHA-256 sums checked. Both are built once in this build tree and not again while their
# settings stay the same.
#
# Gives SKELMAR_WINDOWS_CURL_DLL and SKELMAR_WINDOWS_CURL_LICENSE, SKELMAR_WINDOWS_ZLIB_LICENSE
# (files that exist once the target skelmar_windows_curl is built).
include(ExternalProject)

set(SKELMAR_VENDOR_DIR ${PROJECT_SOURCE_DIR}/../shared/vendor CACHE PATH
    "Folder holding the release tarballs of curl and zlib for the Windows build")

set(SKELMAR_CURL_TARBALL curl-8.21.0.tar.xz)
set(SKELMAR_CURL_SHA256 5fbb07a6fd80a9252a1b492e41decec0cc3909105cc910cc496393b55a3171ef)
set(SKELMAR_ZLIB_TARBALL zlib-1.3.1.tar.xz)
set(SKELMAR_ZLIB_SHA256 662e1a0c37e92cc858de48f58e6e428c85af4660d96e2cead6ba0c53def1a11b)

# Stops the configuration unless `file` is in the vendor folder with the expected sum.
function(skelmar_check_tarball file expected)
  set(path ${SKELMAR_VENDOR_DIR}/${file})
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${file} is not in ${SKELMAR_VENDOR_DIR}: set SKELMAR_VENDOR_DIR to the "
                        "folder that holds the release tarballs of curl and zlib")
  endif()
  file(SHA256 ${path} actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${path} has the wrong SHA-256 sum:\n"
                        "  expected ${expected}\n  found    ${actual}")
  endif()
endfunction()
skelmar_check_tarball(${SKELMAR_CURL_TARBALL} ${SKELMAR_CURL_SHA256})
skelmar_check_tarball(${SKELMAR_ZLIB_TARBALL} ${SKELMAR_ZLIB_SHA256})

# The C compiler of the same mingw-w64 toolchain: x86_64-w64-mingw32-gcc-posix beside
# x86_64-w64-mingw32-g++-posix.
string(REGEX REPLACE "g\\+\\+(-[a-z0-9]+)?$" "gcc\\1" skelmar_default_c_compiler
       "${CMAKE_CXX_COMPILER}")
set(SKELMAR_WINDOWS_C_COMPILER ${skelmar_default_c_compiler} CACHE FILEPATH
    "C compiler for the libraries built for the Windows program")

# The compiler cache that serves the program serves these builds too (a launcher named in the
# environment is taken by CMake itself when it configures them).
set(skelmar_deps ${PROJECT_BINARY_DIR}/windows-deps)
set(skelmar_c_launcher)
if(CMAKE_C_COMPILER_LAUNCHER)
  set(skelmar_c_launcher -DCMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER})
elseif(SKELMAR_CCACHE AND NOT DEFINED ENV{CMAKE_C_COMPILER_LAUNCHER})
  set(skelmar_c_launcher -DCMAKE_C_COMPILER_LAUNCHER=${SKELMAR_CCACHE})
endif()
set(skelmar_cross_args
  -DCMAKE_SYSTEM_NAME=Windows
  -DCMAKE_SYSTEM_PROCESSOR=${CMAKE_SYSTEM_PROCESSOR}
  -DCMAKE_C_COMPILER=${SKELMAR_WINDOWS_C_COMPILER}
  -DCMAKE_RC_COMPILER=${CMAKE_RC_COMPILER}
  -DCMAKE_FIND_ROOT_PATH=${CMAKE_FIND_ROOT_PATH}
  -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY
  -DCMAKE_BUILD_TYPE=Release
  ${skelmar_c_launcher}
  # The compiler's own runtime (libgcc, winpthread) goes into the DLL, so that it needs only
  # Windows' DLLs; the linker does not date it, so that two builds give the same bytes.
  "-DCMAKE_SHARED_LINKER_FLAGS=-static -Wl,--no-insert-timestamp"
  "-DCMAKE_EXE_LINKER_FLAGS=-static -Wl,--no-insert-timestamp")

ExternalProject_Add(skelmar_windows_zlib
  URL ${SKELMAR_VENDOR_DIR}/${SKELMAR_ZLIB_TARBALL}
  URL_HASH SHA256=${SKELMAR_ZLIB_SHA256}
  PREFIX ${skelmar_deps}/zlib-build
  INSTALL_DIR ${skelmar_deps}/zlib
  CMAKE_ARGS ${skelmar_cross_args}
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DZLIB_BUILD_EXAMPLES=OFF
  BUILD_BYPRODUCTS ${skelmar_deps}/zlib/lib/libzlibstatic.a)

# Only HTTP and HTTPS, and no optional library besides zlib: no HTTP/2 (nghttp2), brotli, zstd,
# libpsl, libidn2 (Windows' own IDN serves instead) or SSH.
ExternalProject_Add(skelmar_windows_curl
  DEPENDS skelmar_windows_zlib
  URL ${SKELMAR_VENDOR_DIR}/${SKELMAR_CURL_TARBALL}
  URL_HASH SHA256=${SKELMAR_CURL_SHA256}
  PREFIX ${skelmar_deps}/curl-build
  INSTALL_DIR ${skelmar_deps}/curl
  CMAKE_ARGS ${skelmar_cross_args}
    -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
    -DCMAKE_UNITY_BUILD=ON
    -DLIBCURL_OUTPUT_NAME=libcurl-x64
    -DBUILD_SHARED_LIBS=ON
    -DBUILD_STATIC_LIBS=OFF
    -DBUILD_CURL_EXE=OFF
    -DBUILD_TESTING=OFF
    -DBUILD_EXAMPLES=OFF
    -DBUILD_LIBCURL_DOCS=OFF
    -DBUILD_MISC_DOCS=OFF
    -DENABLE_CURL_MANUAL=OFF
    -DCURL_USE_PKGCONFIG=OFF
    -DHTTP_ONLY=ON
    -DCURL_USE_SCHANNEL=ON
    -DCURL_USE_OPENSSL=OFF
    -DCURL_ZLIB=ON
    -DZLIB_INCLUDE_DIR=${skelmar_deps}/zlib/include
    -DZLIB_LIBRARY=${skelmar_deps}/zlib/lib/libzlibstatic.a
    -DCURL_BROTLI=OFF
    -DCURL_ZSTD=OFF
    -DUSE_NGHTTP2=OFF
    -DUSE_LIBIDN2=OFF
    -DUSE_WIN32_IDN=ON
    -DCURL_USE_LIBPSL=OFF
    -DCURL_USE_LIBSSH2=OFF
  INSTALL_COMMAND ${CMAKE_COMMAND} --install <BINARY_DIR> --strip
  BUILD_BYPRODUCTS ${skelmar_deps}/curl/bin/libcurl-x64.dll)

set(SKELMAR_WINDOWS_CURL_DLL ${skelmar_deps}/curl/bin/libcurl-x64.dll)
ExternalProject_Get_Property(skelmar_windows_curl SOURCE_DIR)
set(SKELMAR_WINDOWS_CURL_LICENSE ${SOURCE_DIR}/COPYING)
ExternalProject_Get_Property(skelmar_windows_zlib SOURCE_DIR)
set(SKELMAR_WINDOWS_ZLIB_LICENSE ${SOURCE_DIR}/LICENSE)
