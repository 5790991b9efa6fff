#include "ui/restore_dialog.h"

#include "core/editor.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace ferrowin {

namespace {

QString entry_text(const BackupEntry& backup)
{
    const QString when = QLocale().toString(backup.made, QLocale::LongFormat);
    QString differing = backup.differing < 0    ? QStringLiteral("cannot be read")
                        : backup.differing == 0 ? QStringLiteral("same values as now")
                        : backup.differing == 1
                            ? QStringLiteral("1 value differs from now")
                            : QStringLiteral("%1 values differ from now").arg(backup.differing);
    if (backup.first)
        differing += QStringLiteral(" – the game as it was before the first Save");
    return when + QStringLiteral("  (") + differing + QLatin1Char(')');
}

} // namespace

RestoreDialog::RestoreDialog(Editor& editor, const std::vector<BackupEntry>& backups,
                             QWidget* parent)
    : QDialog(parent)
    , editor_(editor)
{
    setObjectName(QStringLiteral("restore_backup_dialog"));
    setWindowTitle(QStringLiteral("Restore backup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    auto* intro =
        new QLabel(QStringLiteral("Before every Save the editor keeps the game files as they "
                                  "were. Choose the state to bring back:"),
                   this);
    intro->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("backup_list"));
    for (const BackupEntry& backup : backups)
        list_->addItem(entry_text(backup));
    list_->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(this);
    restore_ = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::AcceptRole);
    restore_->setObjectName(QStringLiteral("restore"));
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(restore_, &QPushButton::clicked, this, [this] {
        const int row = list_->currentRow();
        accept();
        editor_.restore_chosen_backup(row);
    });
    connect(list_, &QListWidget::itemDoubleClicked, restore_, &QPushButton::click);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(QSize(520, 320).expandedTo(sizeHint()));
}

} // namespace ferrowin
