#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace ferrowin {

// Where Steam keeps the game: the game folder dialog offers every installation it can find in the
// user's Steam libraries, so that a game below a hidden folder (~/.local/share/Steam on Linux and
// the Steam Deck) is one click away.

// The library paths that a libraryfolders.vdf lists, as written there and in file order. The
// file is Steam's KeyValues text: quoted (or bare) keys and values, blocks in braces, "//"
// comments. Newer files give each library a block with a "path" key, older ones a numbered
// value; both are read. Empty when the text holds no "libraryfolders" block; text that breaks
// off or is garbage gives what could be read before it. At most the first 1,000.
QStringList library_paths_in_vdf(QByteArrayView text);

// The folders where Steam may be installed for the user: on Linux and the Steam Deck those below
// `home` (the native installation, Flatpak, Snap); on Windows the folder the registry names
// (HKCU\Software\Valve\Steam, SteamPath). Not checked for existence.
QStringList steam_folders(const QString& home);

// The libraries of these Steam folders: each folder whose libraryfolders.vdf (in steamapps or
// config) can be read and holds the libraries' block is itself one, followed by the libraries
// that file lists and that exist, each path exactly as the file writes it: a path that does not
// exist is left after one look-up (never searched for in another case, which would list the
// folder above it). A missing, unreadable or garbled file adds nothing. Each library once, and at
// most 1,000 libraries in all.
QStringList steam_libraries(const QStringList& steam_folders);

// Whether a folder holds bin\XR_3DA.exe as an ordinary file, names matched without case.
bool holds_game_executable(const QString& folder);

// The game's executable below its folder as this system writes paths: "bin\XR_3DA.exe" on
// Windows, "bin/XR_3DA.exe" elsewhere.
QString shown_game_executable();

// A text that names the executable as Windows writes it ("bin\XR_3DA.exe"), with it in this
// system's form.
QString with_shown_executable(QString text);

// The nearest folder above `folder` that holds the game's executable ("bin", or a folder deeper
// inside a game folder), with native separators; empty when none does.
QString game_folder_above(const QString& folder);

// The folders in the libraries' steamapps/common that hold the game's executable, with native
// separators, each installation once however many ways lead to it (~/.steam/steam is usually a
// link to ~/.local/share/Steam). The libraries' paths are taken as written; "steamapps",
// "common" and the executable's path are found whatever their case.
QStringList game_installations(const QStringList& libraries);

// All of the above for the user whose home folder is `home`.
QStringList find_game_installations(const QString& home);

} // namespace ferrowin
