#pragma once

#include "platform/result.h"
#include "store/game_files.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace ferrowin {

// Where a language text goes.
enum class LanguageTargetKind {
    main_control,        // a control of the main window, by name
    immunity_row_labels, // the label of one immunity row in all four difficulty frames
    dialog_control,      // a control of the game folder dialog, or ("game_path") its caption
    status_text,         // one of the four status texts, by index
    wrong_path_message,  // the game folder dialog's message for a folder it refuses
};

struct LanguageKey {
    const char* key;
    LanguageTargetKind kind;
    const char* control; // the control's name, for the control kinds
    int index;           // the immunity row, or the status text
    bool colon;          // stored as the text followed by ": "
};

inline constexpr int language_key_count = 56;

// Every text a language file can set. The odd spellings are the ones the language files use.
inline constexpr std::array<LanguageKey, language_key_count> language_keys{{
    {"[immunities_fire]", LanguageTargetKind::immunity_row_labels, nullptr, 0, true},
    {"[immunities_strike]", LanguageTargetKind::immunity_row_labels, nullptr, 1, true},
    {"[immunities_shock]", LanguageTargetKind::immunity_row_labels, nullptr, 2, true},
    {"[immunities_wound]", LanguageTargetKind::immunity_row_labels, nullptr, 3, true},
    {"[immunities_radiation]", LanguageTargetKind::immunity_row_labels, nullptr, 4, true},
    {"[immunities_telepatic]", LanguageTargetKind::immunity_row_labels, nullptr, 5, true},
    {"[immunities_cemical_burn]", LanguageTargetKind::immunity_row_labels, nullptr, 6, true},
    {"[immunities_explosion]", LanguageTargetKind::immunity_row_labels, nullptr, 7, true},
    {"[immunities_fire_wound]", LanguageTargetKind::immunity_row_labels, nullptr, 8, true},
    {"[menu_file]", LanguageTargetKind::main_control, "file_data", 0, false},
    {"[menu_file_load]", LanguageTargetKind::main_control, "load", 0, false},
    {"[menu_file_save]", LanguageTargetKind::main_control, "save", 0, false},
    {"[menu_file_default]", LanguageTargetKind::main_control, "load_default_values", 0, false},
    {"[menu_file_end]", LanguageTargetKind::main_control, "end", 0, false},
    {"[menu_options]", LanguageTargetKind::main_control, "options", 0, false},
    {"[menu_options_gamepath]", LanguageTargetKind::main_control, "set_gamepath", 0, false},
    {"[menu_options_language]", LanguageTargetKind::main_control, "language_cap", 0, false},
    {"[menu_options_display_as]", LanguageTargetKind::main_control, "showas", 0, false},
    {"[menu_options_display_as_percent]", LanguageTargetKind::main_control, "show_as_percent", 0, false},
    {"[menu_options_display_as_multiplicator]", LanguageTargetKind::main_control, "show_as_multiplicator", 0, false},
    {"[tab_name1]", LanguageTargetKind::main_control, "SSTab1_0", 0, true},
    {"[tab_name2]", LanguageTargetKind::main_control, "SSTab1_1", 0, true},
    {"[frame_name1]", LanguageTargetKind::main_control, "Frame5", 0, true},
    {"[how_to_use_immunities]", LanguageTargetKind::main_control, "Text1", 0, false},
    {"[statusbar_message_created]", LanguageTargetKind::status_text, nullptr, 0, true},
    {"[statusbar_message_loaded]", LanguageTargetKind::status_text, nullptr, 1, true},
    {"[statusbar_message_saved]", LanguageTargetKind::status_text, nullptr, 2, true},
    {"[statusbar_message_default]", LanguageTargetKind::status_text, nullptr, 3, true},
    {"[frame_name2]", LanguageTargetKind::main_control, "Frame8", 0, true},
    {"[how_to_use_movements]", LanguageTargetKind::main_control, "Text3", 0, false},
    {"[weight_limit]", LanguageTargetKind::main_control, "Label1_36", 0, true},
    {"[weight_limit_walk]", LanguageTargetKind::main_control, "Label1_37", 0, true},
    {"[sprint_speed]", LanguageTargetKind::main_control, "Label1_38", 0, true},
    {"[run_speed]", LanguageTargetKind::main_control, "Label1_39", 0, true},
    {"[run_back_speed]", LanguageTargetKind::main_control, "Label1_40", 0, true},
    {"[walk_back_speed]", LanguageTargetKind::main_control, "Label1_41", 0, true},
    {"[crouch_speed]", LanguageTargetKind::main_control, "Label1_42", 0, true},
    {"[climb_speed]", LanguageTargetKind::main_control, "Label1_43", 0, true},
    {"[Jump width]", LanguageTargetKind::main_control, "Label1_44", 0, true},
    {"[frame_name3]", LanguageTargetKind::main_control, "Frame10", 0, true},
    {"[regeneration_radiation]", LanguageTargetKind::main_control, "Label1_45", 0, true},
    {"[regeneration_morale]", LanguageTargetKind::main_control, "Label1_46", 0, true},
    {"[regeneration_mental_health]", LanguageTargetKind::main_control, "Label1_47", 0, true},
    // Field 48 shows the radiation damage and field 49 the bleeding; the key names cross.
    {"[damage_wound]", LanguageTargetKind::main_control, "Label1_48", 0, true},
    {"[damage_radiation]", LanguageTargetKind::main_control, "Label1_49", 0, true},
    {"[jump_stamina_in_max_weight]", LanguageTargetKind::main_control, "Label1_50", 0, true},
    {"[jump_stamina_out_max_weight]", LanguageTargetKind::main_control, "Label1_51", 0, true},
    {"[jump_stamina_out_max_weight_walk]", LanguageTargetKind::main_control, "Label1_52", 0, true},
    {"[Standing_stamina]", LanguageTargetKind::main_control, "Label1_53", 0, true},
    {"[walking_stamina_in_max_weight]", LanguageTargetKind::main_control, "Label1_54", 0, true},
    {"[walking_stamina_out_max_weight]", LanguageTargetKind::main_control, "Label1_55", 0, true},
    {"[walking_stamina_out_max_weight_walk]", LanguageTargetKind::main_control, "Label1_56", 0, true},
    {"[set_game_path_window_caption]", LanguageTargetKind::dialog_control, "game_path", 0, false},
    {"[set_game_path_window_button1]", LanguageTargetKind::dialog_control, "command1", 0, false},
    {"[set_game_path_window_button2]", LanguageTargetKind::dialog_control, "Command2", 0, false},
    {"[set_game_path_window_message]", LanguageTargetKind::wrong_path_message, nullptr, 0, false},
}};

// What a language changes in the windows: texts of controls by window and name, and the
// language menu. The main window is "main", the game folder dialog "game_path".
class LanguageTarget {
public:
    virtual ~LanguageTarget() = default;
    virtual void set_control_text(const QString& window, const QString& control, const QString& text) = 0;
    // Builds the language menu: one item per name, in this order.
    virtual void set_language_items(const QStringList& names) = 0;
    virtual void set_language_checked(int index, bool checked) = 0;
    // Called once all texts of a language were given, so the window can fit them at once.
    virtual void language_applied() {}
};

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

// The texts of a language file's lines, in file order: every line that is a key, with the line
// after it (the empty text for a key on the last line).
std::vector<LanguageText> language_texts(const QStringList& lines);

// The texts that are not captions, which the language step keeps for the rest of the program.
struct LanguageState {
    StatusTexts status_texts;
    QString wrong_path_message;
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

    // The texts of language file `index`, or a message naming the file and the reason.
    Result<std::vector<LanguageText>> read_language(int index) const;

    QString path_of(int index) const;

private:
    QString program_folder_;
    QStringList language_files_;
};

} // namespace ferrowin
