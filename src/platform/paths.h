#pragma once

#include <QString>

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

// The one name of a file or folder, whatever spelling it is given in (a link, "..", a trailing
// separator): native_path() of it with every link resolved, or, where it does not exist, that
// path made absolute and clean.
QString canonical_path(const QString& path);

} // namespace ferrowin
