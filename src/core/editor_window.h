#pragma once

#include "core/field_model.h"
#include "values/field_catalogue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace ferrowin {

enum class MessageIcon { information, warning, critical };

// The user's answer to a question about values that are not saved.
enum class SaveAnswer { save, discard, cancel };

// A backup as the restore dialog lists it.
struct BackupEntry {
    QDateTime made; // in local time
    // How many of the window's values differ from the game files now, or one of these:
    static constexpr int unreadable = -1;   // the backup cannot be read
    static constexpr int not_compared = -2; // the game files now cannot be read
    int differing = 0;
    bool first = false; // the game as it was before the editor first changed it
    QString refused{};  // why a restore of it is refused (it is damaged); empty when it is not
    // For a backup of another game folder of the same name (this one before it moved): the game
    // folder it was made of. Those come after this folder's own.
    QString elsewhere{};
    // Each value that differs: the field's name ("Novice – Fire"), and its value in the game files
    // now and in the backup, as messages show values.
    struct Change {
        QString field;
        QString now;
        QString restored;
    };
    std::vector<Change> changes;
    bool selected = false; // shown selected: the backup made right before a killed Save
};

// How a value field looks beside its text.
struct FieldState {
    bool enabled = true;      // false: the files have no line for it
    bool read_only = false;   // shown as the file has it, not converted
    bool changed = false;     // the user's edit, which a Save writes
    bool invalid = false;     // changed, but not a number
    bool unusual = false;     // a number outside the field's usual range
    bool disagreeing = false; // the carry limit, which the two game files hold differently
    QString tooltip;
    bool operator==(const FieldState&) const = default;
};

// Everything the editor asks of its windows. The Qt main window implements it; tests do too.
// The window shows the editor's field model; what the user types into a field reaches the editor
// as Editor::field_edited().
class EditorWindow {
public:
    virtual ~EditorWindow() = default;
    virtual void set_field_text(FieldId field, const QString& text) = 0;
    virtual void set_field_state(FieldId field, const FieldState& state) = 0;
    // The caption of the field's label, as the window shows it.
    virtual QString label_text(FieldId field) const = 0;
    // The display mode: the check marks of the two display entries of the Options menu, and the
    // mark beside each difficulty's caption.
    virtual void set_view(FieldView view) = 0;
    // The tooltip of a difficulty's frame (`difficulty` indexes `difficulties`).
    virtual void set_difficulty_tooltip(int difficulty, const QString& text) = 0;
    // Sets every text of the program's open windows from the program text table, after a
    // language was applied to it.
    virtual void retranslate() = 0;
    // Builds the language menu: one item per name, in this order.
    virtual void set_language_items(const QStringList& names) = 0;
    virtual void set_language_checked(int index, bool checked) = 0;
    virtual void set_status_text(const QString& text) = 0;
    // How many values the user changed; shown beside the status text, which it leaves as it is.
    virtual void set_changed_count(int count) = 0;
    // A message box with the program's title and one OK button.
    virtual void show_message(const QString& text, MessageIcon icon) = 0;
    // A question with two buttons; true when the user chose `accept`. The other button is the
    // default, so Enter and Escape never accept.
    virtual bool ask(const QString& text, const QString& accept, const QString& reject) = 0;
    // A question with three buttons, named by `captions` in the order of SaveAnswer: Save, the
    // default (Enter), Discard, and Cancel, which Escape and the close box choose.
    virtual SaveAnswer ask_save(const QString& text, const std::array<QString, 3>& captions) = 0;
    virtual bool is_main_visible() const = 0;
    virtual void set_main_visible(bool visible) = 0;
    // Opens the dialog that lists the backups, newest first, without waiting for it; its choice
    // reaches the editor as restore_chosen_backup().
    virtual void show_backups(const std::vector<BackupEntry>& backups) = 0;
    // Opens the game folder dialog without waiting for it.
    virtual void show_game_folder_dialog() = 0;
    virtual void close_game_folder_dialog() = 0;
    // The game folders that loaded last, newest first, for the Options menu.
    virtual void set_recent_folders(const QStringList& folders) = 0;
    // Puts the focus on the first of `fields` in the Tab order, on its tab, its text selected:
    // the field the user mends first.
    virtual void focus_first_of(const std::vector<FieldId>& /*fields*/) {}
    // Ends the program at once, with all its windows; nothing is asked and nothing saved: the
    // editor has asked before, where values would be lost.
    virtual void end_program() = 0;
};

} // namespace ferrowin
