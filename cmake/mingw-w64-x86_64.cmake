# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers.
#
# The "-posix" compilers are the ones with std::thread and std::mutex, which Qt needs; the
# "-win32" ones lack them. Executables are linked with -static: Qt's -static-runtime alone still
# leaves an import of libgcc_s_seh-1.dll, and a program that needs no DLL of the compiler can be
# shipped and run (under Wine too) from any folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ferrowin_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ferrowin_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ferrowin_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${ferrowin_mingw_triple}-windres)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Libraries and headers come only from the MinGW tree (and from the prefixes that Qt's own
# toolchain file adds), never from the Linux system; programs such as moc come from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ferrowin_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
