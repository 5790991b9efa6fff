# The program's place on a Linux desktop, installed by `cmake --install` and packed by CPack into a
# Debian package (scripts/package.sh): the menu entry and its icons, the AppStream metainfo that
# software centres show, the manual page, and the copyright and changelog.

# The component name software centres know the program by, and the name of its metainfo file.
set(FERROWIN_APPSTREAM_ID org.example.ferrowin)

# The packages of the Qt plugins the program loads at run time. Nothing links them, so
# dpkg-shlibdeps cannot see them; each is named here with the reason it is needed.
set(FERROWIN_PLUGIN_PACKAGES
  # The window icon is an SVG: Qt's SVG icon engine and image format plugins.
  libqt6svg6
)

# data/changelog, in Debian's format and newest first, dates each release: the metainfo lists the
# releases from it, the manual page carries the newest one's date, and its maintainer is the
# package's. Its newest version is the project's; scripts/check-package.sh fails where they differ.
function(ferrowin_read_changelog)
  file(STRINGS ${PROJECT_SOURCE_DIR}/data/changelog lines REGEX "^ferrowin \\(|^ -- ")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(releases "")
  set(newest_version "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^ferrowin \\(([^)]+)\\)")
      set(version ${CMAKE_MATCH_1})
    elseif(line MATCHES "^ -- (.+)  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
      set(maintainer ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_4})
      list(FIND months ${CMAKE_MATCH_3} month)
      math(EXPR month "${month} + 1")
      set(day ${CMAKE_MATCH_2})
      foreach(part month day)
        string(LENGTH "${${part}}" length)
        if(length EQUAL 1)
          set(${part} 0${${part}})
        endif()
      endforeach()
      if(NOT newest_version)
        set(newest_version ${version})
        set(FERROWIN_RELEASE_DATE ${year}-${month}-${day} PARENT_SCOPE)
        set(FERROWIN_MAINTAINER ${maintainer} PARENT_SCOPE)
      endif()
      string(APPEND releases "    <release version=\"${version}\" date=\"${year}-${month}-${day}\"/>\n")
    endif()
  endforeach()
  if(NOT newest_version STREQUAL PROJECT_VERSION)
    message(WARNING "The newest entry of data/changelog is ${newest_version}, the project is ${PROJECT_VERSION}: add its entry")
  endif()
  string(STRIP "${releases}" releases)
  set(FERROWIN_RELEASES "    ${releases}" PARENT_SCOPE)
endfunction()
ferrowin_read_changelog()

set(desktop ${CMAKE_CURRENT_BINARY_DIR}/desktop)
set(FERROWIN_PROGRAM_DIR_FULL ${CMAKE_INSTALL_FULL_LIBDIR}/ferrowin)
configure_file(${PROJECT_SOURCE_DIR}/data/ferrowin.metainfo.xml.in
  ${desktop}/${FERROWIN_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/ferrowin.1.in ${desktop}/ferrowin.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/changelog ${desktop}/changelog COPYONLY)

# The manual page and the changelog as Debian has them: compressed without a name or time stamp.
find_program(FERROWIN_GZIP gzip REQUIRED)
set(compressed ${desktop}/ferrowin.1.gz ${desktop}/changelog.gz)
foreach(file IN LISTS compressed)
  string(REGEX REPLACE "\\.gz$" "" plain ${file})
  add_custom_command(OUTPUT ${file}
    COMMAND ${FERROWIN_GZIP} -9 -n -k -f ${plain}
    DEPENDS ${plain}
    VERBATIM)
endforeach()

# The icon at the hicolor theme's usual sizes besides the SVG, for menus that show no SVG; drawn
# from the SVG where librsvg's converter is there (scripts/install-deps.sh --package).
set(icon ${PROJECT_SOURCE_DIR}/data/icons/ferrowin.svg)
set(icon_sizes 16 24 32 48 64 128 256)
find_program(FERROWIN_RSVG_CONVERT rsvg-convert)
set(pngs "")
if(FERROWIN_RSVG_CONVERT)
  foreach(size IN LISTS icon_sizes)
    set(png ${desktop}/icons/${size}x${size}/ferrowin.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop}/icons/${size}x${size}
      COMMAND ${FERROWIN_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon}
      DEPENDS ${icon}
      VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(STATUS "rsvg-convert not found: the icon is installed as an SVG only")
endif()
add_custom_target(ferrowin_desktop_files ALL DEPENDS ${compressed} ${pngs})

install(FILES ${PROJECT_SOURCE_DIR}/data/ferrowin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${desktop}/${FERROWIN_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop}/ferrowin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${desktop}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ferrowin)
install(FILES ${PROJECT_SOURCE_DIR}/data/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ferrowin)

# The Debian package: `cpack` in a build configured with the prefix /usr and the library folder
# lib, as scripts/package.sh does.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ferrowin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the character values in a game's configuration files")
set(CPACK_PACKAGE_DESCRIPTION [[
Ferrowin shows the player character's values from the game's own
configuration files in one window of 57 fields: the damage immunities of the
four difficulties, carry limits, movement speeds, regeneration modifiers,
damage rates and stamina costs.

A Save rewrites exactly the lines of the changed values and keeps every other
byte of the files, with a backup before each Save. A command line exports and
imports the values for scripts and mod installers.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${FERROWIN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN FERROWIN_PLUGIN_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)
