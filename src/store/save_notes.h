#pragma once

#include "platform/file_io.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ferrowin {

// The one name of a game folder for its lock and its note, whatever spelling it is given in (a
// link, "..", a trailing separator): a short hash of its canonical path.
QString folder_key(const QString& game_folder);

// Notes in the program's data folder that a Save into a game folder, or an export of values, has
// started.
//
// A Save writes each file to a temporary file beside it ("actor.ltx.ferrowin-a1B2c3"; beside the
// file a link leads to, for a linked game file) and renames that over the file. A Save killed
// halfway leaves its temporary files behind, and may leave one game file new and the other old.
// The note says when the Save started, the backup made right before it, each file it replaces
// (what it held and what it is to hold, as digests of the kind the note names), and each temporary
// file, named before that file is created, so that the next start can say what the killed Save
// left, and the next Save or restore into the same folder removes exactly those files: a user's
// own "actor.ltx.backup" stays. A note without names (of an earlier version) removes nothing.
//
// A note is kept under the game folder's one name (folder_key), as its lock is, so that a start
// under any spelling of the folder finds it; a note that an earlier version kept under the
// folder's spelling is found as well.
//
// The note's form: the line "Ferrowin note 2", then fields, each a name, a NUL, its value, a NUL
// and a line break, so that a value holds any character but NUL (a folder whose name holds a line
// break). A Save's fields: kind (save), folder (canonical), started (UTC, ISO 8601), digest (the
// kind of the digests: sha1), backup, then per file: file (the game file), at (the file replaced),
// held (the digest of what it held; empty: no file), holds (the digest of what it is to hold); then
// one temporary per temporary file. An export's: kind (export), target, at, temporary. Notes of
// the earlier form (a line each: the folder as spelt, the time, "backup: ", "file: <old> <new>
// <path>", "temporary files:" and one name per line) are read as well.
class SaveNotes {
public:
    // `folder`: the program's data folder, which holds the notes and the locks; empty: no notes are
    // kept.
    explicit SaveNotes(QString folder);

    // A file a Save replaces: its path, the file actually replaced (the file its links lead to),
    // the digest of what it held (none: there was no file), and the digest of what it is to hold.
    struct NotedFile {
        QString path;
        std::optional<QByteArray> old_hash;
        QByteArray new_hash;
        QString at{};
    };
    // The digests a note is written with now, and any kind a note may name (none for a kind this
    // version does not know).
    static const QString digest_kind;
    static QByteArray hash_of(QByteArrayView bytes);
    static std::optional<QByteArray> digest_of(const QString& kind, QByteArrayView bytes);

    // Notes that a Save into `game_folder` starts now, after `backup` was made, replacing
    // `files`. False when the note cannot be written, which does not stop the Save.
    bool start(const QString& game_folder, const QString& backup = {},
               const std::vector<NotedFile>& files = {}) const;

    // Removes the note: the Save has ended, whatever its outcome.
    void finish(const QString& game_folder) const;

    // Adds a temporary file of the Save into `game_folder` to its note, synced to the disk, before
    // the file is created. False when the note cannot be written, which does not stop the Save.
    bool add_temporary(const QString& game_folder, const QString& path) const;

    // An earlier Save into `game_folder` that never ended: when it started, the temporary files
    // it named (none listed: an older note, which names none), the backup made right before it,
    // the files it replaces and the kind of their digests; `note`: the note's own file.
    struct Unfinished {
        QDateTime started;
        std::optional<QStringList> temporaries;
        QString backup;
        std::vector<NotedFile> files;
        QString digest = digest_kind;
        QString note{};
    };
    std::optional<Unfinished> unfinished(const QString& game_folder) const;

    // Whether any note is there, of any game folder or export, or a note's own temporary file.
    bool any_left() const;

    // Removes what an unfinished Save left beside the given files (system paths) or beside the
    // files its note names, the temporary files of its note, and the note. Gives the paths it
    // removed; `nameless` tells of a note that named no files, which removes none. Only while
    // holding the game folder's lock.
    QStringList clean_up(const QString& game_folder, const QStringList& game_files,
                         bool* nameless = nullptr) const;

    // The note of an export in progress, from before its temporary file is made until it ends,
    // held under a lock of its own so that only what a killed export left is taken for a leftover.
    class Export {
    public:
        // An export of values into `target`.
        Export(const SaveNotes& notes, const QString& target);
        // The export has ended, whatever its outcome: its note goes.
        ~Export();
        Export(const Export&) = delete;
        Export& operator=(const Export&) = delete;

        // Adds the export's temporary file to its note before the file is created.
        void add_temporary(const QString& path);

    private:
        QString note_;
        TakenLock lock_;
        QString target_;
        QString at_;
        QStringList temporaries_;
    };

    // Removes what exports that were killed left: the temporary files their notes name, beside the
    // file each was writing, and the notes. An export that runs now keeps its own. Gives the paths
    // it removed.
    QStringList clean_up_exports() const;

private:
    QString note_path(const QString& game_folder) const;
    QString notes_folder() const;
    QString locks_folder() const;
    QString folder_;
};

} // namespace ferrowin
