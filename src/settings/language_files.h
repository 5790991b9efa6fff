#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace ferrowin {

// Where a language text goes.
enum class LanguageTargetKind {
    main_control,       // a control of the main window, by name
    dialog_control,     // a control of the game folder dialog, or ("game_path") its caption
    status_text,        // one of the four status texts, by index
    wrong_path_message, // the game folder dialog's message for a folder it refuses
    missing_executable, // the line after it that names the folder; %1 is the folder
    labels,             // field labels: `label_count` of them from `index`, `label_stride` apart
    help_text,          // a help box of the main window, by name: a long text
    program_text,       // one of the program's texts (platform/program_texts.h), by `index`
};

struct LanguageKey {
    const char* key;
    LanguageTargetKind kind;
    const char* control = nullptr; // the control's name, for the control kinds
    int index = 0;                 // the status text, or the first label
    bool colon = false;            // stored as the text followed by ": "
    int label_count = 1;
    int label_stride = 0;
};

// The texts of the windows that a language file can set, but for the labels of the value fields,
// whose keys stand in the rows of the value catalogue. The odd spellings are the ones the
// language files use.
inline constexpr std::array<LanguageKey, 32> window_language_keys{{
    {"[menu_file]", LanguageTargetKind::main_control, "file_data"},
    {"[menu_file_load]", LanguageTargetKind::main_control, "load"},
    {"[menu_file_save]", LanguageTargetKind::main_control, "save"},
    {"[menu_file_default]", LanguageTargetKind::main_control, "load_default_values"},
    {"[menu_file_restore_backup]", LanguageTargetKind::main_control, "restore_backup"},
    {"[menu_file_end]", LanguageTargetKind::main_control, "end"},
    {"[menu_options]", LanguageTargetKind::main_control, "options"},
    {"[menu_options_gamepath]", LanguageTargetKind::main_control, "set_gamepath"},
    {"[menu_options_language]", LanguageTargetKind::main_control, "language_cap"},
    {"[menu_options_display_as]", LanguageTargetKind::main_control, "showas"},
    {"[menu_options_display_as_percent]", LanguageTargetKind::main_control, "show_as_percent"},
    {"[menu_options_display_as_multiplicator]", LanguageTargetKind::main_control,
     "show_as_multiplicator"},
    {"[tab_name1]", LanguageTargetKind::main_control, "SSTab1_0", 0, true},
    {"[tab_name2]", LanguageTargetKind::main_control, "SSTab1_1", 0, true},
    {"[frame_name1]", LanguageTargetKind::main_control, "Frame5", 0, true},
    {"[how_to_use_immunities]", LanguageTargetKind::help_text, "Text1"},
    {"[statusbar_message_created]", LanguageTargetKind::status_text, nullptr, 0, true},
    {"[statusbar_message_loaded]", LanguageTargetKind::status_text, nullptr, 1, true},
    {"[statusbar_message_saved]", LanguageTargetKind::status_text, nullptr, 2, true},
    {"[statusbar_message_default]", LanguageTargetKind::status_text, nullptr, 3, true},
    // The count of changed fields at the right of the status bar: "%1" stands for the count; the
    // second text is for a single field.
    {"[statusbar_values_changed]", LanguageTargetKind::main_control, "changed_count"},
    {"[statusbar_value_changed]", LanguageTargetKind::main_control, "changed_count_one"},
    {"[frame_name2]", LanguageTargetKind::main_control, "Frame8", 0, true},
    {"[how_to_use_movements]", LanguageTargetKind::help_text, "Text3"},
    {"[frame_name3]", LanguageTargetKind::main_control, "Frame10", 0, true},
    {"[set_game_path_window_caption]", LanguageTargetKind::dialog_control, "game_path"},
    {"[set_game_path_window_button1]", LanguageTargetKind::dialog_control, "command1"},
    {"[set_game_path_window_button2]", LanguageTargetKind::dialog_control, "Command2"},
    {"[set_game_path_window_message]", LanguageTargetKind::wrong_path_message},
    {"[set_game_path_window_missing_executable]", LanguageTargetKind::missing_executable},
    {"[set_game_path_window_hint]", LanguageTargetKind::dialog_control, "hint"},
    {"[set_game_path_window_found]", LanguageTargetKind::dialog_control, "found_caption"},
}};

// What a language changes in the windows: texts of controls by window and name, and the
// language menu. The main window is "main", the game folder dialog "game_path".
class LanguageTarget {
public:
    virtual ~LanguageTarget() = default;
    virtual void set_control_text(const QString& window, const QString& control,
                                  const QString& text) = 0;
    // The label of the value field in slot `index`.
    virtual void set_label_text(int index, const QString& text) = 0;
    // Builds the language menu: one item per name, in this order.
    virtual void set_language_items(const QStringList& names) = 0;
    virtual void set_language_checked(int index, bool checked) = 0;
    // Called before a language's texts are given: every text goes back to the built-in one, so
    // that a key the language file lacks shows the built-in text, not the last language's.
    virtual void language_reset() {}
    // Called once all texts of a language were given, so the window can fit them at once.
    virtual void language_applied() {}
};

// The key under which a language file names its language.
inline constexpr LanguageKey language_name_key{"[language_name]", LanguageTargetKind::program_text};

inline const QString main_window_name = QStringLiteral("main");
inline const QString game_path_window_name = QStringLiteral("game_path");

// One text of a language file, for the key it belongs to.
struct LanguageText {
    const LanguageKey* key;
    QString text;     // as stored: with ": " appended where the key asks for it
    bool cut = false; // the file's text was longer than its key takes and was cut
};

// No caption of the windows is longer; a longer one in a language file is cut here, so that a
// broken or hostile file cannot blow the window up. The help boxes scroll and take more.
inline constexpr qsizetype max_language_text = 200;
inline constexpr qsizetype max_help_text = 4000;

// The texts of a language file's lines, in file order: every line that is one of `keys`, with the
// line after it (the empty text for a key on the last line). The texts point into `keys`.
std::vector<LanguageText> language_texts(const QStringList& lines,
                                         const std::vector<LanguageKey>& keys);

// The texts that follow a path in the status bar, set by the language step. Each is the
// language's text followed by ": ", or empty while no language file has set it.
struct StatusTexts {
    QString created;
    QString loaded;
    QString saved;
    QString default_values;
};

// The texts that are not captions, which the language step keeps for the rest of the program.
struct LanguageState {
    StatusTexts status_texts;
    QString wrong_path_message;
    QString missing_executable_message; // with %1 for the folder; empty: the built-in text
};

// Gives every text to its target, in order, so that the last text of a key stands.
void apply_language_texts(const std::vector<LanguageText>& texts, LanguageTarget& target,
                          LanguageState& state);

// The language files beside the program.
class LanguageFiles {
public:
    explicit LanguageFiles(QString program_folder);

    // Lists the "*.lng" files of the languages folder (no folders, no hidden files), sorted by
    // name without regard to case, so the order is the same on every system.
    void discover();

    const QStringList& language_files() const { return language_files_; }
    int language_count() const { return static_cast<int>(language_files_.size()); }
    QString languages_dir() const { return QStringLiteral("\\languages\\"); }

    // The texts of language file `index` for `keys`, or a message naming the file and the reason.
    Result<std::vector<LanguageText>> read_language(int index,
                                                    const std::vector<LanguageKey>& keys) const;

    QString path_of(int index) const;

    // The language's own name, the text under [language_name] of file `index`, or the file's
    // name without ".lng" when it has none or cannot be read.
    QString language_name(int index) const;

private:
    QString program_folder_;
    QStringList language_files_;
};

} // namespace ferrowin
