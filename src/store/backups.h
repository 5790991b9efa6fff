#pragma once

#include "platform/result.h"
#include "platform/staged_write.h"
#include "store/game_files.h"
#include "store/line_array.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace ferrowin {

// One backup of a game folder's game files, as they were right before a Save or a restore.
struct Backup {
    QString path;   // its folder
    QDateTime made; // in UTC, to the millisecond, by the clock when it was made
    bool first = false;
    qint64 number = 0;     // its place in its backup folder, 0 for those named by their time alone
    QString game_folder{}; // the game folder it was made of, as its text file names it
};

// The time now, in UTC.
using Clock = std::function<QDateTime()>;

// The backups the editor keeps in the user's data folder: below "backups/", one folder per game
// folder (a readable name and a short hash of its absolute path), and in it one folder per backup
// named by its number and when it was made ("000042-2026-12-13T00-40-05-123Z"), holding actor.ltx
// and system.ltx and a small text file that names the game folder. Backups are ordered by their
// number, which each new one takes one above the highest there, whatever the clock says; those of
// earlier versions, named by their time alone ("2026-12-13T00-40-05-123Z"), count as older than
// any numbered one and are ordered by their time among themselves.
//
// The first backup of a game folder is the game as it was before the editor ever changed it; it
// is kept for good and serves as the default values where there are no default copies.
class Backups {
public:
    explicit Backups(QString data_folder, ReplacementFactory replacement_factory = make_save_file,
                     Clock clock = {});

    // The folder that holds the backups of `game_folder`.
    QString folder_of(const QString& game_folder) const;

    // Makes a backup of the given bytes of each game file. It is written like a game file, each
    // file replaced in one step and synced to the disk, into a hidden folder that is renamed into
    // place only when it is complete, so that no half backup is ever listed.
    Result<Backup> make(const QString& game_folder,
                        const std::vector<std::pair<GameFile, QByteArray>>& files) const;

    // The backups of a game folder, the newest first.
    std::vector<Backup> list(const QString& game_folder) const;

    // The backups kept for other game folders of the same name as `game_folder` (the same game
    // folder before it moved, most likely), the newest first.
    std::vector<Backup> list_elsewhere(const QString& game_folder) const;

    // The backups of a game folder that were being written when a run was killed
    // (".<name>.partial"), and the temporary file of the first backup's mark
    // ("first-backup.txt.ferrowin-a1B2c3"): only a run that holds the folder's lock removes them.
    QStringList unfinished(const QString& game_folder) const;

    // The first backup of a game folder, if it has one.
    std::optional<Backup> first(const QString& game_folder) const;

    // Removes all but the first backup and the last `keep` ones, and those in `also_keep`. A
    // backup that is a link is removed as a link, never entered; of a backup's folder only the
    // files a backup holds are removed, and the folder when that leaves it empty. What is no
    // backup (another name, or a folder that holds anything a backup never does) is left alone.
    void prune(const QString& game_folder, int keep, const QStringList& also_keep = {}) const;

    // Removes one backup as prune() does: a Save that replaced no game file does not keep the
    // backup it made.
    static void remove(const Backup& backup);

    // The path of a game file in a backup.
    static QString file_path(const Backup& backup, GameFile file);

private:
    std::vector<Backup> list_in(const QString& backup_folder) const;

    QString root_;
    ReplacementFactory replacement_factory_;
    Clock clock_;
};

} // namespace ferrowin
