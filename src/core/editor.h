#pragma once

#include "core/editor_window.h"
#include "settings/conf_file.h"
#include "settings/language_files.h"
#include "store/game_files.h"
#include "values/immunity_tables.h"

#include <QString>

namespace ferrowin {

// The folders the editor works with besides the game folder.
struct EditorFolders {
    QString program_folder;     // holds conf, the languages and the default copies
    QString user_config_folder; // takes conf when the program folder cannot be written to
    QString user_data_folder;   // a second place for the default copies
};

// The program-wide state and the commands that move values between the game files and the
// window: start-up, Load, Save, Load default values, the display mode, the language and the
// choice of the game folder.
class Editor {
public:
    Editor(EditorFolders folders, EditorWindow& window);

    // The main window's load event: settings, languages, the game folder check, the language,
    // the display mode, the game files and every field.
    void start_up();

    // The File menu.
    void load();
    void save();
    void load_default_values();

    // The Options menu.
    void show_as_percent();
    void show_as_multiplicator();
    void apply_language(int index);
    void choose_game_folder(); // opens the dialog

    // The game folder dialog's buttons. The dialog is in start-up mode while the main window is
    // hidden and in change mode while it is shown.
    enum class FolderChoice { accepted, refused };
    FolderChoice select_game_folder(const QString& folder);
    void cancel_game_folder();     // "Cancel"
    void close_game_folder_dialog(); // the dialog's close box or Escape

    const QString& game_folder() const { return game_folder_; }
    int language_index() const { return language_index_; }
    const LanguageFiles& languages() const { return languages_; }
    const LanguageState& language_state() const { return language_state_; }

    // Whether a folder holds the game's executable bin\XR_3DA.exe as an ordinary file.
    static bool holds_game(const QString& folder);

private:
    struct LoadedFiles {
        GameLines lines;
        QStringList status_texts;
    };
    Result<LoadedFiles> read_game_files(const QString& folder) const;
    Result<LoadedFiles> read_default_files() const;
    void show_loaded(LoadedFiles files);
    void report(const QString& text, MessageIcon icon = MessageIcon::warning);
    void write_conf(Outcome (ConfFile::*writer)(const QString&, int));
    bool in_startup_mode() const { return !window_.is_main_visible(); }

    EditorFolders folders_;
    EditorWindow& window_;
    ConfFile conf_;
    LanguageFiles languages_;
    GameFileStore store_;

    QString game_folder_;
    int language_index_ = 0;
    LanguageState language_state_;
    GameLines lines_;
    ImmunityTables tables_;
    bool conf_warning_shown_ = false;
};

} // namespace ferrowin
