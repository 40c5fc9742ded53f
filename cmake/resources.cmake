# Resources of both editions from the one set of sources in res/: the string table, the pictures,
# the default-data archive (ZIP 269), the icon and the version information. The object library
# vorlund_resources carries them into the launcher and into the test programs.
set(VORLUND_RES_DIR ${CMAKE_SOURCE_DIR}/res)
set(GEN ${CMAKE_BINARY_DIR}/generated)
set(GEN_TOOL ${CMAKE_SOURCE_DIR}/tools/build/gen_resources.py)
file(MAKE_DIRECTORY ${GEN})

# Default-data archive, rebuilt when its sources change; the same bytes on every build.
set(VORLUND_ZIP ${GEN}/default-data.zip)
set(ZIP_INPUTS ${VORLUND_RES_DIR}/default-data/systemset.ini ${VORLUND_RES_DIR}/default-data/uninstall.ico)
add_custom_command(OUTPUT ${VORLUND_ZIP}
  COMMAND ${Python3_EXECUTABLE} ${GEN_TOOL} zip --out ${VORLUND_ZIP} ${ZIP_INPUTS}
  DEPENDS ${ZIP_INPUTS} ${GEN_TOOL} VERBATIM)

# String table, with the deployment addresses filled in.
set(STRING_SETS --set LOGIN_URL=${VORLUND_LOGIN_URL} --set VERSION_SERVICE=${VORLUND_VERSION_SERVICE}
    --set STATS_URL=${VORLUND_STATS_URL})
# The files a picture list (lines of id, a tab and a file under res/pictures/) names, into `out`.
function(picture_files list out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} lines REGEX "^[0-9]+\t")
  set(files)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9]+\t" "" file "${line}")
    list(APPEND files ${VORLUND_RES_DIR}/pictures/${file})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
set(PICTURE_LIST ${VORLUND_RES_DIR}/pictures.txt)
picture_files(${PICTURE_LIST} PICTURE_FILES)
# The Linux edition also carries the pictures drawn at twice the size, for scale-factor-2 screens.
set(PICTURE_LIST_2X ${VORLUND_RES_DIR}/pictures-2x.txt)
picture_files(${PICTURE_LIST_2X} PICTURE_FILES_2X)

if(WIN32)
  add_custom_command(OUTPUT ${GEN}/strings.rc ${GEN}/pictures.rc
    COMMAND ${Python3_EXECUTABLE} ${GEN_TOOL} strings --table ${VORLUND_RES_DIR}/strings.tsv
            ${STRING_SETS} --rc ${GEN}/strings.rc
    COMMAND ${Python3_EXECUTABLE} ${GEN_TOOL} pictures --list ${PICTURE_LIST}
            --folder ${VORLUND_RES_DIR}/pictures --rc ${GEN}/pictures.rc
    DEPENDS ${VORLUND_RES_DIR}/strings.tsv ${PICTURE_LIST} ${GEN_TOOL} VERBATIM)
  configure_file(${VORLUND_RES_DIR}/vorlund.rc.in ${GEN}/vorlund.rc @ONLY)
  set_source_files_properties(${GEN}/vorlund.rc PROPERTIES
    OBJECT_DEPENDS "${VORLUND_RES_DIR}/dialogs.rc;${GEN}/strings.rc;${GEN}/pictures.rc;${VORLUND_ZIP};${VORLUND_RES_DIR}/icons/vorlund.ico;${VORLUND_RES_DIR}/pictures/318-popup.bmp;${VORLUND_RES_DIR}/offline.html;${PICTURE_FILES}")
  add_library(vorlund_resources OBJECT ${GEN}/vorlund.rc)
  target_include_directories(vorlund_resources PRIVATE ${GEN})
else()
  find_program(GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)
  add_custom_command(OUTPUT ${GEN}/strings.tsv ${GEN}/vorlund.gresource.xml
    COMMAND ${Python3_EXECUTABLE} ${GEN_TOOL} strings --table ${VORLUND_RES_DIR}/strings.tsv
            ${STRING_SETS} --tsv ${GEN}/strings.tsv
    COMMAND ${Python3_EXECUTABLE} ${GEN_TOOL} pictures --list ${PICTURE_LIST}
            --folder ${VORLUND_RES_DIR}/pictures --list-2x ${PICTURE_LIST_2X} --gresource ${GEN}/vorlund.gresource.xml
            --extra strings.tsv=${GEN}/strings.tsv --extra ZIP/269=${VORLUND_ZIP}
            --extra ICON/273=${VORLUND_RES_DIR}/icons/vorlund.ico
            --extra BITMAP/318=${VORLUND_RES_DIR}/pictures/318-popup.bmp
            --extra BITMAP@2x/318=${VORLUND_RES_DIR}/pictures/2x/318-popup.png
            --extra DIALOG/0=${VORLUND_RES_DIR}/dialogs.rc --extra HTML/401=${VORLUND_RES_DIR}/offline.html
    DEPENDS ${VORLUND_RES_DIR}/strings.tsv ${PICTURE_LIST} ${PICTURE_LIST_2X} ${GEN_TOOL} VERBATIM)
  add_custom_command(OUTPUT ${GEN}/vorlund_gresource.c
    COMMAND ${GLIB_COMPILE_RESOURCES} --generate-source --target=${GEN}/vorlund_gresource.c
            ${GEN}/vorlund.gresource.xml
    DEPENDS ${GEN}/vorlund.gresource.xml ${GEN}/strings.tsv ${VORLUND_ZIP}
            ${VORLUND_RES_DIR}/icons/vorlund.ico ${VORLUND_RES_DIR}/pictures/318-popup.bmp
            ${VORLUND_RES_DIR}/dialogs.rc ${VORLUND_RES_DIR}/offline.html ${PICTURE_FILES} ${PICTURE_FILES_2X}
            ${VORLUND_RES_DIR}/pictures/2x/318-popup.png VERBATIM)
  configure_file(${VORLUND_RES_DIR}/version_section.cpp.in ${GEN}/version_section.cpp @ONLY)
  add_library(vorlund_resources OBJECT ${GEN}/vorlund_gresource.c ${GEN}/version_section.cpp)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
  target_link_libraries(vorlund_resources PRIVATE PkgConfig::GIO)
  target_compile_options(vorlund_resources PRIVATE -w)
endif()

# A second set of resources for the test build of the launcher (vorlund_marked): the same, but its
# login page address (string 114) already carries the game marker, so its login ends at its first
# navigation and the main window opens on that address, served by the test. The port is fixed per
# build folder, so that builds in other folders do not meet on it.
string(MD5 build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${build_hash}" 0 4 build_hash)
math(EXPR marked_port "0x${build_hash} % 10000 + 40000")
set(VORLUND_MARKED_PORT ${marked_port} CACHE STRING "Port of the game page the marked test build opens")
set(VORLUND_MARKED_LOGIN_URL "http://127.0.0.1:${VORLUND_MARKED_PORT}/play_gamecode/game.html?from=launcher")
set(MARKED ${GEN}/marked)
file(MAKE_DIRECTORY ${MARKED})
set(MARKED_STRING_SETS --set LOGIN_URL=${VORLUND_MARKED_LOGIN_URL} --set VERSION_SERVICE=${VORLUND_VERSION_SERVICE}
    --set STATS_URL=${VORLUND_STATS_URL})
if(WIN32)
  add_custom_command(OUTPUT ${MARKED}/strings.rc
    COMMAND ${Python3_EXECUTABLE} ${GEN_TOOL} strings --table ${VORLUND_RES_DIR}/strings.tsv
            ${MARKED_STRING_SETS} --rc ${MARKED}/strings.rc
    DEPENDS ${VORLUND_RES_DIR}/strings.tsv ${GEN_TOOL} VERBATIM)
  # The script includes strings.rc from its own folder first, the rest from the main set.
  configure_file(${VORLUND_RES_DIR}/vorlund.rc.in ${MARKED}/vorlund.rc @ONLY)
  set_source_files_properties(${MARKED}/vorlund.rc PROPERTIES
    OBJECT_DEPENDS "${VORLUND_RES_DIR}/dialogs.rc;${MARKED}/strings.rc;${GEN}/pictures.rc;${VORLUND_ZIP};${VORLUND_RES_DIR}/icons/vorlund.ico;${VORLUND_RES_DIR}/pictures/318-popup.bmp;${VORLUND_RES_DIR}/offline.html;${PICTURE_FILES}")
  add_library(vorlund_marked_resources OBJECT ${MARKED}/vorlund.rc)
  target_include_directories(vorlund_marked_resources PRIVATE ${GEN})
else()
  add_custom_command(OUTPUT ${MARKED}/strings.tsv ${MARKED}/vorlund.gresource.xml
    COMMAND ${Python3_EXECUTABLE} ${GEN_TOOL} strings --table ${VORLUND_RES_DIR}/strings.tsv
            ${MARKED_STRING_SETS} --tsv ${MARKED}/strings.tsv
    COMMAND ${Python3_EXECUTABLE} ${GEN_TOOL} pictures --list ${PICTURE_LIST}
            --folder ${VORLUND_RES_DIR}/pictures --list-2x ${PICTURE_LIST_2X} --gresource ${MARKED}/vorlund.gresource.xml
            --extra strings.tsv=${MARKED}/strings.tsv --extra ZIP/269=${VORLUND_ZIP}
            --extra ICON/273=${VORLUND_RES_DIR}/icons/vorlund.ico
            --extra BITMAP/318=${VORLUND_RES_DIR}/pictures/318-popup.bmp
            --extra BITMAP@2x/318=${VORLUND_RES_DIR}/pictures/2x/318-popup.png
            --extra DIALOG/0=${VORLUND_RES_DIR}/dialogs.rc --extra HTML/401=${VORLUND_RES_DIR}/offline.html
    DEPENDS ${VORLUND_RES_DIR}/strings.tsv ${PICTURE_LIST} ${PICTURE_LIST_2X} ${GEN_TOOL} VERBATIM)
  add_custom_command(OUTPUT ${MARKED}/vorlund_gresource.c
    COMMAND ${GLIB_COMPILE_RESOURCES} --generate-source --target=${MARKED}/vorlund_gresource.c
            ${MARKED}/vorlund.gresource.xml
    DEPENDS ${MARKED}/vorlund.gresource.xml ${MARKED}/strings.tsv ${VORLUND_ZIP}
            ${VORLUND_RES_DIR}/icons/vorlund.ico ${VORLUND_RES_DIR}/pictures/318-popup.bmp
            ${VORLUND_RES_DIR}/dialogs.rc ${VORLUND_RES_DIR}/offline.html ${PICTURE_FILES} ${PICTURE_FILES_2X}
            ${VORLUND_RES_DIR}/pictures/2x/318-popup.png VERBATIM)
  add_library(vorlund_marked_resources OBJECT ${MARKED}/vorlund_gresource.c ${GEN}/version_section.cpp)
  target_link_libraries(vorlund_marked_resources PRIVATE PkgConfig::GIO)
  target_compile_options(vorlund_marked_resources PRIVATE -w)
endif()
