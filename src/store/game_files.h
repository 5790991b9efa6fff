#pragma once

#include "platform/file_io.h"
#include "platform/result.h"
#include "platform/staged_write.h"
#include "store/line_array.h"
#include "store/save_notes.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace ferrowin {

// The game files the editor knows.
enum class GameFile { actor, system, fsgame };

struct GameFileInfo {
    const char* file_name;
    const char* selector;  // the name of its line array
    const char* subfolder; // below the game folder; empty for a file no command reads or writes
};

inline constexpr std::array<GameFileInfo, 3> game_file_table{{
    {"actor.ltx", "actor_file_array", "\\gamedata\\config\\creatures\\"},
    {"system.ltx", "system_file_array", "\\gamedata\\config\\"},
    {"fsgame.ltx", "fsgame_file_array", ""},
}};

constexpr const GameFileInfo& info(GameFile file)
{
    return game_file_table[static_cast<size_t>(file)];
}

inline QString file_name(GameFile file)
{
    return QLatin1String(info(file).file_name);
}

// The files the editor reads and writes, in the order it reads and saves them.
inline constexpr std::array<GameFile, 2> edited_files{GameFile::actor, GameFile::system};

// The game folders that a restore creates when they are missing, in this order.
inline constexpr const char* game_subfolders[] = {"\\gamedata\\", "\\gamedata\\config\\",
                                                  "\\gamedata\\config\\creatures\\"};

// A file read by the game files' rules (a game file, a values file, a backup's copy), its lines
// as read; refused when it is too large, has too many lines or is in UTF-16.
Result<LineArray> read_game_file_lines(const QString& path);

// The system path of a game file: game_folder + subfolder + file name, as the game's tools write
// it, turned into a path the system can open.
QString game_file_path(const QString& game_folder, GameFile file);

// A file read into a line array, and where from.
struct LoadedFile {
    LineArray lines;
    QString path;
    QString restored_from; // the default copy the missing game file was restored from, if it was
};

// One file of a Save: what it is to hold, and what this Save read from it, which is put back
// when a later file of the same Save cannot be replaced.
struct FileToSave {
    GameFile file;
    QByteArray bytes;
    std::optional<QByteArray> previous; // nothing: the file did not exist
    bool may_create = false; // a restore from a backup recreates a missing file; a Save never does
};

// A Save that was done.
struct SavedFiles {
    QStringList paths;
    QStringList owner_not_kept;   // saved files that now belong to the user who saved them
    QStringList with_other_names; // saved files with other names (hard links) that keep the old
                                  // bytes
};

// Reads and writes the game files below a game folder, and the default copies kept beside the
// program. It reports what happened, as failures (failure.h); the editor words them for the user.
class GameFileStore {
public:
    // `default_folders`: the folders that hold the default copies, each ending in a separator,
    // searched in this order (the program folder's "\default_files\" first). `note_folder`: where
    // a Save notes that it has started (see SaveNotes); empty: nowhere. `replacement_factory`: how
    // files are replaced; tests give one that fails.
    explicit GameFileStore(QStringList default_folders, QString note_folder = {},
                           ReplacementFactory replacement_factory = make_save_file);

    // A game file read into a line array. A missing file is first restored from its default copy,
    // or where there is none from `fallback_folder` (the game folder's first backup), if given.
    Result<LoadedFile> load_game_file(const QString& game_folder, GameFile file,
                                      const QString& fallback_folder = {}) const;

    // A game file as it is on disk now, never restored: a Save reads the files again right before
    // it writes them.
    Result<LineArray> read_game_file(const QString& game_folder, GameFile file) const;

    // Whether load_game_file can be expected to find the file or its default copy: refused, with
    // the failure a load would give, when the file is missing and so is its default copy. Lets a
    // caller that needs several files find out before any of them is restored.
    Outcome check_game_file(const QString& game_folder, GameFile file,
                            const QString& fallback_folder = {}) const;

    // Refused when actor.ltx and system.ltx of the folder are one file under two names (a link):
    // a Save would write one file's values over the other's.
    Outcome check_separate_files(const QString& game_folder) const;

    // Puts the default copy of a missing game file in place (or its copy in `fallback_folder` where
    // there is no default copy), creating the game folders that are missing. Yields the path of the
    // copy used.
    Result<QString> restore_game_file(const QString& game_folder, GameFile file,
                                      const QString& fallback_folder = {}) const;

    // The copy a missing game file would be restored from: its default copy, else its copy in
    // `fallback_folder`; empty when there is neither.
    QString restore_source(GameFile file, const QString& fallback_folder = {}) const;

    // The folders of default copies, in the order they are searched.
    const QStringList& default_folders() const { return default_folders_; }

    // Whether there is a default copy of the file beside the program or in the user's data folder.
    bool has_default_copy(GameFile file) const;

    // The default copy of a game file read into a new line array.
    Result<LoadedFile> load_default_file(GameFile file) const;

    // One writer per game folder: every Save and restore holds the folder's lock from its first
    // read of the game files to its last rename, so that two windows never save into one folder
    // at once. The lock is a file in the user's data folder's "locks" folder named by the folder's
    // one name (folder_key); the lock of a process on this machine that died is taken over, one
    // held by a live process never, however long it is held (through an open question too, while
    // which it is renewed). Waits up to `wait_ms` for a lock another window holds, then gives up
    // (folder_busy; folder_busy_elsewhere, naming the machine and the lock file, for a program on
    // another machine, whose lock is taken over once not renewed for ten minutes). Refused
    // (no_lock) where no lock can be made in the locks folder: nothing is saved without it.
    // Without a user data folder there is nothing to lock with: the lock is empty then.
    static constexpr int lock_wait_ms = 2000;
    using FolderLock = std::unique_ptr<RenewedLock>;
    Result<FolderLock> lock_folder(const QString& game_folder, int wait_ms = lock_wait_ms) const;

    // Removes what an earlier Save into the folder that was killed halfway left beside the game
    // files, if one did; yields what it removed.
    // `nameless` tells of a note (of an earlier version) that named no files, which removes none.
    // Only while holding the folder's lock.
    QStringList clean_up_interrupted_save(const QString& game_folder,
                                          bool* nameless = nullptr) const;

    // Writes a file that is no game file (an export of values) in one step, its temporary file
    // noted before it is made, so that a run killed meanwhile leaves nothing that the next start
    // or export does not remove.
    Outcome write_noted_file(const QString& path, QByteArrayView bytes) const;

    // Removes what killed exports left (SaveNotes::clean_up_exports); yields what it removed.
    QStringList clean_up_exports() const { return notes_.clean_up_exports(); }

    // Whether a note of a Save is there, into any folder: a run may have been killed.
    bool notes_left() const { return notes_.any_left(); }

    // A Save into the folder that never ended (killed halfway), as its note tells of it.
    std::optional<SaveNotes::Unfinished> unfinished_save(const QString& game_folder) const
    {
        return notes_.unfinished(game_folder);
    }

    // Writes the files into the game folder all or nothing: every file is written to a temporary
    // file beside it first, and the originals are replaced, in the given order, only when all
    // were written. When a file cannot be replaced after an earlier one was, the earlier ones are
    // put back as they were read. A file must exist unless the file allows it to be created; a path
    // that holds something other than a regular file is never written. A Save that was not done
    // says why and what became of each file.
    // `backup`: the one made right before, which the Save's note names.
    Result<SavedFiles, WriteFailure> save_game_files(const QString& game_folder,
                                                     const std::vector<FileToSave>& files,
                                                     const QString& backup = {}) const;

    // The path of a default copy as found (the first folder that has it), or the path in the
    // first folder when no folder has it.
    QString default_copy_path(GameFile file) const;

private:
    // Makes the game's folders below `game_folder` that are missing (game_subfolders), for
    // `target`, which the failure names; adds each one made to `made`, deepest first. When one
    // cannot be made, those made so far are taken away again.
    Outcome make_game_folders(const QString& game_folder, const QString& target,
                              QStringList& made) const;

    QStringList default_folders_;
    QString data_folder_;
    SaveNotes notes_;
    ReplacementFactory replacement_factory_;
};

} // namespace ferrowin
