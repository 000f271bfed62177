# Installing Mivora on Linux, and its Debian package (scripts/package runs CPack).
#
# `cmake --install` puts the executable, its desktop entry, its icons, its AppStream metainfo, its
# manual page and its documents (README, agreement, copyright, changelog) in the FHS and
# freedesktop places under the prefix. Only the mivora executable is installed: tests, fuzzers and
# benchmarks never are. Other builds (Windows, no UI) install nothing.
if(NOT (MIVORA_PLATFORM STREQUAL "x11" AND MIVORA_BUILD_UI AND TARGET mivora))
  return()
endif()

include(GNUInstallDirs)

set(MIVORA_APP_ID io.github.mivora.Mivora)
set(MIVORA_RELEASE_DATE 2026-12-17)
set(MIVORA_HOMEPAGE "https://github.com/mivora/mivora" CACHE STRING "Mivora's home page, in the package and the metainfo")
set(MIVORA_SCREENSHOT_URL "${MIVORA_HOMEPAGE}/raw/v${PROJECT_VERSION}/docs/window.png" CACHE STRING
    "Web address of docs/window.png for the metainfo (AppStream takes no local paths)")
set(MIVORA_PACKAGE_MAINTAINER "The Mivora developers <mivora@example.org>" CACHE STRING
    "Maintainer of the Debian package, as Name <address>")

set(packaging ${PROJECT_SOURCE_DIR}/packaging/linux)
set(generated ${PROJECT_BINARY_DIR}/packaging/linux)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/mivora)

# The release date in the form of Debian changelogs, e.g. "Thu, 17 Dec 2026 00:00:00 +0000".
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" date_ok "${MIVORA_RELEASE_DATE}")
if(NOT date_ok)
  message(FATAL_ERROR "MIVORA_RELEASE_DATE must be YYYY-MM-DD, got '${MIVORA_RELEASE_DATE}'")
endif()
set(year ${CMAKE_MATCH_1})
set(day ${CMAKE_MATCH_3})
string(REGEX REPLACE "^0" "" month ${CMAKE_MATCH_2})
string(REGEX REPLACE "^0" "" day_number ${day})
# Sakamoto's day of the week, 0 for Sunday.
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR index "${month} - 1")
list(GET month_offsets ${index} offset)
set(y ${year})
if(month LESS 3)
  math(EXPR y "${y} - 1")
endif()
math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day_number}) % 7")
set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekday_names ${weekday} weekday_name)
list(GET month_names ${index} month_name)
set(MIVORA_RELEASE_DATE_RFC2822 "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000")

# The copyright file: the notice's holder and year, and the agreement as the license's text, its
# blank lines written " ." as Debian's format wants.
file(READ ${PROJECT_SOURCE_DIR}/resources/NOTICE.txt notice)
if(NOT notice MATCHES "© ([0-9]+ [^.]+)\\.")
  message(FATAL_ERROR "resources/NOTICE.txt does not start with '© <year> <holder>.'")
endif()
set(MIVORA_COPYRIGHT "${CMAKE_MATCH_1}")
file(READ ${PROJECT_SOURCE_DIR}/resources/EULA.txt eula)
string(STRIP "${eula}" eula)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" eula "${eula}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" eula "${eula}")
string(REPLACE "\n" "\n " MIVORA_EULA_PARAGRAPHS " ${eula}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/resources/NOTICE.txt ${PROJECT_SOURCE_DIR}/resources/EULA.txt)

configure_file(${packaging}/${MIVORA_APP_ID}.metainfo.xml.in ${generated}/${MIVORA_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/copyright.in ${generated}/copyright @ONLY)
configure_file(${packaging}/changelog.in ${generated}/changelog @ONLY)
configure_file(${packaging}/mivora.1.in ${generated}/mivora.1 @ONLY)

# Debian wants the changelog and the manual page compressed, at the best level, without the time
# stamp gzip would otherwise record.
find_program(MIVORA_GZIP gzip REQUIRED)
foreach(file changelog mivora.1)
  execute_process(COMMAND ${MIVORA_GZIP} -9 -n -c ${generated}/${file}
                  OUTPUT_FILE ${generated}/${file}.gz RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${generated}/${file}")
  endif()
endforeach()

install(TARGETS mivora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging}/${MIVORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging}/icons/${MIVORA_APP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${packaging}/icons/${size}x${size}/${MIVORA_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${generated}/${MIVORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/mivora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/resources/EULA.txt
              ${PROJECT_SOURCE_DIR}/resources/NOTICE.txt ${generated}/copyright ${generated}/changelog.gz
        DESTINATION ${doc_dir})

# The Debian package. Its dependencies are the shared libraries dpkg-shlibdeps finds in the
# executable, plus Qt's platform plugins, which Qt loads at run time where dpkg-shlibdeps cannot see
# them and without which no window opens. The fonts the window is designed with are recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mivora)
set(CPACK_PACKAGE_VENDOR "The Mivora developers")
set(CPACK_PACKAGE_CONTACT "${MIVORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "play key presses and mouse clicks in a loop, toggled with F12")
set(CPACK_PACKAGE_DESCRIPTION
    "Mivora plays a sequence of key presses and mouse clicks, each held for a set
time, once or in a loop, started and stopped from any application with F12.
It can move the mouse cursor in a pattern during a run and can time
everything like a human would. It works in X11 sessions.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${MIVORA_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MIVORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# xdg-desktop-portal: in a Wayland session, keys and clicks reach native windows through its
# RemoteDesktop portal (GIO's libraries come through the shared-library dependencies).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-open-sans, fonts-liberation2, xdg-desktop-portal")
include(CPack)
