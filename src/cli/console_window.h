#pragma once

#include "core/editor_window.h"

#include <QString>
#include <QTextStream>

namespace ferrowin {

// The editor's window for the command line: it shows no fields; what the window would show in a
// message box goes to `messages` (stderr), one line each, and a question is never answered: the
// command line never guesses what a user would have chosen.
class ConsoleWindow : public EditorWindow {
public:
    explicit ConsoleWindow(QTextStream& messages)
        : messages_(messages)
    {
    }

    void set_field_text(FieldId, const QString&) override {}
    void set_field_state(FieldId, const FieldState&) override {}
    QString label_text(FieldId field) const override;
    void set_view(FieldView) override {}
    void set_difficulty_tooltip(int, const QString&) override {}
    void retranslate() override {}
    void set_language_items(const QStringList&) override {}
    void set_language_checked(int, bool) override {}
    void set_status_text(const QString& text) override { status_ = text; }
    void set_changed_count(int) override {}
    void show_message(const QString& text, MessageIcon icon) override;
    // Says what the window would ask, and that nothing was written; refuses.
    bool ask(const QString& text, const QString& accept, const QString& reject) override;
    SaveAnswer ask_save(const QString& text, const std::array<QString, 3>& captions) override;
    void set_recent_folders(const QStringList&) override {}
    bool is_main_visible() const override { return true; }
    void set_main_visible(bool) override {}
    void show_backups(const std::vector<BackupEntry>&) override {}
    void show_game_folder_dialog() override {}
    void close_game_folder_dialog() override {}
    void end_program() override {}

    const QString& status() const { return status_; }
    bool asked() const { return asked_; }
    bool failed() const { return failed_; } // a warning or an error was told

private:
    QTextStream& messages_;
    QString status_;
    bool asked_ = false;
    bool failed_ = false;
};

} // namespace ferrowin
