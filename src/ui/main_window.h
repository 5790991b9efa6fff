#pragma once

#include "core/editor.h"
#include "core/editor_window.h"

#include <QHash>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;

namespace ferrowin {

class GamePathDialog;
class StatusText;

// The editor's one working window: the menu bar, the two tab pages of value fields, the help
// boxes and the status bar. It carries no logic of its own beyond passing menu commands to the
// editor and offering its controls to it, and showing what the editor says of each field.
//
// Each page sits in a scroll area, so that the menu, the tabs and the status bar stay on screen
// however large the fonts and however small the screen; the window can be resized and maximised.
class MainWindow : public QMainWindow, public EditorWindow {
    Q_OBJECT

public:
    explicit MainWindow(EditorFolders folders, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The load event: runs the start-up and shows the window unless start-up hid it.
    void start();

    Editor& editor() { return *editor_; }
    GamePathDialog* game_path_dialog() const { return dialog_; }
    QString status_text() const;       // whole
    QString shown_status_text() const; // as the status bar shows it, cut where it has no room
    QString changed_count_text() const;
    // The tooltip a value field shows: the editor's help, then what it says of the field's state.
    QString field_tooltip(FieldId id) const;

    // What ending the program does; tests replace it.
    std::function<void()> end_hook;

    // EditorWindow
    void set_field_text(FieldId field, const QString& text) override;
    void set_field_state(FieldId field, const FieldState& state) override;
    QString label_text(FieldId field) const override;
    void set_view(FieldView view) override;
    void set_difficulty_tooltip(int difficulty, const QString& text) override;
    // Sets every text of the window, its folder dialog and its open dialogs from the program
    // text table; when the window has started, fits it to the texts.
    void retranslate() override;
    void set_language_items(const QStringList& names) override;
    void set_language_checked(int index, bool checked) override;
    void set_status_text(const QString& text) override;
    void focus_first_of(const std::vector<FieldId>& fields) override;
    void set_changed_count(int count) override;
    void show_message(const QString& text, MessageIcon icon) override;
    bool ask(const QString& text, const QString& accept, const QString& reject) override;
    SaveAnswer ask_save(const QString& text, const std::array<QString, 3>& captions) override;
    bool is_main_visible() const override;
    void set_main_visible(bool visible) override;
    void show_backups(const std::vector<BackupEntry>& backups) override;
    void show_game_folder_dialog() override;
    void close_game_folder_dialog() override;
    void set_recent_folders(const QStringList& folders) override;
    void end_program() override;

    // How many characters a value field shows whole, in its bold (changed) face.
    static constexpr int shown_characters = 12;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_menus();
    // "Close Program" and Ctrl+Q: ends the program once the editor has settled what is unsaved.
    void close_program();
    QWidget* build_immunity_page();
    QWidget* build_character_page();
    GamePathDialog& dialog();
    QAction* add_command(QMenu* menu, const char* name, void (Editor::*command)());
    void connect_checked_item(QAction* action, std::function<void()> handler);
    void fit_to_contents();
    void size_fields();
    QSize natural_size() const;
    void show_fitted();
    void grow_to_contents();
    void focus_first_field();
    void scroll_to_field(QLineEdit* edit);
    void show_field_tooltip(FieldId field);
    void show_mark(QLineEdit* edit);
    void show_changed_count();
    void show_view_marks(FieldView view);

    std::unique_ptr<Editor> editor_;
    QTabWidget* tabs_ = nullptr;
    StatusText* status_ = nullptr;
    QLabel* changed_count_ = nullptr;
    int changed_ = 0;
    // The controls whose texts retranslate() sets, but for the labels.
    QMenu* file_menu_ = nullptr;
    QAction* load_ = nullptr;
    QAction* save_ = nullptr;
    QAction* load_default_values_ = nullptr;
    QAction* restore_backup_ = nullptr;
    QAction* export_values_ = nullptr;
    QAction* import_values_ = nullptr;
    QAction* end_ = nullptr;
    QMenu* options_menu_ = nullptr;
    QAction* set_gamepath_ = nullptr;
    QMenu* recent_menu_ = nullptr;
    QMenu* language_menu_ = nullptr;
    QMenu* show_as_menu_ = nullptr;
    QAction* show_as_percent_ = nullptr;
    QAction* show_as_multiplicator_ = nullptr;
    QAction* about_ = nullptr;
    struct HelpBox {
        QGroupBox* frame = nullptr;
        QPlainTextEdit* text = nullptr;
    };
    HelpBox immunity_help_;
    HelpBox character_help_;
    QGroupBox* modifier_frame_ = nullptr;
    QGroupBox* stamina_frame_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QLineEdit* field(FieldId id) const { return fields_[id]; }
    void add_field(FieldId id, QLineEdit* field);

    PerField<QLineEdit*> fields_;
    PerField<QLabel*> labels_;          // the caption of each field
    PerField<QString> field_tooltips_;  // as the editor last gave them
    QHash<QString, QObject*> controls_; // every named control, by its name
    QList<QAction*> language_items_;
    GamePathDialog* dialog_ = nullptr;
    bool visible_ = true;
    bool started_ = false;
    bool ending_ = false;
};

} // namespace ferrowin
