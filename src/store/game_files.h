#pragma once

#include "platform/result.h"
#include "platform/staged_write.h"
#include "store/line_array.h"
#include "store/save_notes.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace ferrowin {

// The texts that follow a path in the status bar, set by the language step. Each is the
// language's text followed by ": ", or empty while no language file has set it.
struct StatusTexts {
    QString created;
    QString loaded;
    QString saved;
    QString default_values;
};

// The game files the editor knows, with the selector that names each one's line array.
struct GameFileKind {
    const char* file_name;
    const char* selector;
    const char* subfolder; // empty for a file that no command loads or writes
};

inline constexpr GameFileKind actor_file{"actor.ltx", "actor_file_array", "\\gamedata\\config\\creatures\\"};
inline constexpr GameFileKind system_file{"system.ltx", "system_file_array", "\\gamedata\\config\\"};
inline constexpr GameFileKind fsgame_file{"fsgame.ltx", "fsgame_file_array", ""};
inline constexpr GameFileKind game_file_kinds[] = {actor_file, system_file, fsgame_file};

// The game folders that a restore creates when they are missing, in this order.
inline constexpr const char* game_subfolders[] = {"\\gamedata\\", "\\gamedata\\config\\",
                                                  "\\gamedata\\config\\creatures\\"};

// The line arrays of the game files, with the game folder they were read for. A Save writes them
// only into that folder, and only the arrays that were read.
class GameLines {
public:
    LineArray* array(QAnyStringView selector);
    const LineArray* array(QAnyStringView selector) const;
    LineArray* array_for_file(QAnyStringView file_name);
    bool is_loaded(QAnyStringView selector) const;
    void set(QAnyStringView selector, LineArray lines);

    QString folder; // the game folder the arrays belong to

private:
    LineArray actor_;
    LineArray system_;
    LineArray fsgame_;
    bool actor_loaded_ = false;
    bool system_loaded_ = false;
    bool fsgame_loaded_ = false;
};

// A file read into a line array, and what the status bar said while it was read.
struct LoadedFile {
    LineArray lines;
    QStringList status_texts; // in the order they were shown; the last one stands
};

// One file of a Save: where it goes, what it is to hold, and what this Save read from it, which
// is put back when a later file of the same Save cannot be replaced.
struct FileToSave {
    QString file_name;
    QString subfolder;
    QByteArray bytes;
    QByteArray previous;
};

// What a Save did: the status text on success, or a message that says exactly which files were
// written and which were not.
struct SaveReport {
    bool ok = false;
    QString status_text;
    QString message;
    QStringList owner_not_kept; // saved files that now belong to the user who saved them
    QStringList leftovers_removed; // what an earlier, interrupted Save had left beside the files
};

// Reads and writes the game files below a game folder, and the default copies kept beside the
// program. Paths are built by plain concatenation, as the game's tools write them, and turned
// into system paths only when a file is opened.
class GameFileStore {
public:
    // `default_folders`: the folders that hold the default copies, each ending in a separator,
    // searched in this order (the program folder's "\default_files\" first).
    // `replacement_factory`: how files are replaced; tests give one that fails.
    // `note_folder`: where a Save notes that it has started (see SaveNotes); empty: nowhere.
    explicit GameFileStore(QStringList default_folders, QString note_folder = {},
                           ReplacementFactory replacement_factory = make_save_file);

    // game_folder + subfolder + file_name read into a new line array. A missing file is first
    // restored from its default copy.
    Result<LoadedFile> load_game_file(const QString& game_folder, const QString& file_name,
                                      const QString& subfolder, const StatusTexts& texts) const;

    // game_folder + subfolder + file_name as it is on disk now, never restored: a Save reads the
    // files again right before it writes them.
    Result<LineArray> read_game_file(const QString& game_folder, const QString& file_name,
                                     const QString& subfolder) const;

    // Refused when actor.ltx and system.ltx of the folder are one file under two names (a link):
    // a Save would write one file's values over the other's.
    Outcome check_separate_files(const QString& game_folder) const;

    // Whether load_game_file can be expected to find the file or its default copy: refused, with
    // the message a load would give, when the file is missing and so is its default copy. Lets a
    // caller that needs several files find out before any of them is restored.
    Outcome check_game_file(const QString& game_folder, const QString& file_name,
                            const QString& subfolder) const;

    // Puts the default copy of a missing game file in place, creating the game folders that are
    // missing. Yields the status text.
    Result<QString> restore_game_file(const QString& game_folder, const QString& file_name,
                                      const QString& subfolder, const StatusTexts& texts) const;

    // The default copy of a game file read into a new line array; the subfolder is not used.
    Result<LoadedFile> load_default_file(const QString& file_name, const QString& subfolder,
                                         const StatusTexts& texts) const;

    // Writes the files into the game folder all or nothing: every file is written to a temporary
    // file beside it first, and the originals are replaced, in the given order, only when all
    // were written. When a file cannot be replaced after an earlier one was, the earlier ones are
    // put back as they were read. A file must exist: a Save never creates one.
    SaveReport save_game_files(const QString& game_folder, const std::vector<FileToSave>& files,
                               const StatusTexts& texts) const;

    // The path of a default copy as found (the first folder that has it), or the path in the
    // first folder when no folder has it.
    QString default_copy_path(const QString& file_name) const;

private:
    QStringList default_folders_;
    SaveNotes notes_;
    ReplacementFactory replacement_factory_;
};

// The path a status text shows for game_folder + subfolder + file_name.
QString game_file_path(const QString& game_folder, const QString& subfolder, const QString& file_name);

} // namespace ferrowin
