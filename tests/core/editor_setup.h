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

// The made-up game files, line by line, and the text of every field (by slot) they hold.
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
// the backups of one game folder, the backups in one of them (oldest first, by the time in their
// names and then the "-2", "-3" ... that a taken name gets), and the backups of all of them.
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
    // Every field's text, by slot.
    QStringList fields() const;
};

} // namespace ferrowin::test
