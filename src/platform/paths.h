#pragma once

#include <QString>

#include <functional>
#include <string>

namespace ferrowin {

// Paths are built the way the game's tools write them, by plain concatenation with backslashes:
// game_folder + "\gamedata\config\" + "system.ltx". This turns such a path into one the system
// can open, right before a file is opened or listed. Where "\" is no separator it becomes "/",
// and on case-sensitive file systems a segment that does not exist as written is looked up
// without regard to case among the entries of its folder (game folders copied from Windows
// often spell "gamedata" or "bin" differently). On Windows, which finds files whatever the case,
// every existing segment takes the spelling it has on disk, so that the path names the file the
// same way on every system. A segment that matches nothing stays as written, and so does every
// segment after it.
QString native_path(const QString& path);

// `folder` as written, followed by `below`, segments of the program's own ("steamapps\common",
// "bin\XR_3DA.exe"), in the system's form. Only the segments of `below` are matched without
// regard to case, as native_path() matches them: a path that the user or another program wrote
// (a library of a Steam list) names its folder exactly or not at all, and a folder that does not
// exist is left after that one look-up, without listing the folder above it. Empty when `folder`
// does not exist.
QString native_path_below(const QString& folder, const QString& below);

// What the functions above look at on the disk: a look-up of one path, or a listing of a folder's
// entries to find a segment whose case differs. Told to an observer, for tests that show that a
// search stays bounded; nothing is told without one.
enum class DiskLookup { look_up, listing };
using DiskLookupObserver = std::function<void(DiskLookup, const QString& path)>;
// Sets the observer (an empty one: none) and gives the one set before.
DiskLookupObserver observe_disk_lookups(DiskLookupObserver observer);

#ifdef Q_OS_WIN
// `path` as the program's own Windows calls take it: absolute, clean, in backslashes, with the
// "\\?\" prefix ("\\?\UNC\" for a share), so that a file deeper than 260 characters (a game in
// a library deep in a user's folder) is found like any other, as Qt's own calls find it. A path
// that has the prefix, or names a device ("\\.\"), stays as it is.
std::wstring long_path(const QString& path);
#endif

// The one name of a file or folder, whatever spelling it is given in (a link, "..", a trailing
// separator): native_path() of it with every link resolved, or, where it does not exist, that
// path made absolute and clean.
QString canonical_path(const QString& path);

} // namespace ferrowin
