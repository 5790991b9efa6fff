#pragma once

// The paths a user may name for an export, made on the disk: the game's and the program's own
// files under every spelling (a link, a hard link, "..", another case), things that are no
// regular file, and the files an export may write. The editor's, the command line's and the
// window's tests try each of them.

#include <QString>
#include <QStringList>

namespace ferrowin::test {

// Where the program under test keeps what, as it was given them.
struct ExportPlaces {
    QString game;        // the game folder in use
    QString program;     // the program folder: conf, languages/, default_files/
    QString user_data;   // the user's data folder of the program
    QString user_config; // the user's configuration folder of the program
    QString elsewhere;   // a folder of the user's own, where an export may go
};

// A path an export is tried to, made on the disk.
struct ExportTarget {
    QString path;   // the path given to the export
    QString reason; // why the export must refuse it, as the program words it; empty: it may write
    bool exists = false; // a regular file is there: the window asks before replacing it
    QStringList watched; // paths that must stay as they are when the export is refused
};

// The kinds of path this system can make, refused ones first: a test's rows, in a column "kind",
// each named by its kind.
QStringList export_target_kinds();
void add_export_target_rows();

// Makes the kind of path in `places`.
ExportTarget make_export_target(const QString& kind, const ExportPlaces& places);

// What is at a path as it is on the disk, without following a last link and without opening it:
// its kind, its file's number on the disk and, for a regular file, its bytes; for a link, where
// it leads and the same of that. Equal before and after: nothing was replaced there.
QString disk_state(const QString& path);
QStringList disk_states(const QStringList& paths);

// What the program says when it refuses an export to `path` (as it was given it) for `reason`.
QString export_refused_message(const QString& path, const QString& reason);

} // namespace ferrowin::test
