#pragma once

#include "core/editor_window.h"

#include <QDialog>

#include <vector>

class QListWidget;
class QPushButton;

namespace ferrowin {

class Editor;

// Lists the backups of the current game folder, newest first, with when each was made and how
// many values differ from the game files now; "Restore" brings the chosen one back.
class RestoreDialog : public QDialog {
    Q_OBJECT

public:
    RestoreDialog(Editor& editor, const std::vector<BackupEntry>& backups, QWidget* parent);

private:
    Editor& editor_;
    QListWidget* list_ = nullptr;
    QPushButton* restore_ = nullptr;
};

} // namespace ferrowin
