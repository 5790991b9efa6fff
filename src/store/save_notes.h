#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ferrowin {

// Notes in the program's data folder that a Save into a game folder has started.
//
// A Save writes each file to a temporary file beside it ("actor.ltx.ferrowin-a1B2c3") and renames
// that over the file. A Save killed halfway leaves its temporary files behind, and may leave one
// game file new and the other old. The note says when the Save started, the backup made right
// before it, each file it replaces (what it held and what it is to hold, as hashes), and each
// temporary file, named before that file is created, so that the next start can say what the killed
// Save left, and the next Save or restore into the same folder removes exactly those files: a
// user's own "actor.ltx.backup" stays. A note without names (of an earlier version) removes
// nothing.
class SaveNotes {
public:
    // `folder`: where the notes are kept; empty: no notes are kept.
    explicit SaveNotes(QString folder);

    // A file a Save replaces: its path, the hash of what it held (none: there was no file), and
    // the hash of what it is to hold.
    struct NotedFile {
        QString path;
        std::optional<QByteArray> old_hash;
        QByteArray new_hash;
    };
    static QByteArray hash_of(QByteArrayView bytes);

    // Notes that a Save into `game_folder` starts now, after `backup` was made, replacing
    // `files`. False when the note cannot be written, which does not stop the Save.
    bool start(const QString& game_folder, const QString& backup = {},
               const std::vector<NotedFile>& files = {}) const;

    // Removes the note: the Save has ended, whatever its outcome.
    void finish(const QString& game_folder) const;

    // Adds a temporary file of the Save into `game_folder` to its note, synced to the disk, before
    // the file is created. False when the note cannot be written (or is an older one), which
    // does not stop the Save.
    bool add_temporary(const QString& game_folder, const QString& path) const;

    // An earlier Save into `game_folder` that never ended: when it started, the temporary files
    // it named (none listed: an older note, which names none), the backup made right before it
    // and the files it replaces.
    struct Unfinished {
        QDateTime started;
        std::optional<QStringList> temporaries;
        QString backup;
        std::vector<NotedFile> files;
    };
    std::optional<Unfinished> unfinished(const QString& game_folder) const;

    // Whether any note is there, of any game folder, or a note's own temporary file.
    bool any_left() const;

    // Removes what an unfinished Save left beside the given files (system paths), the temporary
    // files of its note, and the note. Gives the paths it removed; `nameless` tells of a note that
    // named no files, which removes none. Only while holding the game folder's lock.
    QStringList clean_up(const QString& game_folder, const QStringList& game_files,
                         bool* nameless = nullptr) const;

private:
    QString note_path(const QString& game_folder) const;
    QString notes_folder() const;
    QString folder_;
};

} // namespace ferrowin
