#include "ui/game_path_dialog.h"

#include "core/editor.h"
#include "platform/paths.h"
#include "platform/program_texts.h"
#include "platform/steam_libraries.h"
#include "ui/message_seam.h"
#include "ui/window_fit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace ferrowin {

namespace {

constexpr int path_role = Qt::UserRole;       // the folder an item stands for
constexpr int loaded_role = Qt::UserRole + 1; // whether a tree item's subfolders are listed

QString display_path(const QString& folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

// Folder names are told apart the way the system tells them apart.
constexpr Qt::CaseSensitivity name_case =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

bool same_folder(const QString& a, const QString& b)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(a))
               .compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), name_case) == 0;
}

// Why a folder cannot be opened, if it cannot.
std::optional<QString> folder_problem(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return text_of("[msg_folder_does_not_exist]").arg(display_path(folder));
    if (!info.isDir())
        return text_of("[msg_file_not_folder]").arg(display_path(folder));
    if (!QDir(folder).isReadable())
        return text_of("[msg_folder_cannot_be_opened]").arg(display_path(folder));
    return std::nullopt;
}

// The folder a user means by what was typed or pasted: quotes and a file:// address taken
// off, "~" for the home folder, a relative path from the opened folder. A path that does not
// exist as written is looked up without regard to case, as the game's tools write them.
QString typed_folder(QString text, const QString& current)
{
    text = text.trimmed();
    if (text.size() >= 2 &&
        (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')) &&
        text.back() == text.front())
        text = text.mid(1, text.size() - 2).trimmed();
    if (text.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString local = QUrl(text).toLocalFile();
        if (!local.isEmpty())
            text = local;
    }
    if (text == QLatin1String("~"))
        text = QDir::homePath();
    else if (text.startsWith(QLatin1String("~/")))
        text = QDir::homePath() + text.mid(1);
    if (text.isEmpty())
        return {};
    if (QDir::isRelativePath(text))
        text = QDir(current).absoluteFilePath(text);
    if (!QFileInfo::exists(text)) {
        const QString resolved = native_path(text);
        if (QFileInfo::exists(resolved))
            return resolved;
    }
    return text;
}

// The folders from the root down to `folder`, each as an absolute path.
QStringList chain_of(const QString& folder)
{
    QStringList chain;
    QDir dir(folder);
    while (true) {
        chain.prepend(dir.absolutePath());
        if (!dir.cdUp())
            break;
    }
    return chain;
}

QTreeWidgetItem* new_folder_item(const QString& name, const QString& path, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, path_role, path);
    item->setIcon(0, icon);
    // Whether it has subfolders is known once it is listed; until then it may have some.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

bool is_within(const QTreeWidgetItem* item, const QTreeWidgetItem* ancestor)
{
    for (; item; item = item->parent()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

} // namespace

GamePathDialog::GamePathDialog(Editor& editor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , editor_(editor)
{
    setObjectName(QStringLiteral("game_path"));
    setModal(false);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));

    hint_ = new QLabel(frame);
    hint_->setObjectName(QStringLiteral("hint"));
    hint_->setWordWrap(true);

    found_caption_ = new QLabel(frame);
    found_caption_->setObjectName(QStringLiteral("found_caption"));
    found_ = new QListWidget(frame);
    found_->setObjectName(QStringLiteral("found_installations"));
    found_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Long paths lose their middle, never their end: the game's folder name.
    found_->setTextElideMode(Qt::ElideMiddle);
    found_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    found_->setIconSize(QSize(16, 16));
    found_->setUniformItemSizes(true);
    found_->setFixedHeight(found_->fontMetrics().lineSpacing() * 4 + 2 * found_->frameWidth() + 8);
    found_caption_->setBuddy(found_);

    path_ = new QLineEdit(frame);
    path_->setObjectName(QStringLiteral("path"));
    path_->setClearButtonEnabled(true);
    // Folder names are completed from the disk, hidden ones too; a Steam library below
    // ~/.local/share is typed in a few keys.
    auto* folder_model = new QFileSystemModel(this);
    folder_model->setFilter(QDir::Dirs | QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot |
                            QDir::Drives);
    folder_model->setRootPath(QString());
    completer_ = new QCompleter(folder_model, this);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    path_->setCompleter(completer_);
    // The model reads a folder only when the completer first asks for it, one level per key:
    // a path pasted or typed quickly would find nothing. The folder being typed in is read at
    // once instead.
    connect(path_, &QLineEdit::textEdited, folder_model, [folder_model](const QString& text) {
        const qsizetype cut =
            std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
        if (cut < 0)
            return;
        const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(text.left(cut + 1)));
        if (QDir::isAbsolutePath(folder) && folder != folder_model->rootPath() &&
            QFileInfo(folder).isDir())
            folder_model->setRootPath(folder);
    });

    drives_ = new QComboBox(frame);
    drives_->setObjectName(QStringLiteral("Drive1"));

    // A tree, so that a folder's depth shows without blanks before its name (type-to-find
    // matches the name) and opening a folder only unfolds it where it is.
    folders_ = new QTreeWidget(frame);
    folders_->setObjectName(QStringLiteral("Dir1"));
    folders_->setHeaderHidden(true);
    folders_->setColumnCount(1);
    folders_->setUniformRowHeights(true);
    folders_->setExpandsOnDoubleClick(false);
    folders_->setSelectionMode(QAbstractItemView::SingleSelection);
    folders_->setIndentation(14);
    folders_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    folders_->header()->setStretchLastSection(false);
    folders_->setMinimumSize(233, 150);

    select_ = new QPushButton(frame);
    select_->setObjectName(QStringLiteral("command1"));
    cancel_ = new QPushButton(frame);
    cancel_->setObjectName(QStringLiteral("Command2"));
    retranslate();
    for (QPushButton* button : {select_, cancel_}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(select_, 2);
    buttons->addWidget(cancel_, 1);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(hint_);
    inner->addWidget(found_caption_);
    inner->addWidget(found_);
    inner->addWidget(path_);
    inner->addWidget(drives_);
    inner->addWidget(folders_, 1);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);

    // The focus order: Select, the found installations, the path box, the folder tree, the
    // drive list, Cancel.
    setTabOrder(select_, found_);
    setTabOrder(found_, path_);
    setTabOrder(path_, folders_);
    setTabOrder(folders_, drives_);
    setTabOrder(drives_, cancel_);

    connect(drives_, &QComboBox::currentIndexChanged, this, &GamePathDialog::drive_changed);
    // A highlighted completion is in the box already: Enter opens it as it opens a typed path.
    connect(path_, &QLineEdit::returnPressed, this, &GamePathDialog::open_typed_path);
    // A selection, not the current item: tabbing into the list makes its first entry current
    // without choosing it.
    connect(found_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = found_->selectedItems();
        if (chosen.size() == 1)
            installation_chosen(chosen.front());
    });
    // Only a double-click (or Enter) opens a folder, whatever the style does with single clicks.
    connect(folders_, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { open_folder(item->data(0, path_role).toString()); });
    // A folder's subfolders are listed when it is first unfolded; opening it lists them afresh.
    connect(folders_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!item->data(0, loaded_role).toBool())
            load_children(item);
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    });
    connect(folders_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirClosedIcon));
    });
    folders_->installEventFilter(this);
    connect(select_, &QPushButton::clicked, this, &GamePathDialog::select_clicked);
    connect(cancel_, &QPushButton::clicked, this, [this] { editor_.cancel_game_folder(); });

    fit_to_contents();
}

// A fixed frame that grows where a language's texts need more room.
void GamePathDialog::fit_to_contents()
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->ensurePolished();
        child->updateGeometry();
    }
    // Never taller or wider than the screen: the folder tree gives up the room.
    setFixedSize(fitted_to_screen(this, QSize(460, 480).expandedTo(sizeHint()))
                     .expandedTo(minimumSizeHint()));
}

bool GamePathDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == folders_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (QTreeWidgetItem* item = folders_->currentItem())
                open_folder(item->data(0, path_role).toString());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GamePathDialog::open_modeless()
{
    fill_drives();
    fill_installations();
    // The game folder, or the nearest folder above it that is still there; the home folder
    // when there is none, or when nothing of its path is left but the root.
    QString start;
    if (!editor_.game_folder().isEmpty()) {
        QString folder = QFileInfo(native_path(editor_.game_folder())).absoluteFilePath();
        while (!QFileInfo(folder).isDir()) {
            const QString up = QFileInfo(folder).absolutePath();
            if (up == folder)
                break;
            folder = up;
        }
        if (!QDir(folder).isRoot())
            start = folder;
    }
    for (const QString& candidate : {start, QDir::homePath(), QDir::rootPath()}) {
        if (!candidate.isEmpty() && !folder_problem(candidate)) {
            open_folder(candidate);
            break;
        }
    }
    fit_to_contents();
    show();
    // The whole dialog on the screen it opens on, its title bar too.
    keep_on_screen(this);
    raise();
    activateWindow();
    select_->setFocus();
    // Its subfolders in view too, now that the tree has its size.
    if (opened_)
        folders_->scrollToItem(opened_, QAbstractItemView::PositionAtCenter);
}

void GamePathDialog::retranslate()
{
    setWindowTitle(text_of("[set_game_path_window_caption]"));
    select_->setText(text_of("[set_game_path_window_button1]"));
    cancel_->setText(text_of("[set_game_path_window_button2]"));
    hint_->setText(text_of("[set_game_path_window_hint]"));
    found_caption_->setText(text_of("[set_game_path_window_found]"));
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

void GamePathDialog::fill_installations()
{
    {
        const QSignalBlocker blocker(found_);
        found_->clear();
        const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
        for (const QString& folder : find_game_installations(QDir::homePath())) {
            auto* item = new QListWidgetItem(icon, folder, found_);
            item->setData(path_role, folder);
            item->setToolTip(folder);
        }
    }
    sync_installations();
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
    if (const std::optional<QString> problem = folder_problem(folder)) {
        MessageSeam::show(this, *problem, MessageIcon::warning);
        return false;
    }
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    current_ = display_path(absolute);
    const int drive = drives_->findText(drive_of(current_));
    if (drive >= 0 && drive != drives_->currentIndex()) {
        const QSignalBlocker blocker(drives_);
        drives_->setCurrentIndex(drive);
    }
    drive_index_ = drives_->currentIndex();
    show_folder(QDir::cleanPath(QDir::fromNativeSeparators(absolute)));
    path_->setText(current_);
    sync_installations();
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

bool GamePathDialog::open_typed_path()
{
    const QString folder = typed_folder(path_->text(), current_);
    if (folder.isEmpty()) {
        path_->setText(current_);
        return false;
    }
    if (open_folder(folder))
        return true;
    // The box keeps what was typed, for the user to correct.
    path_->setFocus();
    return false;
}

void GamePathDialog::installation_chosen(QListWidgetItem* item)
{
    const QString folder = item->data(path_role).toString();
    if (!same_folder(folder, current_))
        open_folder(folder);
}

void GamePathDialog::select_clicked()
{
    // A path typed or pasted into the box is what the user sees there, so Select opens it first.
    const QString typed = path_->text().trimmed();
    if (!typed.isEmpty() && typed != current_ && !open_typed_path())
        return;
    const QPointer<QWidget> had_focus = focusWidget();
    if (editor_.select_game_folder(current_) == Editor::FolderChoice::refused && isVisible()) {
        // The message may have been the main window's; the user goes on choosing here.
        raise();
        activateWindow();
        if (had_focus && had_focus->window() == this)
            had_focus->setFocus();
        else
            select_->setFocus();
    }
}

// ---- the folder tree ----

QTreeWidgetItem* GamePathDialog::make_root(const QString& root)
{
    folders_->clear();
    opened_ = nullptr;
    auto* item =
        new_folder_item(display_path(root), root, style()->standardIcon(QStyle::SP_DriveHDIcon));
    folders_->addTopLevelItem(item);
    return item;
}

QTreeWidgetItem* GamePathDialog::child_named(QTreeWidgetItem* parent, const QString& name) const
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0).compare(name, name_case) == 0)
            return parent->child(i);
    }
    return nullptr;
}

// Lists a folder's subfolders below its item, hidden ones too. Listed again, the items of
// folders still there stay as they are, with whatever is open below them.
void GamePathDialog::load_children(QTreeWidgetItem* item)
{
    const QDir dir(item->data(0, path_role).toString());
    if (!dir.isReadable())
        return; // what was listed before stays
    const QStringList names = dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                            QDir::Name | QDir::IgnoreCase);
    const QSet<QString> present(names.begin(), names.end());
    const QIcon icon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto remove_child = [&](int index) {
        QTreeWidgetItem* child = item->child(index);
        if (opened_ && is_within(opened_, child))
            opened_ = nullptr;
        delete item->takeChild(index);
    };
    // Both lists are in the same order: walk them side by side.
    int index = 0;
    for (const QString& name : names) {
        while (index < item->childCount() && !present.contains(item->child(index)->text(0)))
            remove_child(index);
        if (index < item->childCount() && item->child(index)->text(0) == name) {
            ++index;
            continue;
        }
        item->insertChild(index++, new_folder_item(name, dir.filePath(name), icon));
    }
    while (index < item->childCount())
        remove_child(index);
    item->setData(0, loaded_role, true);
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Unfolds the tree down to a folder that exists and marks it as the opened one. Nothing that is
// already shown moves: only the folders on the way that were not listed yet are listed.
void GamePathDialog::show_folder(const QString& path)
{
    const QStringList chain = chain_of(path);
    QTreeWidgetItem* item = folders_->topLevelItem(0);
    if (!item || !same_folder(item->data(0, path_role).toString(), chain.front()))
        item = make_root(chain.front());
    for (qsizetype i = 1; i < chain.size(); ++i) {
        if (!item->data(0, loaded_role).toBool())
            load_children(item);
        const QString name = QFileInfo(chain[i]).fileName();
        QTreeWidgetItem* child = child_named(item, name);
        if (!child) {
            // Made since the folder was listed, or not listed at all (a folder that may be
            // passed through but not read).
            load_children(item);
            child = child_named(item, name);
        }
        if (!child) {
            child =
                new_folder_item(name, chain[i], style()->standardIcon(QStyle::SP_DirClosedIcon));
            item->addChild(child);
        }
        item->setExpanded(true);
        item = child;
    }
    // The opened folder's own subfolders are listed afresh: they are what the user looks for.
    load_children(item);
    item->setExpanded(true);
    mark_opened(item);
    folders_->setCurrentItem(item);
    // A folder opened where it is shown stays where it is; one reached from elsewhere (the
    // path box, a found installation) comes into the middle, with room for its subfolders.
    const QRect shown = folders_->visualItemRect(item);
    if (shown.top() < 0 || shown.bottom() > folders_->viewport()->height())
        folders_->scrollToItem(item, QAbstractItemView::PositionAtCenter);
}

void GamePathDialog::mark_opened(QTreeWidgetItem* item)
{
    if (opened_ == item)
        return;
    if (opened_) {
        QFont font = opened_->font(0);
        font.setBold(false);
        opened_->setFont(0, font);
    }
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    opened_ = item;
}

// The found installation that is the opened folder is shown chosen; none when another is open.
void GamePathDialog::sync_installations()
{
    const QSignalBlocker blocker(found_);
    found_->clearSelection();
    for (int i = 0; i < found_->count(); ++i) {
        QListWidgetItem* item = found_->item(i);
        if (same_folder(item->data(path_role).toString(), current_)) {
            found_->setCurrentItem(item);
            item->setSelected(true);
            return;
        }
    }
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
