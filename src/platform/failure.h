#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace ferrowin {

// What went wrong. Each code is worded by one message of the program text table, which
// describe() fills with the failure's facts; the comment says which facts the code carries.
//
// A new code: a value here, its case in describe() (the compiler asks for it), and, for a new
// message, a row in program_text_table.h and a line in every shipped language file.
enum class FailureCode {
    // A file or folder: `path` names it, `reason` says why, as the system does in the program's
    // words (system_reason(), describe_error()).
    cannot_read,
    not_regular_file, // reason: what it is instead (a folder, a pipe, a device)
    too_large,        // args: its size in bytes, the largest size a file of its kind has
    too_many_lines,   // args: its number of lines, the most that can be read
    cannot_write,
    write_refused, // never written, whatever the rights: reason says what is there instead
    cannot_make_folder,
    not_windows_1252, // no path; args: the line the code page cannot hold

    // The game files and their copies; `path` is the game file unless said otherwise.
    no_longer_exists,
    same_file,                // path: actor.ltx; args: system.ltx, its second name
    missing_no_default,       // args: its default copy, which is missing too
    default_copy_missing,     // path: the default copy
    cannot_restore,           // cause: why its copy cannot be read
    cannot_restore_from,      // args: the copy; cause: why the file cannot be written
    cannot_restore_folder,    // args: the folder that cannot be made; reason
    game_folder_missing,      // args: the first folder below the game folder, the game folder
    unreadable_after_restore, // cause: why the file, just restored, cannot be read
    game_files_not_loaded,    // no path; args: the files restored before; cause
    folder_busy,              // path: the game folder, which another window is saving into
    folder_busy_elsewhere,    // the same from another machine; args: that machine, the lock file
    no_lock,                  // path: the locks folder, in which no lock can be made; reason
    changed_during_save,      // another program changed the file while it was being saved;
                              // args: how many times in a row, if more than once
    utf16_file,               // the file is in UTF-16, which the game does not read

    // Backups.
    no_backup_folder,          // no path: there is no folder for the user's data
    no_backup_written,         // path: the game folder's backup folder; cause
    backup_not_renamed,        // path: the backup as it is being written; args: its name when done
    backup_without_immunities, // path: the backup's actor.ltx, which has no immunity section

    // Settings and languages.
    settings_unreadable,  // cause
    settings_not_stored,  // path: the program's settings file; args: the user's settings folder,
                          // if there is one
    settings_not_written, // cause
    no_language_file,     // args: its number
    language_not_applied, // path: the language file's name; cause
};

// A failure, as facts: what went wrong, with what, and why. The layers below the editor return
// it; it is worded (describe()) where it is shown, in the language applied then.
struct Failure {
    FailureCode code = FailureCode::cannot_read;
    QString path{};     // the file or folder, in the system's form
    QString reason{};   // the system's reason, in the program's words where it has them
    QStringList args{}; // what else the code's message names, in the order the code lists it
    std::shared_ptr<const Failure> cause{}; // the failure that led to this one, if one did
};

// `failure`, led to by `cause`.
inline Failure caused_by(Failure failure, Failure cause)
{
    failure.cause = std::make_shared<const Failure>(std::move(cause));
    return failure;
}

// The failure as the user reads it: whole sentences from the program text table, naming the
// file and the reason, followed by those of its cause. A path or a text of the user's stands in a
// message as it is, whatever it holds ("%1" too).
QString describe(const Failure& failure);

// What a failure says after the name of its file ("\"a.ltx\" could not be written: …"): the reason
// alone where its message says no more than that the file cannot be read or written, its whole
// message otherwise.
QString describe_reason(const Failure& failure);

// Sentences one after the other, as a message shows them; empty ones are left out.
QString sentences(const QStringList& parts);

} // namespace ferrowin
