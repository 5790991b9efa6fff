#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace ferrowin {

class Editor;

// The game folder dialog: a drive list and a folder list in the classic style, "Select" and
// "Cancel". Only the folder opened in the folder list (by a double-click) counts; a single click
// merely highlights one. The dialog is made once and hidden and shown again, so it keeps the
// texts of the applied language.
class GamePathDialog : public QDialog {
    Q_OBJECT

public:
    GamePathDialog(Editor& editor, QWidget* parent);

    // Shows the dialog without blocking the other windows, on the process's current folder.
    void open_modeless();

    // Sets the caption ("game_path") or a button's text ("command1", "Command2").
    void set_control_text(const QString& control, const QString& text);

    // The folder opened in the folder list, as the list reports it.
    QString current_folder() const { return current_; }
    // Opens a folder in the folder list, as a double-click on it does.
    bool open_folder(const QString& folder);

public slots:
    void reject() override; // Escape

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit_to_contents();
    void fill_drives();
    void drive_changed(int index);
    void fill_folders();
    void item_activated(QListWidgetItem* item);
    QString drive_of(const QString& folder) const;

    Editor& editor_;
    QComboBox* drives_ = nullptr;
    QListWidget* folders_ = nullptr;
    QPushButton* select_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QString current_;
    int drive_index_ = -1;
};

} // namespace ferrowin
