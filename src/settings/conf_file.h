#pragma once

#include "platform/result.h"
#include "platform/staged_write.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ferrowin {

// The settings file `conf`: the game folder and the index of the chosen language, kept from one
// run to the next in five lines, in the Windows-1252 code page (or, when that cannot hold the
// game folder, in UTF-8 after a byte order mark):
//   {general options}
//   [game_folder]
//   <the game folder>
//   [language]
//   <the language index>

// The game folder named by the lines: the line after the last line that is exactly
// "[game_folder]"; `current` when there is no such line.
QString read_game_folder(const QStringList& lines, const QString& current);

// The language index named by the lines: the line after the last line that contains
// "[language]". None when there is no such line or when that line is empty or blank: the
// language is then chosen as at a first start. 0 when it is not a number; a number that is not
// whole is rounded to the nearest whole number, halves to even.
std::optional<int> read_language_index(const QStringList& lines);

// Where `conf` is read and written. A program folder that can be written to holds it, unless a
// `conf` already there cannot be replaced; otherwise it lives in the user's configuration folder,
// and a `conf` in the program folder serves as the starting point until the user has one of their
// own.
class ConfFile {
public:
    // `replacement_factory`: how the file is replaced; tests give one that fails.
    ConfFile(QString program_folder, QString user_config_folder,
             ReplacementFactory replacement_factory = make_save_file);

    // The lines of `conf`, or why it cannot be read (settings_unreadable, for one that holds more
    // than 32,767 lines too); an empty list when there is no `conf` at all.
    Result<QStringList> read() const;

    bool exists() const;

    // The writers. Each replaces the whole file in one step.
    Outcome create(const QString& game_folder);                             // the first four lines
    Outcome write_language(const QString& game_folder, int language_index); // all five lines
    Outcome write_game_folder(const QString& game_folder,
                              int language_index); // the folder dialog's

    // The path `conf` is read from and the one it is written to (empty when no folder can take it).
    QString read_path() const;
    QString write_path() const;
    // Both places `conf` may be in: the program folder's and the user's (where there is a user's
    // configuration folder).
    QStringList paths() const;

    // What a write of conf left where the program was killed during it: its temporary file
    // beside the conf, and the probe file of a test whether a folder may be written. Only the
    // program's own names; removed at start-up while no other window writes settings.
    QStringList leftover_files() const;

private:
    Outcome write_lines(const QStringList& lines);

    QString program_conf_;
    QString user_folder_;
    QString user_conf_;
    bool program_holds_conf_ = false;
    ReplacementFactory replacement_factory_;
};

// Whether a new file can be created in a folder (tried, not guessed from permission bits).
bool folder_is_writable(const QString& folder);

} // namespace ferrowin
