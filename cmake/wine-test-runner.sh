#!/bin/sh
# Runs a Windows test program under Wine, as ctest's emulator for a cross build.
#
# Wine hands the Unix environment to Windows programs, except for a few names it keeps for
# itself, QT_* among them; a variable named WINEQT_X reaches the program as QT_X. So every QT_*
# variable the test sets (the platform, the font folder, logging to stderr) is passed on that way.
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    export "WINE$name=$(printenv "$name")"
done
exec "${FERROWIN_WINE:-/usr/lib/wine/wine64}" "$@"
