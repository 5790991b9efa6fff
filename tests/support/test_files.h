#pragma once

// The program's own types printed by name when a comparison fails.
#include "support/printed_values.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace ferrowin::test {

// The languages of the user interface the tests' system is taken to have, whatever the machine
// running them has (under Wine, the host's locale decides): German, the program's first
// language. A test of the first start's language choice gives its own.
inline QStringList test_ui_languages()
{
    return {QStringLiteral("de-DE")};
}

// Writes bytes to a file, creating its folders; fails the test on error.
void write_bytes(const QString& path, const QByteArray& bytes);
QByteArray read_bytes(const QString& path);

// Lines joined with CR LF after each one.
QByteArray crlf(std::initializer_list<const char*> lines);

// A text file of `count` CR LF lines: comment lines, then `last_lines` (themselves CR LF lines).
QByteArray many_lines(int count, const QByteArray& last_lines = {});

// The repository's own folder (for the demo game and the language files).
QString source_dir();

// A made-up game folder in a temporary folder: bin/XR_3DA.exe and the two game files.
struct GameFolder {
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    QString actor_path() const { return dir.path() + "/gamedata/config/creatures/actor.ltx"; }
    QString system_path() const { return dir.path() + "/gamedata/config/system.ltx"; }
};

// Copies the demo game folder into `target`.
void copy_demo_game(const QString& target);

// Copies the demo default copies into `program_folder`/default_files and the shipped language
// files into `program_folder`/languages (either may be left out).
void copy_default_files(const QString& program_folder);
void copy_languages(const QString& program_folder);

// Runs a command as the unprivileged user "nobody" (root ignores file permissions); false when
// that is not possible here, and on systems without POSIX users (Windows).
bool can_drop_privileges();

#ifdef Q_OS_UNIX
// Gives `path` to nobody:nogroup (or to root) with the permission bits `mode`; fails the test when
// that cannot be done.
void give(const QString& path, bool to_nobody, unsigned mode);
// The whole tree below `folder` given the same way, folders 0755 and files 0644.
void give_tree(const QString& folder, bool to_nobody = true);
// Runs `program` with `args` as nobody: the lines it printed, or "<exit N>" followed by what it
// printed and its errors when it failed.
QStringList run_program_as_nobody(const QString& program, const QStringList& args);
#endif

// The values of the lines "label: value" that a program run as another user printed, in order.
QStringList facts(const QStringList& out, const QString& label);

// A path as the program shows it to the user: with the system's own separators (backslashes on
// Windows). Test paths are built with "/"; on Linux this changes nothing.
QString native(const QString& path);

} // namespace ferrowin::test
