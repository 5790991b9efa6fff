#include "ui/restore_dialog.h"

#include "core/editor.h"
#include "platform/program_texts.h"
#include "ui/message_seam.h"
#include "ui/window_fit.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace ferrowin {

namespace {

QString entry_text(const BackupEntry& backup)
{
    // The same form as the messages use, whatever the language and the system's locale.
    const QString when = backup.made.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString differing =
        !backup.refused.isEmpty()                       ? text_of("[restore_damaged]")
        : backup.differing == BackupEntry::unreadable   ? text_of("[restore_unreadable]")
        : backup.differing == BackupEntry::not_compared ? text_of("[restore_not_compared]")
        : backup.differing == 0                         ? text_of("[restore_same_values]")
        : backup.differing == 1                         ? text_of("[restore_one_differs]")
                                : text_of("[restore_many_differ]").arg(backup.differing);
    if (backup.first)
        differing += QStringLiteral(" – ") + text_of("[restore_first_backup]");
    if (!backup.elsewhere.isEmpty())
        differing += QStringLiteral(" – ") + backup.elsewhere;
    return when + QStringLiteral("  (") + differing + QLatin1Char(')');
}

// Each value a restore would change: "Novice – Fire: 0.4 → 0.5", one a line; past `shown` lines,
// how many more there are.
QString changes_text(const BackupEntry& backup, std::size_t shown)
{
    QStringList lines{text_of("[restore_changes]")};
    for (std::size_t i = 0; i < backup.changes.size() && i < shown; ++i) {
        const BackupEntry::Change& change = backup.changes[i];
        lines << QStringLiteral("%1: %2 → %3").arg(change.field, change.now, change.restored);
    }
    if (backup.changes.size() > shown)
        lines << text_of("[restore_more_changes]").arg(backup.changes.size() - shown);
    return lines.join(QLatin1Char('\n'));
}

// Below the list there is room for this many changes; the tooltip names them all.
constexpr std::size_t shown_changes = 4;

} // namespace

RestoreDialog::RestoreDialog(Editor& editor, std::vector<BackupEntry> backups, QWidget* parent)
    : QDialog(parent)
    , editor_(editor)
    , backups_(std::move(backups))
{
    setObjectName(QStringLiteral("restore_backup_dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    intro_ = new QLabel(this);
    intro_->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("backup_list"));
    for (std::size_t i = 0; i < backups_.size(); ++i) {
        if (!backups_[i].elsewhere.isEmpty() && (i == 0 || backups_[i - 1].elsewhere.isEmpty())) {
            auto* heading = new QListWidgetItem(list_);
            heading->setFlags(Qt::NoItemFlags);
            QFont font = heading->font();
            font.setBold(true);
            heading->setFont(font);
            entry_of_row_.push_back(-1);
        }
        list_->addItem(QString());
        entry_of_row_.push_back(static_cast<int>(i));
    }
    changes_ = new QLabel(this);
    changes_->setObjectName(QStringLiteral("backup_changes"));
    changes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    changes_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // As high as the longest it gets, so that the list does not jump from one backup to the next.
    changes_->setMinimumHeight(changes_->fontMetrics().lineSpacing() *
                               static_cast<int>(shown_changes + 2));
    connect(list_, &QListWidget::currentRowChanged, this, &RestoreDialog::show_changes);

    auto* buttons = new QDialogButtonBox(this);
    restore_ = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    restore_->setObjectName(QStringLiteral("restore"));
    take_values_ = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    take_values_->setObjectName(QStringLiteral("take_values"));
    connect(take_values_, &QPushButton::clicked, this, [this] {
        const int index = entry_at(list_->currentRow());
        accept();
        editor_.take_backup_values(index);
    });
    cancel_ = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    cancel_->setObjectName(QStringLiteral("cancel"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(restore_, &QPushButton::clicked, this, [this] {
        const int index = entry_at(list_->currentRow());
        accept();
        editor_.restore_chosen_backup(index);
    });
    connect(list_, &QListWidget::itemDoubleClicked, restore_, &QPushButton::click);
    retranslate();
    // The backup the editor points to (the one made before a killed Save), else the newest; the
    // first row is a heading when only other places have backups.
    const auto selected = std::find_if(backups_.begin(), backups_.end(),
                                       [](const BackupEntry& entry) { return entry.selected; });
    list_->setCurrentRow(
        selected == backups_.end()
            ? (entry_at(0) < 0 ? 1 : 0)
            : static_cast<int>(std::find(entry_of_row_.begin(), entry_of_row_.end(),
                                         selected - backups_.begin()) -
                               entry_of_row_.begin()));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro_);
    layout->addWidget(list_, 1);
    layout->addWidget(changes_);
    layout->addWidget(buttons);
    // As wide as the longest line where the screen allows, so that no line needs scrolling.
    const QMargins margins = layout->contentsMargins();
    const int width = std::max(520, list_->sizeHintForColumn(0) + 2 * list_->frameWidth() +
                                        list_->verticalScrollBar()->sizeHint().width() +
                                        margins.left() + margins.right());
    resize(fitted_to_screen(this, QSize(width, 320).expandedTo(sizeHint())));
}

void RestoreDialog::retranslate()
{
    setWindowTitle(text_of("[restore_caption]"));
    intro_->setText(text_of("[restore_intro]"));
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        const int index = entry_at(row);
        if (index < 0) {
            item->setText(text_of("[restore_other_places]"));
            continue;
        }
        const auto i = static_cast<std::size_t>(index);
        item->setText(entry_text(backups_[i]));
        item->setToolTip(backups_[i].changes.empty()
                             ? QString()
                             : changes_text(backups_[i], backups_[i].changes.size()));
    }
    show_changes();
    // "Cancel" is shared with the questions, whose captions carry no access key.
    QString taken;
    restore_->setText(with_access_key(text_of("[restore_button]"), taken));
    cancel_->setText(with_access_key(text_of("[button_cancel]"), taken));
    take_values_->setText(with_access_key(text_of("[restore_take_values]"), taken));
}

// The highlighted backup's changes; where none are known, what its line says of it.
void RestoreDialog::show_changes()
{
    const int index = entry_at(list_->currentRow());
    if (index < 0) {
        changes_->clear();
        return;
    }
    const BackupEntry& backup = backups_[static_cast<std::size_t>(index)];
    // A damaged one says why its restore is refused.
    changes_->setText(!backup.refused.isEmpty() ? sentences({entry_text(backup), backup.refused})
                      : backup.changes.empty()  ? entry_text(backup)
                                                : changes_text(backup, shown_changes));
}

int RestoreDialog::entry_at(int row) const
{
    return row >= 0 && row < static_cast<int>(entry_of_row_.size())
               ? entry_of_row_[static_cast<std::size_t>(row)]
               : -1;
}

} // namespace ferrowin
