#pragma once

#include <QByteArray>
#include <QString>

namespace ferrowin::bench {

inline constexpr int generated_line_count = 32767;

// A made-up actor.ltx and system.ltx of the largest size the editor reads: generated_line_count
// lines each, CR LF after every line. Made-up sections, comments and blank lines come first; the
// four immunity sections and every key of the character catalogue stand near the end, so every
// lookup has to pass the whole file, and no earlier line holds any of those keys.
struct GeneratedGameFiles {
    QByteArray actor;
    QByteArray system;
};

GeneratedGameFiles generate_game_files();

// Writes the files below `game_folder` where the editor looks for them, with the executable the
// folder dialog checks for. Returns false when a file cannot be written.
bool write_game_folder(const QString& game_folder, const GeneratedGameFiles& files);

} // namespace ferrowin::bench
