#include "ui/game_path_dialog.h"

#include "core/editor.h"
#include "ui/message_seam.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QVBoxLayout>

namespace ferrowin {

namespace {
constexpr int path_role = Qt::UserRole;
constexpr int indent_step = 2; // characters of indentation per folder level

QString display_path(const QString& folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}
} // namespace

GamePathDialog::GamePathDialog(Editor& editor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , editor_(editor)
{
    setObjectName(QStringLiteral("game_path"));
    setWindowTitle(QStringLiteral("Set Gamedata Path"));
    setModal(false);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    drives_ = new QComboBox(frame);
    drives_->setObjectName(QStringLiteral("Drive1"));
    folders_ = new QListWidget(frame);
    folders_->setObjectName(QStringLiteral("Dir1"));
    folders_->setMinimumSize(233, 111);
    select_ = new QPushButton(QStringLiteral("Select"), frame);
    select_->setObjectName(QStringLiteral("command1"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), frame);
    cancel_->setObjectName(QStringLiteral("Command2"));
    for (QPushButton* button : {select_, cancel_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(select_, 2);
    buttons->addWidget(cancel_, 1);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(drives_);
    inner->addWidget(folders_, 1);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);

    // The focus order: Select, the folder list, the drive list, Cancel.
    setTabOrder(select_, folders_);
    setTabOrder(folders_, drives_);
    setTabOrder(drives_, cancel_);

    connect(drives_, &QComboBox::currentIndexChanged, this, &GamePathDialog::drive_changed);
    // Only a double-click (or Enter) opens a folder, whatever the style does with single clicks.
    connect(folders_, &QListWidget::itemDoubleClicked, this, &GamePathDialog::item_activated);
    folders_->installEventFilter(this);
    connect(select_, &QPushButton::clicked, this, [this] { editor_.select_game_folder(current_); });
    connect(cancel_, &QPushButton::clicked, this, [this] { editor_.cancel_game_folder(); });

    fit_to_contents();
}

// A fixed frame that grows where a language's button texts need more room.
void GamePathDialog::fit_to_contents()
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->ensurePolished();
        child->updateGeometry();
    }
    setFixedSize(QSize(264, 224).expandedTo(sizeHint()));
}

bool GamePathDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == folders_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            item_activated(folders_->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GamePathDialog::open_modeless()
{
    fill_drives();
    open_folder(QDir::currentPath());
    fit_to_contents();
    show();
    raise();
    activateWindow();
    select_->setFocus();
}

void GamePathDialog::set_control_text(const QString& control, const QString& text)
{
    if (control == objectName())
        setWindowTitle(text);
    else if (control == select_->objectName())
        select_->setText(text);
    else if (control == cancel_->objectName())
        cancel_->setText(text);
}

void GamePathDialog::fill_drives()
{
    const QSignalBlocker blocker(drives_);
    drives_->clear();
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady())
            roots << display_path(volume.rootPath());
    }
    roots.removeDuplicates();
    roots.sort();
    drives_->addItems(roots);
}

QString GamePathDialog::drive_of(const QString& folder) const
{
    QString best;
    const QString path = display_path(folder);
    for (int i = 0; i < drives_->count(); ++i) {
        const QString root = drives_->itemText(i);
        const QString prefix = root.endsWith(QDir::separator()) ? root : root + QDir::separator();
        if ((path == root || path.startsWith(prefix)) && root.size() > best.size())
            best = root;
    }
    return best;
}

bool GamePathDialog::open_folder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir() || !QDir(folder).isReadable()) {
        MessageSeam::show(
            this, QStringLiteral("The folder \"%1\" cannot be opened.").arg(display_path(folder)),
            MessageIcon::warning);
        return false;
    }
    current_ = display_path(info.absoluteFilePath());
    const int drive = drives_->findText(drive_of(current_));
    if (drive >= 0 && drive != drives_->currentIndex()) {
        const QSignalBlocker blocker(drives_);
        drives_->setCurrentIndex(drive);
    }
    drive_index_ = drives_->currentIndex();
    fill_folders();
    return true;
}

void GamePathDialog::drive_changed(int index)
{
    const QString root = drives_->itemText(index);
    if (!open_folder(root)) {
        // The lists stay on the folder that was open.
        const QSignalBlocker blocker(drives_);
        drives_->setCurrentIndex(drive_index_);
    }
}

// The path down to the opened folder, each level indented further, then its subfolders.
void GamePathDialog::fill_folders()
{
    folders_->clear();
    const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    QStringList chain;
    QDir dir(current_);
    while (true) {
        chain.prepend(dir.absolutePath());
        if (!dir.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& path : chain) {
        const QString name = depth == 0 ? display_path(path) : QDir(path).dirName();
        auto* item =
            new QListWidgetItem(open_icon, QString(depth * indent_step, QLatin1Char(' ')) + name);
        item->setData(path_role, path);
        folders_->addItem(item);
        ++depth;
    }
    folders_->setCurrentRow(folders_->count() - 1);
    const QStringList children =
        QDir(current_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& child : children) {
        auto* item = new QListWidgetItem(closed_icon,
                                         QString(depth * indent_step, QLatin1Char(' ')) + child);
        item->setData(path_role, QDir(current_).filePath(child));
        folders_->addItem(item);
    }
}

void GamePathDialog::item_activated(QListWidgetItem* item)
{
    if (item)
        open_folder(item->data(path_role).toString());
}

void GamePathDialog::reject()
{
    editor_.close_game_folder_dialog();
}

void GamePathDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    editor_.close_game_folder_dialog();
}

} // namespace ferrowin
