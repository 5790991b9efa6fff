#pragma once

#include "core/editor_window.h"

#include <QDialog>

#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace ferrowin {

class Editor;

// Lists the backups of the current game folder, newest first, with when each was made and how
// many values differ from the game files now; below the list, the highlighted backup's differing
// values, each as the game files have it now and as the backup would bring it back (the item's
// tooltip lists them all). Backups of game folders of the same name elsewhere follow under a
// heading, each naming its folder. "Restore" brings the chosen one back, "Take values only" puts
// its values into the fields.
class RestoreDialog : public QDialog {
    Q_OBJECT

public:
    RestoreDialog(Editor& editor, std::vector<BackupEntry> backups, QWidget* parent);

    // Sets the caption, the introduction, the buttons and the list's lines from the program text
    // table.
    void retranslate();

private:
    void show_changes();
    // The backup shown in a row of the list, or -1 for the heading of those kept elsewhere.
    int entry_at(int row) const;

    Editor& editor_;
    std::vector<BackupEntry> backups_;
    std::vector<int> entry_of_row_;
    QLabel* intro_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* changes_ = nullptr;
    QPushButton* restore_ = nullptr;
    QPushButton* take_values_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace ferrowin
