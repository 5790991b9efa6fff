#pragma once

#include "platform/result.h"
#include "platform/staged_write.h"
#include "store/game_files.h"
#include "store/line_array.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ferrowin {

// One backup of a game folder's game files, as they were right before a Save or a restore.
struct Backup {
    QString path;   // its folder
    QDateTime made; // in UTC, to the millisecond
    bool first = false;
};

// The backups the editor keeps in the user's data folder: below "backups/", one folder per game
// folder (a readable name and a short hash of its absolute path), and in it one folder per backup
// named by when it was made ("2026-12-13T00-40-05-123Z"), holding actor.ltx and system.ltx and a
// small text file that names the game folder.
//
// The first backup of a game folder is the game as it was before the editor ever changed it; it
// is kept for good and serves as the default values where there are no default copies.
class Backups {
public:
    explicit Backups(QString data_folder, ReplacementFactory replacement_factory = make_save_file);

    // The folder that holds the backups of `game_folder`.
    QString folder_of(const QString& game_folder) const;

    // Makes a backup of the given bytes of each game file. It is written like a game file, each
    // file replaced in one step and synced to the disk, into a hidden folder that is renamed into
    // place only when it is complete, so that no half backup is ever listed.
    Result<Backup> make(const QString& game_folder,
                        const std::vector<std::pair<GameFile, QByteArray>>& files) const;

    // The backups of a game folder, the newest first.
    std::vector<Backup> list(const QString& game_folder) const;

    // The first backup of a game folder, if it has one.
    std::optional<Backup> first(const QString& game_folder) const;

    // Removes all but the first backup and the last `keep` ones, and `also_keep`.
    void prune(const QString& game_folder, int keep, const QString& also_keep = {}) const;

    // The path of a game file in a backup.
    static QString file_path(const Backup& backup, GameFile file);

private:
    QString root_;
    ReplacementFactory replacement_factory_;
};

} // namespace ferrowin
