#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace ferrowin {

// Notes in the program's data folder that a Save into a game folder has started.
//
// A Save writes each file to a temporary file beside it and renames that over the file. Where
// the file system cannot make unnamed temporary files (network shares, FAT, FUSE), a Save that is
// killed halfway leaves a named one behind ("actor.ltx.a1B2c3"), which nothing else would ever
// remove. The note says when the Save started and names each temporary file as soon as it is
// made, so that the next Save into the same folder removes exactly those: a user's own
// "actor.ltx.backup", made after the killed Save, stays. (A note without names, written before
// the notes named their files, stands for every file named like a game file plus "." and six
// letters or digits made at or after its time.)
class SaveNotes {
public:
    // `folder`: where the notes are kept; empty: no notes are kept.
    explicit SaveNotes(QString folder);

    // Notes that a Save into `game_folder` starts now. False when the note cannot be written,
    // which does not stop the Save.
    bool start(const QString& game_folder) const;

    // Removes the note: the Save has ended, whatever its outcome.
    void finish(const QString& game_folder) const;

    // Adds a temporary file of the Save into `game_folder` to its note. False when the note cannot
    // be written (or is an older one), which does not stop the Save.
    bool add_temporary(const QString& game_folder, const QString& path) const;

    // An earlier Save into `game_folder` that never ended: when it started, and the temporary
    // files it named (none listed: an older note, which names none).
    struct Unfinished {
        QDateTime started;
        std::optional<QStringList> temporaries;
    };
    std::optional<Unfinished> unfinished(const QString& game_folder) const;

    // Removes what an unfinished Save left beside the given files (system paths), and its note.
    // Gives the paths it removed.
    QStringList clean_up(const QString& game_folder, const QStringList& game_files) const;

private:
    QString note_path(const QString& game_folder) const;
    QString folder_;
};

} // namespace ferrowin
