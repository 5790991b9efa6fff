#pragma once

#include "platform/result.h"
#include "settings/conf_file.h"
#include "settings/language_files.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ferrowin {

// What every start reads before it says anything, the window's and the command line's alike:
// `conf`, the language it names (or the one a first start picks) and the game folder it names.
// Nothing is written.
struct StartSettings {
    bool conf_found = false;                // false: a first start
    std::optional<Failure> conf_unreadable; // conf is there but cannot be read
    QStringList conf_lines;
    QString game_folder;    // as conf names it; empty when it names none
    int language_index = 0; // conf's, or the system's language where conf names none
};

// Reads conf, lists the language files and picks the language: conf's index, or, where conf is
// missing or names no language, the language file that the system's UI languages (`ui_languages`)
// ask for.
StartSettings read_start_settings(const ConfFile& conf, LanguageFiles& languages,
                                  const QStringList& ui_languages);

// A language file applied to the program's texts.
struct AppliedLanguage {
    int index = 0;                  // the file applied: 0 for an index out of range
    std::optional<Failure> failure; // why it could not be applied; the texts stay as they were
    bool cut = false;               // texts longer than a window shows were cut
    bool applied() const { return !failure; }
};

// Applies language file `index`; with no language file at all, nothing is applied (and nothing
// failed): the built-in texts stay.
AppliedLanguage apply_language_file(const LanguageFiles& languages, int index);

// Whether a folder can be the game folder.
enum class FolderCheck {
    usable,
    none_named,    // the name is empty
    not_a_folder,  // nothing, or a file, of that name
    no_executable, // a folder without bin\XR_3DA.exe
};
FolderCheck check_game_folder(const QString& folder);

// Why a folder the user named is not taken as the game folder, with what to do, in the applied
// language: for a folder without the game's executable, the reason once and, where the folder
// lies inside a game folder, which one (`inside_game` gets it, else empty).
QString folder_refusal(FolderCheck check, const QString& folder, QString* inside_game = nullptr);

} // namespace ferrowin
