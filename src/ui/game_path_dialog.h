#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ferrowin {

class Editor;

// The game folder dialog: the installations found in the user's Steam libraries, a box for a
// typed or pasted path, a drive list and a folder tree, "Select" and "Cancel". The folder that
// counts for "Select" is the opened one: a folder is opened by a double-click (or Enter) in the
// tree, by Enter in the path box or by one click on a found installation; a single click in the
// tree merely highlights a folder. The dialog is made once and hidden and shown again, so it
// keeps the texts of the applied language; the main window retranslates it.
class GamePathDialog : public QDialog {
    Q_OBJECT

public:
    GamePathDialog(Editor& editor, QWidget* parent);

    // Shows the dialog without blocking the other windows, on the current game folder (the home
    // folder while there is none), with the installations found now.
    void open_modeless();

    // Sets the caption, the buttons and the labels from the program text table.
    void retranslate();

    // The opened folder, with the system's separators and no trailing one except at a root.
    QString current_folder() const { return current_; }
    // Opens a folder as a double-click on it does; tells the user and returns false when it
    // cannot be opened.
    bool open_folder(const QString& folder);

public slots:
    void reject() override; // Escape

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit_to_contents();
    void fill_drives();
    void fill_installations();
    void drive_changed(int index);
    bool open_typed_path();
    void installation_chosen(QListWidgetItem* item);
    void select_clicked();
    void show_folder(const QString& path);
    void mark_opened(QTreeWidgetItem* item);
    void load_children(QTreeWidgetItem* item);
    QTreeWidgetItem* make_root(const QString& root);
    QTreeWidgetItem* child_named(QTreeWidgetItem* parent, const QString& name) const;
    void sync_installations();
    QString drive_of(const QString& folder) const;

    Editor& editor_;
    QLabel* hint_ = nullptr;
    QLabel* found_caption_ = nullptr;
    QListWidget* found_ = nullptr;
    QLineEdit* path_ = nullptr;
    QCompleter* completer_ = nullptr;
    QComboBox* drives_ = nullptr;
    QTreeWidget* folders_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTreeWidgetItem* opened_ = nullptr;
    QString current_;
    int drive_index_ = -1;
};

} // namespace ferrowin
