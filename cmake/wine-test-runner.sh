#!/bin/sh
# Runs a Windows test program under Wine, as ctest's emulator for a cross build.
#
# Wine hands the Unix environment to Windows programs, except for a few names it keeps for
# itself, QT_* among them; a variable named WINEQT_X reaches the program as QT_X. So every QT_*
# variable the test sets (the platform, the font folder, logging to stderr) is passed on that way.
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    export "WINE$name=$(printenv "$name")"
done
wine="${FERROWIN_WINE:-/usr/lib/wine/wine64}"

# Every test program prints its first line as soon as it starts. Now and then Wine fails to
# start a program at all: it ends at once with an error code and not a byte of output (seen as a
# test "failing" after 0.04 s). Such a run says nothing about the program, so it is started once
# more, and the first run's exit code is said. A program that starts and fails, or that fails
# twice without a word, fails the test as it should.
# The output goes through to ctest as it comes, and a copy is kept to see whether there was any.
out="$(mktemp)"
status_file="$(mktemp)"
trap 'rm -f "$out" "$status_file"' EXIT
# ctest ends a test that runs over its time with a signal: the files go then too.
trap 'exit 1' INT TERM HUP
run() {
    { "$wine" "$@" 2>&1; echo $? > "$status_file"; } | tee "$out"
    status="$(cat "$status_file")"
    status="${status:-1}" # the status file is empty if the program was killed
}
run "$@"
if [ "$status" -ne 0 ] && [ ! -s "$out" ]; then
    echo "wine-test-runner: Wine ended the program with exit code $status before it printed" \
        "anything; starting it once more" >&2
    run "$@"
fi
exit "$status"
