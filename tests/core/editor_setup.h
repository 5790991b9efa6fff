#pragma once

// What the editor's tests share: a program folder and a game folder in temporary folders, an
// editor on them through a window without widgets, and a made-up pair of game files as a modder
// keeps them (aligned columns, comments, tabs, a byte outside ASCII).

#include "core/editor.h"
#include "support/fake_window.h"
#include "support/test_files.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace ferrowin::test {

// How the lines of a made-up file end. `mixed` takes CR LF, LF and CR in turn.
enum class LineEnds { crlf, lf, cr, mixed };

// The lines joined, each with its ending; the last one without any when `final_end` is false.
QByteArray join_lines(const QList<QByteArray>& lines, LineEnds ends = LineEnds::crlf,
                      bool final_end = true);

// The made-up game files, line by line, and the text of every field (by number) they hold.
QList<QByteArray> actor_lines();
QList<QByteArray> system_lines();
QStringList actor_values();

// The lines with the one line equal to `line` replaced by `with` (no line when `with` is empty).
// Fails the test when the line is not there exactly once.
QList<QByteArray> replaced(const QList<QByteArray>& lines, const QByteArray& line,
                           const QList<QByteArray>& with);

// The field of a window name ("novice_3", "textbox_36").
FieldId field_named(const QString& name);

// The file's inode: a file that was replaced, as every Save does, gets a new one.
quint64 inode_of(const QString& path);

// The backups below <user data folder>/backups/, looked up on disk: the folders that each hold
// the backups of one game folder, the backups in one of them (oldest first, by their number, then
// the time in their names and then the "-2", "-3" ... that a taken name gets), and the backups of
// all of them.
QStringList backup_game_folders(const QString& user_data_folder);
QStringList backups_in(const QString& game_backups_folder);
QStringList backup_folders(const QString& user_data_folder);

// A program folder with the shipped language files and the
// demo default copies, a game folder
// with the game's executable, and an editor whose conf names the game folder.
struct EditorSetup {
    QTemporaryDir program;
    QTemporaryDir game;
    FakeWindow window;
    std::unique_ptr<Editor> editor;

    // The demo game folder.
    EditorSetup();
    // A game folder holding these bytes as actor.ltx and system.ltx.
    EditorSetup(const QByteArray& actor, const QByteArray& system);

    void write_conf(const QString& folder, const char* language = "0");
    QString conf_path() const { return program.path() + "/conf"; }
    QString user_data() const { return program.path() + "/user-data"; }
    // The backups the editor has made, oldest first.
    QStringList backups() const { return backup_folders(user_data()); }
    QString actor_path() const { return game.path() + "/gamedata/config/creatures/actor.ltx"; }
    QString system_path() const { return game.path() + "/gamedata/config/system.ltx"; }
    QString default_path(const char* file) const
    {
        return program.path() + "/default_files/" + file + ".default";
    }
    QByteArray actor() const { return read_bytes(actor_path()); }
    QByteArray system() const { return read_bytes(system_path()); }

    void start() { editor->start_up(); }
    QString field(const QString& name) const { return window.field(name); }
    FieldState state(const QString& name) const { return window.states.value(name); }
    // As the user types: the field's new text, then the editor hears of it.
    void type(const QString& name, const QString& text);
    // Every field's text, by number.
    QStringList fields() const;
};

// Both game files and their inodes, to tell "not written at all" from "written the same".
struct Files {
    QByteArray actor;
    QByteArray system;
    quint64 actor_inode = 0;
    quint64 system_inode = 0;
};

inline Files files_of(const EditorSetup& s)
{
    return {s.actor(), s.system(), inode_of(s.actor_path()), inode_of(s.system_path())};
}

} // namespace ferrowin::test

// Both game files hold the bytes they held and were not replaced.
#define VERIFY_UNTOUCHED(s, before)                                                                \
    do {                                                                                           \
        const ferrowin::test::Files now_ = ferrowin::test::files_of(s);                            \
        QCOMPARE(now_.actor, (before).actor);                                                      \
        QCOMPARE(now_.system, (before).system);                                                    \
        QCOMPARE(now_.actor_inode, (before).actor_inode);                                          \
        QCOMPARE(now_.system_inode, (before).system_inode);                                        \
    } while (false)

#if defined(EDITOR_AS_USER) && defined(Q_OS_UNIX)
// Runs a Save through the editor_as_user helper (its arguments: see editor_as_user.cpp) as the
// unprivileged user "nobody", for the cases that root's rights would hide; the lines it printed.
// Owners, permission bits and other users are those of POSIX systems: the tests that need them
// skip elsewhere.
inline QStringList run_editor_as_nobody(const QStringList& args)
{
    return ferrowin::test::run_program_as_nobody(QStringLiteral(EDITOR_AS_USER), args);
}
#endif
