# minizip's unzip reader for the default-data archive: Debian's libminizip on Linux; on Windows
# compiled from Debian's zlib sources (fetched by tools/install-deps.sh) against the MinGW zlib.
if(WIN32)
  set(MINIZIP_SOURCE_DIR ${CMAKE_SOURCE_DIR}/build/deps/zlib/contrib/minizip CACHE PATH
      "contrib/minizip of Debian's zlib sources")
  if(NOT EXISTS ${MINIZIP_SOURCE_DIR}/unzip.c)
    message(FATAL_ERROR "minizip sources missing in ${MINIZIP_SOURCE_DIR}: run tools/install-deps.sh")
  endif()
  find_library(MINGW_ZLIB NAMES libz.a REQUIRED)
  add_library(minizip STATIC ${MINIZIP_SOURCE_DIR}/unzip.c ${MINIZIP_SOURCE_DIR}/ioapi.c)
  target_include_directories(minizip SYSTEM PUBLIC ${MINIZIP_SOURCE_DIR})
  # Third-party C: compiled as it is, without our warning set.
  target_compile_options(minizip PRIVATE -w)
  target_link_libraries(minizip PUBLIC ${MINGW_ZLIB})
else()
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
  add_library(minizip INTERFACE)
  target_link_libraries(minizip INTERFACE PkgConfig::MINIZIP)
endif()
