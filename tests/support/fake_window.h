#pragma once

#include "core/editor_window.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>

#include <functional>

namespace ferrowin::test {

// A field by the name the window gives its control ("novice_0", "textbox_36"), so that tests read
// like the window.
QString name_of(FieldId field);

// The editor's window without widgets: fields, marks, texts and messages kept in maps.
class FakeWindow : public EditorWindow {
public:
    void set_field_text(FieldId field, const QString& text) override;
    void set_field_state(FieldId field, const FieldState& state) override;
    QString label_text(FieldId field) const override;
    void set_view(FieldView shown) override { view = shown; }
    void set_difficulty_tooltip(int difficulty, const QString& text) override;
    void retranslate() override { ++retranslated; }
    void set_language_items(const QStringList& names) override;
    void set_language_checked(int index, bool checked) override;
    void set_status_text(const QString& text) override;
    void set_changed_count(int count) override { changed_count = count; }
    void show_message(const QString& text, MessageIcon icon) override;
    // Takes the next of `answers`, or rejects when none is left; the question is kept in
    // `questions`.
    bool ask(const QString& text, const QString& accept, const QString& reject) override;
    // Takes the next of `save_answers`, or Cancel when none is left; the question is kept in
    // `questions` and its buttons in `save_buttons`.
    SaveAnswer ask_save(const QString& text, const std::array<QString, 3>& captions) override;
    bool is_main_visible() const override { return main_visible; }
    void set_main_visible(bool visible) override { main_visible = visible; }
    void show_backups(const std::vector<BackupEntry>& shown) override { backups = shown; }
    void show_game_folder_dialog() override { dialog_open = true; }
    void close_game_folder_dialog() override { dialog_open = false; }
    void set_recent_folders(const QStringList& folders) override { recent_folders = folders; }
    void end_program() override { ended = true; }

    QString field_text(FieldId field) const { return fields.value(name_of(field)); }
    // By the field's name ("novice_0", "textbox_36"), so that tests read like the window.
    QString field(const QString& name) const { return fields.value(name); }
    void set_field(const QString& name, const QString& text) { fields.insert(name, text); }

    QHash<QString, QString> fields;         // "novice_0" -> text
    QHash<QString, FieldState> states;      // "novice_0" -> state
    FieldView view = FieldView::multiplier; // as the editor last set it
    int retranslated = 0;                   // how often the texts were set from the text table
    QStringList language_items;
    QMap<int, bool> language_checks;
    QStringList status_history; // every status text, in order
    int changed_count = 0;      // as the editor last gave it
    QStringList messages;
    QStringList questions;
    QList<bool> answers;
    std::function<void()> while_asking; // what happens while a question of ask() is open
    QList<SaveAnswer> save_answers;
    QStringList save_buttons; // the captions of the last Save / Discard / Cancel question
    QStringList recent_folders;
    QHash<int, QString> difficulty_tooltips; // by difficulty
    bool main_visible = true;
    bool dialog_open = false;
    std::vector<BackupEntry> backups; // as the restore dialog last listed them
    bool ended = false;

    QString status() const { return status_history.value(status_history.size() - 1); }
};

} // namespace ferrowin::test
