#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QCompleter;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QPushButton;
class QTreeView;

namespace ferrowin {

class Editor;

// The game folder dialog: the installations found in the user's Steam libraries, a box for a
// typed or pasted path, a drive list and a folder tree, "Select" and "Cancel". The dialog shows
// one folder, and Select takes it: the tree's current folder and the path box are one. A click
// or an arrow key in the tree, a found installation chosen or a drive chosen puts that folder into
// the path box; Enter in the path box opens what was typed there in the tree, and Enter again, with
// the box showing that folder, takes it; Select takes what the path box shows. Select is the
// default button: Enter anywhere else but on Cancel presses it. The dialog opens with the focus in
// the path box, so that nothing typed lands elsewhere. The dialog is made once and hidden and shown
// again, so it keeps the texts of the applied language; the main window retranslates it.
class GamePathDialog : public QDialog {
    Q_OBJECT

public:
    GamePathDialog(Editor& editor, QWidget* parent);

    // Shows the dialog without blocking the other windows, on the current game folder (the home
    // folder while there is none, or the one installation found at the first start), with the
    // installations found now.
    void open_modeless();

    // Sets the caption, the buttons and the labels from the program text table.
    void retranslate();

    // The folder the dialog shows, with the system's separators and no trailing one except at a
    // root.
    QString current_folder() const { return current_; }
    // Shows a folder in the tree, unfolded, and in the path box; tells the user and returns false
    // when it cannot be opened.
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
    void folder_highlighted(const QModelIndex& index);
    void take_folder(const QString& absolute);
    void show_in_tree(const QString& absolute);
    void bring_into_view(const QModelIndex& index);
    void sync_installations();
    void show_installation_texts();
    QString drive_of(const QString& folder) const;

    Editor& editor_;
    QLabel* hint_ = nullptr;
    QLabel* found_caption_ = nullptr;
    QListWidget* found_ = nullptr;
    QLineEdit* path_ = nullptr;
    QCompleter* completer_ = nullptr;
    QComboBox* drives_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    QTreeView* folders_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QString current_;
    int drive_index_ = -1;
    bool showing_ = false; // the tree is being moved to a folder: its highlight is not the user's
    bool keep_in_view_ = false; // the folder opened from elsewhere is kept in view as rows come
};

} // namespace ferrowin
