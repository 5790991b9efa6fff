# The toolchain of the `windows` preset: the Qt toolchain file of the static Qt for Windows that
# scripts/windows.sh builds into its cache. That file in turn loads the cache's copy of
# cmake/mingw-w64-x86_64.cmake (the compilers), and finds Qt's packages and the host's moc, rcc
# and uic (Qt 6.4.2 of Debian, the same version).
#
# FERROWIN_QT_PREFIX names another static Qt (a cache variable or an environment variable); by
# default it is the script's cache folder for the version of the host's Qt tools.
if(NOT FERROWIN_QT_PREFIX)
  if(DEFINED ENV{FERROWIN_QT_PREFIX})
    set(FERROWIN_QT_PREFIX "$ENV{FERROWIN_QT_PREFIX}")
  else()
    if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
      set(ferrowin_cache "$ENV{XDG_CACHE_HOME}/ferrowin")
    else()
      set(ferrowin_cache "$ENV{HOME}/.cache/ferrowin")
    endif()
    file(STRINGS /usr/lib/x86_64-linux-gnu/cmake/Qt6/Qt6ConfigVersionImpl.cmake ferrowin_host_qt
         REGEX "^set\\(PACKAGE_VERSION \"[0-9.]+\"\\)")
    string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" ferrowin_host_qt "${ferrowin_host_qt}")
    set(FERROWIN_QT_PREFIX "${ferrowin_cache}/qt-${ferrowin_host_qt}-mingw-static")
  endif()
endif()
# The try_compile projects of the configure step load this file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FERROWIN_QT_PREFIX)

if(NOT EXISTS "${FERROWIN_QT_PREFIX}/ferrowin-qt.stamp")
  message(FATAL_ERROR "No complete static Qt for Windows in ${FERROWIN_QT_PREFIX}: "
                      "build it with `scripts/windows.sh --qt-only`, or set FERROWIN_QT_PREFIX.")
endif()
include("${FERROWIN_QT_PREFIX}/lib/cmake/Qt6/qt.toolchain.cmake")
