#include "ui/main_window.h"

#include "ui/about_box.h"
#include "ui/game_path_dialog.h"
#include "ui/message_seam.h"
#include "ui/restore_dialog.h"

#include "ferrowin_version.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>

namespace ferrowin {

namespace {

// The window's client area: 9990 x 9000 twips.
constexpr QSize least_client_size{666, 600};

const QString window_caption = QStringLiteral("Ferrowin v.%1.%2.%3 by Halbrook")
                                   .arg(version::major)
                                   .arg(version::minor)
                                   .arg(version::patch);

} // namespace

MainWindow::MainWindow(EditorFolders folders, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(window_caption);
    // Every window of the program takes the application's icon.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ferrowin.svg")));
    end_hook = [] {
        QCoreApplication::quit();
    };

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->addTab(build_immunity_page(), QString::fromUtf8("Charakter - Widerstände"));
    tabs_->addTab(build_character_page(), QStringLiteral("Charakter -Bewegungen"));
    tabs_->setCurrentIndex(0);
    setCentralWidget(tabs_);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
    status_ = new QLabel(statusBar());
    status_->setObjectName(QStringLiteral("status_text"));
    statusBar()->addWidget(status_, 1);

    build_menus();
    for (QObject* child : findChildren<QObject*>()) {
        if (!child->objectName().isEmpty())
            controls_.insert(child->objectName(), child);
    }
    editor_ = std::make_unique<Editor>(std::move(folders), *this);
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::add_command(QMenu* menu, const char* name, const QString& caption,
                                 void (Editor::*command)())
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, [this, command] { (editor_.get()->*command)(); });
    return action;
}

// A check-marked item whose mark only the editor sets: the click's own toggle is undone first,
// so the handler sees the mark as it was before the click.
void MainWindow::connect_checked_item(QAction* action, std::function<void()> handler)
{
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [action, handler](bool checked) {
        action->setChecked(!checked);
        handler();
    });
}

void MainWindow::build_menus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("Datei"));
    file->setObjectName(QStringLiteral("file_data"));
    add_command(file, "load", QStringLiteral("Laden"), &Editor::load);
    add_command(file, "save", QStringLiteral("Speichern"), &Editor::save);
    add_command(file, "load_default_values", QStringLiteral("Standardwerte laden"),
                &Editor::load_default_values);
    add_command(file, "restore_backup", QString::fromUtf8("Sicherung wiederherstellen…"),
                &Editor::restore_backup);
    file->addSeparator()->setObjectName(QStringLiteral("cap1"));
    QAction* end = file->addAction(QStringLiteral("Close Program"));
    end->setObjectName(QStringLiteral("end"));
    connect(end, &QAction::triggered, this, [this] { end_program(); });

    QMenu* options = menuBar()->addMenu(QStringLiteral("Optionen"));
    options->setObjectName(QStringLiteral("options"));
    add_command(options, "set_gamepath", QString::fromUtf8("Wähle Gamepfad"),
                &Editor::choose_game_folder);
    language_menu_ = options->addMenu(QStringLiteral("Sprache"));
    language_menu_->setObjectName(QStringLiteral("language_cap"));
    set_language_items({});
    language_items_.first()->setVisible(true); // item 0 exists from the start, without a caption
    QMenu* show_as = options->addMenu(QStringLiteral("Anzeige"));
    show_as->setObjectName(QStringLiteral("showas"));
    QAction* percent = show_as->addAction(QStringLiteral("Prozent"));
    percent->setObjectName(show_as_percent);
    connect_checked_item(percent, [this] { editor_->show_as_percent(); });
    QAction* multiplier = show_as->addAction(QStringLiteral("Multiplikator"));
    multiplier->setObjectName(show_as_multiplicator);
    connect_checked_item(multiplier, [this] { editor_->show_as_multiplicator(); });

    QAction* about = menuBar()->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("about"));
    connect(about, &QAction::triggered, this, [this] {
        auto* box = new AboutBox(this);
        box->show(); // application-modal: the main window takes no input until it closes
    });
}

void MainWindow::fit_to_contents()
{
    // Size hints are only right once the widgets carry their style's fonts, and texts changed
    // since the last fit have left their layouts with stale hints.
    // A hidden window does not lay itself out again when a text changes, so the cached hints
    // of every widget are dropped here.
    ensurePolished();
    for (QWidget* child : findChildren<QWidget*>()) {
        child->ensurePolished();
        child->updateGeometry();
    }
    // A fixed window that grows where its texts need more room than the least size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    centralWidget()->setMinimumSize(least_client_size.width(),
                                    least_client_size.height() - statusBar()->sizeHint().height());
    setFixedSize(sizeHint());
}

void MainWindow::start()
{
    editor_->start_up();
    started_ = true;
    fit_to_contents();
    if (visible_) {
        show();
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

QString MainWindow::status_text() const
{
    return status_->text();
}

// ---- EditorWindow ----

void MainWindow::add_field(FieldId id, QLineEdit* edit)
{
    fields_[static_cast<size_t>(slot_of(id))] = edit;
    // Only the user's typing counts, not the texts the editor sets.
    connect(edit, &QLineEdit::textEdited, this, [this, id] { editor_->field_edited(id); });
}

QString MainWindow::field_text(FieldId id) const
{
    const QLineEdit* edit = field(id);
    return edit ? edit->text() : QString();
}

void MainWindow::set_field_text(FieldId id, const QString& text)
{
    if (QLineEdit* edit = field(id)) {
        edit->setText(text);
        edit->setCursorPosition(0);
    }
}

void MainWindow::set_field_state(FieldId id, const FieldState& state)
{
    QLineEdit* edit = field(id);
    if (!edit)
        return;
    edit->setEnabled(state.enabled);
    edit->setReadOnly(state.read_only);
    edit->setToolTip(state.tooltip);
    if (edit->property("invalid").toBool() != state.invalid ||
        edit->property("changed").toBool() != state.changed) {
        edit->setProperty("invalid", state.invalid);
        edit->setProperty("changed", state.changed);
        edit->setStyleSheet(
            state.invalid ? QStringLiteral("QLineEdit { border: 2px solid #d32f2f; }") : QString());
    }
}

QString MainWindow::label_text(int index) const
{
    const auto* label = qobject_cast<const QLabel*>(controls_.value(label_object_name(index)));
    return label ? label->text() : QString();
}

bool MainWindow::is_checked(const QString& item_name) const
{
    const auto* item = qobject_cast<const QAction*>(controls_.value(item_name));
    return item && item->isChecked();
}

void MainWindow::set_checked(const QString& item_name, bool checked)
{
    if (auto* item = qobject_cast<QAction*>(controls_.value(item_name)))
        item->setChecked(checked);
}

void MainWindow::set_control_text(const QString& window, const QString& control,
                                  const QString& text)
{
    if (window == game_path_window_name) {
        // The dialog is made when it is first shown; until then its texts wait here.
        if (dialog_)
            dialog_->set_control_text(control, text);
        else
            dialog_texts_.insert(control, text);
        return;
    }
    QObject* target = controls_.value(control);
    if (auto* label = qobject_cast<QLabel*>(target)) {
        label->setText(text);
    } else if (auto* frame = qobject_cast<QGroupBox*>(target)) {
        frame->setTitle(text);
    } else if (auto* menu = qobject_cast<QMenu*>(target)) {
        menu->setTitle(text);
    } else if (auto* action = qobject_cast<QAction*>(target)) {
        action->setText(text);
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(target)) {
        box->setPlainText(text);
    } else if (auto* page = qobject_cast<QWidget*>(target); page && tabs_->indexOf(page) >= 0) {
        tabs_->setTabText(tabs_->indexOf(page), text);
    }
}

void MainWindow::set_label_text(int index, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(controls_.value(label_object_name(index))))
        label->setText(text);
}

void MainWindow::language_applied()
{
    // During start-up the window is fitted once, when it is complete.
    if (started_)
        fit_to_contents();
}

void MainWindow::set_language_items(const QStringList& names)
{
    while (language_items_.size() > 1) {
        controls_.remove(language_items_.last()->objectName());
        delete language_items_.takeLast();
    }
    if (language_items_.isEmpty()) {
        QAction* first = language_menu_->addAction(QString());
        first->setObjectName(QStringLiteral("language_0"));
        connect_checked_item(first, [this] { editor_->apply_language(0); });
        language_items_.append(first);
    }
    // Without any language file the empty item would be all the menu holds.
    language_items_.first()->setText(names.value(0));
    language_items_.first()->setVisible(!names.isEmpty());
    for (int i = 1; i < names.size(); ++i) {
        QAction* item = language_menu_->addAction(names[i]);
        item->setObjectName(QStringLiteral("language_%1").arg(i));
        controls_.insert(item->objectName(), item);
        connect_checked_item(item, [this, i] { editor_->apply_language(i); });
        language_items_.append(item);
    }
}

void MainWindow::set_language_checked(int index, bool checked)
{
    if (index >= 0 && index < language_items_.size())
        language_items_[index]->setChecked(checked);
}

void MainWindow::set_status_text(const QString& text)
{
    status_->setText(text);
}

void MainWindow::show_message(const QString& text, MessageIcon icon)
{
    QWidget* parent = visible_ ? static_cast<QWidget*>(this) : dialog_;
    MessageSeam::show(parent, text, icon);
}

bool MainWindow::ask(const QString& text, const QString& accept, const QString& reject)
{
    QWidget* parent = visible_ ? static_cast<QWidget*>(this) : dialog_;
    return MessageSeam::ask(parent, text, accept, reject);
}

void MainWindow::set_control_tooltip(const QString& control, const QString& text)
{
    if (auto* widget = qobject_cast<QWidget*>(controls_.value(control)))
        widget->setToolTip(text);
}

bool MainWindow::is_main_visible() const
{
    return visible_;
}

void MainWindow::set_main_visible(bool visible)
{
    visible_ = visible;
    if (!visible) {
        hide();
    } else if (!isVisible()) {
        show();
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

GamePathDialog& MainWindow::dialog()
{
    if (!dialog_) {
        dialog_ = new GamePathDialog(*editor_, this);
        for (auto it = dialog_texts_.cbegin(); it != dialog_texts_.cend(); ++it)
            dialog_->set_control_text(it.key(), it.value());
        dialog_texts_.clear();
    }
    return *dialog_;
}

void MainWindow::show_backups(const std::vector<BackupEntry>& backups)
{
    auto* dialog = new RestoreDialog(*editor_, backups, this);
    dialog->show(); // application-modal: the main window waits until it closes
}

void MainWindow::show_game_folder_dialog()
{
    dialog().open_modeless();
}

void MainWindow::close_game_folder_dialog()
{
    if (dialog_)
        dialog_->hide();
}

void MainWindow::end_program()
{
    if (ending_)
        return;
    ending_ = true;
    if (dialog_)
        dialog_->hide();
    end_hook();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    end_program();
}

} // namespace ferrowin
