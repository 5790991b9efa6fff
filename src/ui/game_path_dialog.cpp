#include "ui/game_path_dialog.h"

#include "core/editor.h"
#include "platform/paths.h"
#include "platform/program_texts.h"
#include "platform/steam_libraries.h"
#include "ui/access_keys.h"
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
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace ferrowin {

namespace {

constexpr int path_role = Qt::UserRole; // the folder a found installation stands for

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

// The path as wide as `room`: whole where it fits, else with the middle of its longest folder
// names left out ("…"), one character at a time, so that no separator is lost.
QString path_within(const QString& path, const QFontMetrics& metrics, int room)
{
    const QChar ellipsis(0x2026);
    struct Part {
        QString name;
        qsizetype kept; // characters of the name that are shown
    };
    std::vector<Part> parts;
    std::vector<QChar> separators;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == QLatin1Char('/') || path[i] == QLatin1Char('\\')) {
            parts.push_back({path.mid(start, i - start), i - start});
            if (i < path.size())
                separators.push_back(path[i]);
            start = i + 1;
        }
    }
    const auto shown = [&] {
        QString text;
        for (size_t p = 0; p < parts.size(); ++p) {
            const Part& part = parts[p];
            if (part.kept == part.name.size())
                text += part.name;
            else
                text += part.name.left(part.kept - part.kept / 2) + ellipsis +
                        part.name.right(part.kept / 2);
            if (p < separators.size())
                text += separators[p];
        }
        return text;
    };
    QString text = shown();
    while (metrics.horizontalAdvance(text) > room) {
        // The name that shows most loses one more character, two of them stay; the last name,
        // the game's own folder, only once no other can lose more.
        Part* longest = nullptr;
        for (Part& part : parts) {
            if (&part != &parts.back() && part.kept > 2 && (!longest || part.kept > longest->kept))
                longest = &part;
        }
        if (!longest && parts.back().kept > 2)
            longest = &parts.back();
        if (!longest)
            break;
        --longest->kept;
        text = shown();
    }
    return text;
}

// Draws a frame around an item view's current item while the view has the focus, whatever the
// style does with focus rectangles: a list tabbed into shows where its focus is before anything
// in it is chosen.
class FocusFrameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!(option.state & QStyle::State_HasFocus))
            return;
        painter->save();
        painter->setPen(QPen(option.palette.color(option.state & QStyle::State_Selected
                                                      ? QPalette::HighlightedText
                                                      : QPalette::Highlight),
                             2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

// The highlighted item looks the same whether the view has the focus or not: it is the folder
// that Select takes.
void keep_highlight(QAbstractItemView* view)
{
    QPalette palette = view->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    view->setPalette(palette);
    view->setItemDelegate(new FocusFrameDelegate(view));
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
    // A path is shown whole; where it is wider than the list, its longest folder names lose
    // their middle (show_installation_texts), never a separator.
    found_->setTextElideMode(Qt::ElideNone);
    found_->installEventFilter(this);
    found_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    found_->setIconSize(QSize(16, 16));
    found_->setUniformItemSizes(true);
    found_->setFixedHeight(found_->fontMetrics().lineSpacing() * 4 + 2 * found_->frameWidth() + 8);
    keep_highlight(found_);
    found_caption_->setBuddy(found_);

    // The folders of the disk, hidden ones too, for the tree and for the path box's completions.
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::Dirs | QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot |
                      QDir::Drives);
    model_->setRootPath(QString());

    path_ = new QLineEdit(frame);
    path_->setObjectName(QStringLiteral("path"));
    path_->setClearButtonEnabled(true);
    // A Steam library below ~/.local/share is typed in a few keys.
    completer_ = new QCompleter(model_, this);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    path_->setCompleter(completer_);
    // The model reads a folder only when the completer first asks for it, one level per key:
    // a path pasted or typed quickly would find nothing. The folder being typed in is read at
    // once instead.
    connect(path_, &QLineEdit::textEdited, model_, [model = model_](const QString& text) {
        const qsizetype cut =
            std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
        if (cut < 0)
            return;
        const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(text.left(cut + 1)));
        if (QDir::isAbsolutePath(folder) && folder != model->rootPath() &&
            QFileInfo(folder).isDir())
            model->setRootPath(folder);
    });
    path_->installEventFilter(this);

    drives_ = new QComboBox(frame);
    drives_->setObjectName(QStringLiteral("Drive1"));

    // A tree, so that a folder's depth shows without blanks before its name (type-to-find
    // matches the name) and unfolding a folder only opens it where it is.
    folders_ = new QTreeView(frame);
    folders_->setObjectName(QStringLiteral("Dir1"));
    folders_->setModel(model_);
    for (int column = 1; column < model_->columnCount(); ++column)
        folders_->hideColumn(column);
    folders_->setHeaderHidden(true);
    folders_->setUniformRowHeights(true);
    folders_->setSelectionMode(QAbstractItemView::SingleSelection);
    folders_->setSortingEnabled(true);
    folders_->sortByColumn(0, Qt::AscendingOrder);
    folders_->setIndentation(14);
    folders_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    folders_->header()->setStretchLastSection(false);
    folders_->setMinimumSize(233, 150);
    keep_highlight(folders_);
    folders_->installEventFilter(this);

    select_ = new QPushButton(frame);
    select_->setObjectName(QStringLiteral("command1"));
    cancel_ = new QPushButton(frame);
    cancel_->setObjectName(QStringLiteral("Command2"));
    retranslate();
    // Enter presses Select wherever the focus is, but on Cancel and in the path box.
    select_->setDefault(true);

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

    // The focus goes from top to bottom as the controls stand: the found installations, the path
    // box, the drive list, the folder tree, Select, Cancel.
    setTabOrder(found_, path_);
    setTabOrder(path_, drives_);
    setTabOrder(drives_, folders_);
    setTabOrder(folders_, select_);
    setTabOrder(select_, cancel_);

    connect(drives_, &QComboBox::currentIndexChanged, this, &GamePathDialog::drive_changed);
    // A completion chosen in its list is in the box: Enter opens it as it opens a typed path.
    connect(path_, &QLineEdit::returnPressed, this, &GamePathDialog::open_typed_path);
    // A selection, not the current item: tabbing into the list makes its first entry current
    // without choosing it.
    connect(found_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = found_->selectedItems();
        if (chosen.size() == 1)
            installation_chosen(chosen.front());
    });
    connect(folders_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &GamePathDialog::folder_highlighted);
    // The folders around one opened from elsewhere are read in the background and push it down
    // as they come: it is brought back into view until the user moves in the tree.
    connect(model_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
        const QModelIndex current = folders_->currentIndex();
        if (!keep_in_view_ || !current.isValid())
            return;
        const QString path = model_->filePath(current);
        if (path != loaded &&
            !path.startsWith(loaded.endsWith(QLatin1Char('/')) ? loaded
                                                               : loaded + QLatin1Char('/')))
            return;
        bring_into_view(current);
    });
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
    if (watched == path_ && event->type() == QEvent::KeyPress &&
        types_unused_access_key(*static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == path_ && event->type() == QEvent::KeyPress) {
        // Enter in the path box opens what was typed; once the box shows the folder the tree
        // highlights, Enter takes it, as Select does.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (path_->text() == current_ && !current_.isEmpty())
                select_clicked();
            else
                open_typed_path();
            return true;
        }
    }
    if (watched == found_ && event->type() == QEvent::Resize)
        show_installation_texts();
    if (watched == folders_ && event->type() == QEvent::FocusIn &&
        folders_->currentIndex().isValid()) {
        // The folder the focus is on is in view, however the tree was scrolled since.
        folders_->scrollTo(folders_->currentIndex());
    }
    return QDialog::eventFilter(watched, event);
}

void GamePathDialog::open_modeless()
{
    fill_drives();
    fill_installations();
    // The game folder, or the nearest folder above it that is still there; at the first start
    // the one installation found; the home folder when there is none, or when nothing of the game
    // folder's path is left but the root.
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
    } else if (found_->count() == 1) {
        start = found_->item(0)->data(path_role).toString();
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
    // Whatever the user types goes into the path box, never to a button or the main window.
    path_->setFocus(Qt::OtherFocusReason);
    path_->selectAll();
    show_installation_texts();
    // Its subfolders in view too, now that the tree has its size.
    if (folders_->currentIndex().isValid())
        folders_->scrollTo(folders_->currentIndex(), QAbstractItemView::PositionAtCenter);
}

void GamePathDialog::retranslate()
{
    setWindowTitle(text_of("[set_game_path_window_caption]"));
    select_->setText(text_of("[set_game_path_window_button1]"));
    cancel_->setText(text_of("[set_game_path_window_button2]"));
    hint_->setText(with_shown_executable(text_of("[set_game_path_window_hint]")));
    // Without installations, one line says so in the list's place.
    found_caption_->setText(found_->count() > 0 ? text_of("[set_game_path_window_found]")
                                                : text_of("[set_game_path_window_none_found]"));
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
    found_->setVisible(found_->count() > 0);
    found_caption_->setBuddy(found_->count() > 0 ? found_ : nullptr);
    // As wide as the longest path, as far as the screen allows.
    int widest = 0;
    for (int i = 0; i < found_->count(); ++i)
        widest = std::max(widest, found_->fontMetrics().horizontalAdvance(found_->item(i)->text()));
    const int chrome = found_->iconSize().width() + 4 * found_->frameWidth() + 24 +
                       found_->verticalScrollBar()->sizeHint().width();
    // The dialog's frames and margins around the list take some of the screen's width.
    constexpr int around_list = 60;
    const int screen = fitted_to_screen(this, QSize(QWIDGETSIZE_MAX, 1)).width() - around_list;
    found_->setMinimumWidth(std::min(widest + chrome, screen));
    retranslate();
    sync_installations();
}

// Each found installation's path as wide as the list shows it: whole, or with its longest folder
// names cut in their middle ("Steam…Library"), so that every separator and the game's own
// folder name stay; the tooltip shows it whole.
void GamePathDialog::show_installation_texts()
{
    const int room = found_->viewport()->width() - found_->iconSize().width() - 12;
    for (int i = 0; i < found_->count(); ++i) {
        QListWidgetItem* item = found_->item(i);
        item->setText(path_within(item->data(path_role).toString(), found_->fontMetrics(), room));
    }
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
    const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    take_folder(absolute);
    show_in_tree(absolute);
    return true;
}

// The folder the dialog shows, in the path box, the drive list and the found installations.
void GamePathDialog::take_folder(const QString& absolute)
{
    current_ = display_path(absolute);
    const int drive = drives_->findText(drive_of(current_));
    if (drive >= 0 && drive != drives_->currentIndex()) {
        const QSignalBlocker blocker(drives_);
        drives_->setCurrentIndex(drive);
    }
    drive_index_ = drives_->currentIndex();
    // A box whose whole text was selected stays so, for the first key typed to replace it: the
    // tree may take its folder only after the dialog has opened with the focus there.
    const bool whole = path_->hasSelectedText() && path_->selectedText() == path_->text();
    path_->setText(current_);
    if (whole)
        path_->selectAll();
    sync_installations();
}

// The user moved the tree's highlight: that folder is the one the dialog shows.
void GamePathDialog::folder_highlighted(const QModelIndex& index)
{
    if (showing_ || !index.isValid())
        return;
    keep_in_view_ = false;
    take_folder(QDir::cleanPath(model_->filePath(index)));
}

// Unfolds the tree down to a folder and highlights it, unfolded too: its subfolders are what the
// user looks for. Nothing that is already shown moves; a folder out of view comes into the
// middle.
void GamePathDialog::show_in_tree(const QString& absolute)
{
    const QModelIndex index = model_->index(absolute);
    if (!index.isValid())
        return;
    showing_ = true;
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        folders_->expand(above);
    folders_->expand(index);
    folders_->setCurrentIndex(index);
    showing_ = false;
    keep_in_view_ = true;
    bring_into_view(index);
}

// A folder out of view comes into the middle of the tree; one in view stays where it is.
void GamePathDialog::bring_into_view(const QModelIndex& index)
{
    const QRect shown = folders_->visualRect(index);
    if (shown.isEmpty() || shown.top() < 0 || shown.bottom() > folders_->viewport()->height())
        folders_->scrollTo(index, QAbstractItemView::PositionAtCenter);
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

// The found installation that is the dialog's folder is shown chosen; none when another is.
void GamePathDialog::sync_installations()
{
    const QSignalBlocker blocker(found_);
    found_->clearSelection();
    for (int i = 0; i < found_->count(); ++i) {
        QListWidgetItem* item = found_->item(i);
        if (same_folder(item->data(path_role).toString(), current_)) {
            found_->setCurrentItem(item);
            item->setSelected(true);
            found_->scrollToItem(item);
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
