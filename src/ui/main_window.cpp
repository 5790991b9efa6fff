#include "ui/main_window.h"

#include "ui/about_box.h"
#include "ui/field_names.h"
#include "ui/game_path_dialog.h"
#include "ui/message_seam.h"
#include "ui/qt_texts.h"
#include "ui/restore_dialog.h"

#include "platform/program_texts.h"
#include "values/immunity_tables.h"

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
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace ferrowin {

namespace {

// How a changed field looks: bold (set as its font) in a frame of the theme's highlight colour,
// which stands out in light and dark themes alike. A changed field that is no number gets the red
// frame instead, which says more.
const QString changed_frame = QStringLiteral("QLineEdit { border: 2px solid palette(highlight); }");
const QString invalid_frame = QStringLiteral("QLineEdit { border: 2px solid #d32f2f; }");
constexpr int marked_frame_width = 2;

// The property that tells a value field's number.
constexpr const char* field_property = "ferrowin_field";

// The changed count's built-in texts.
constexpr const char* built_in_changed_text = "%1 Werte geändert";
constexpr const char* built_in_changed_text_one = "1 Wert geändert";

// The difficulty frames name the view the immunities are shown in.
const QString multiplier_mark = QString::fromUtf8(" (×)");
const QString percent_mark = QStringLiteral(" (%)");

// A label shows a language's text as it is: an "&" in it is no access key.
QString label_caption(const QString& text)
{
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The width a line edit needs around its text: its frame (the style's, or the marked frame,
// whichever is wider), its text margins and the two pixels QLineEdit keeps on either side.
int field_chrome(const QLineEdit* edit)
{
    constexpr int probe_width = 1000;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = QRect(0, 0, probe_width, edit->sizeHint().height());
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const int frame = std::max(probe_width - contents.width(), 2 * marked_frame_width);
    const QMargins margins = edit->textMargins();
    constexpr int line_edit_margin = 2;
    return frame + margins.left() + margins.right() + 2 * line_edit_margin;
}

// Whether a field shows its whole text, as wide as it is now.
bool shows_whole(const QLineEdit* edit)
{
    return edit->fontMetrics().horizontalAdvance(edit->text()) <=
           edit->maximumWidth() - field_chrome(edit);
}

// A tab page: the page's controls in a scroll area of their own, so that the menu, the tabs and
// the status bar stay in view on any screen, and each page scrolls only where it needs to.
QScrollArea* scrolled(QWidget* page, const QString& name)
{
    auto* area = new QScrollArea;
    area->setObjectName(name);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus); // the Tab key goes from field to field, not to the area
    area->setWidget(page);
    return area;
}

const QString window_caption = QStringLiteral("Ferrowin v.%1.%2.%3 by Halbrook")
                                   .arg(version::major)
                                   .arg(version::minor)
                                   .arg(version::patch);

} // namespace

MainWindow::MainWindow(EditorFolders folders, QWidget* parent)
    : QMainWindow(parent)
    , changed_text_(QString::fromUtf8(built_in_changed_text))
    , changed_text_one_(QString::fromUtf8(built_in_changed_text_one))
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(window_caption);
    // Every window of the program takes the application's icon.
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ferrowin.svg")));
    end_hook = [] {
        QCoreApplication::quit();
    };
    use_program_texts_in_qt_widgets();

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->addTab(scrolled(build_immunity_page(), QStringLiteral("SSTab1_0")),
                  QString::fromUtf8("Charakter - &Widerstände"));
    tabs_->addTab(scrolled(build_character_page(), QStringLiteral("SSTab1_1")),
                  QStringLiteral("Charakter -&Bewegungen"));
    tabs_->setCurrentIndex(0);
    setCentralWidget(tabs_);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    status_ = new QLabel(statusBar());
    status_->setObjectName(QStringLiteral("status_text"));
    status_->setTextFormat(Qt::PlainText);
    // A long path in the status text is cut at the window's edge instead of widening the window;
    // its tooltip shows it whole.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(status_, 1);
    changed_count_ = new QLabel(statusBar());
    changed_count_->setObjectName(QStringLiteral("changed_count"));
    changed_count_->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(changed_count_);

    // The scroll area of its own keeps only the cursor of a field in view; the whole field and its
    // label are what the user needs to see.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (auto* edit = qobject_cast<QLineEdit*>(now); edit && tabs_->isAncestorOf(edit))
            scroll_to_field(edit);
    });

    build_menus();
    for (QObject* child : findChildren<QObject*>()) {
        if (!child->objectName().isEmpty())
            controls_.insert(child->objectName(), child);
    }
    retranslate();
    editor_ = std::make_unique<Editor>(std::move(folders), *this);
}

namespace {

// Controls of the main window whose texts are among the program's texts rather than the
// language file's window keys.
struct ProgramCaption {
    const char* control;
    TextKey key;
};
constexpr ProgramCaption program_captions[] = {
    {"about", "[menu_about]"},
    {"Frame14", "[frame_stamina_costs]"},
    {"Text27", "[note_character_values]"},
};

} // namespace

void MainWindow::retranslate()
{
    for (const ProgramCaption& caption : program_captions)
        set_control_text(main_window_name, QLatin1String(caption.control), text_of(caption.key));
}

QString MainWindow::field_tooltip(FieldId id) const
{
    const QString help = editor_->field_help(id);
    const QString told = field(id)->toolTip();
    return told.isEmpty() ? help : help + QLatin1Char('\n') + told;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A field's tooltip is made when it is about to show: the default copy's value is read only
    // when someone asks for it.
    if (event->type() == QEvent::ToolTip) {
        const QVariant number = watched->property(field_property);
        if (const std::optional<FieldId> id =
                number.isValid() ? FieldId::numbered(number.toInt()) : std::nullopt) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), field_tooltip(*id),
                               field(*id));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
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

// The access keys ("&Datei") are part of the captions, so each language chooses its own; the
// shortcuts are the same in every language. No key closes the program: closing ends it at once
// and loses every edit.
void MainWindow::build_menus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
    file->setObjectName(QStringLiteral("file_data"));
    QAction* load = add_command(file, "load", QStringLiteral("&Laden"), &Editor::load);
    load->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    QAction* save = add_command(file, "save", QStringLiteral("&Speichern"), &Editor::save);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    add_command(file, "load_default_values", QStringLiteral("Standard&werte laden"),
                &Editor::load_default_values);
    add_command(file, "restore_backup", QString::fromUtf8("Sicherung wieder&herstellen…"),
                &Editor::restore_backup);
    file->addSeparator()->setObjectName(QStringLiteral("cap1"));
    QAction* end = file->addAction(QStringLiteral("Programm &beenden"));
    end->setObjectName(QStringLiteral("end"));
    connect(end, &QAction::triggered, this, [this] { end_program(); });

    QMenu* options = menuBar()->addMenu(QStringLiteral("&Optionen"));
    options->setObjectName(QStringLiteral("options"));
    add_command(options, "set_gamepath", QString::fromUtf8("&Wähle Gamepfad"),
                &Editor::choose_game_folder);
    language_menu_ = options->addMenu(QStringLiteral("&Sprache"));
    language_menu_->setObjectName(QStringLiteral("language_cap"));
    set_language_items({});
    language_items_.first()->setVisible(true); // item 0 exists from the start, without a caption
    QMenu* show_as = options->addMenu(QStringLiteral("&Anzeige"));
    show_as->setObjectName(QStringLiteral("showas"));
    QAction* percent = show_as->addAction(QStringLiteral("&Prozent"));
    percent->setObjectName(show_as_percent);
    connect_checked_item(percent, [this] { editor_->show_as_percent(); });
    QAction* multiplier = show_as->addAction(QStringLiteral("&Multiplikator"));
    multiplier->setObjectName(show_as_multiplicator);
    connect_checked_item(multiplier, [this] { editor_->show_as_multiplicator(); });

    QAction* about = menuBar()->addAction(QString()); // one of the program's texts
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
    size_fields();
}

// Every value field shows `shown_characters` digits whole in its bold face, whatever the font;
// the help boxes show five lines, and the note seven, enough for its text at its narrowest.
void MainWindow::size_fields()
{
    for (QLineEdit* edit : fields_) {
        if (!edit)
            continue;
        QFont bold = edit->font();
        bold.setBold(true);
        const int text =
            QFontMetrics(bold).horizontalAdvance(QString(shown_characters, QLatin1Char('0')));
        edit->setFixedWidth(text + field_chrome(edit));
    }
    for (FieldId field : all_fields)
        show_field_tooltip(field);
    const std::pair<const char*, int> boxes[] = {{"Text1", 5}, {"Text3", 5}, {"Text27", 7}};
    for (const auto& [name, lines] : boxes) {
        if (auto* box = findChild<QPlainTextEdit*>(QLatin1String(name)))
            box->setFixedHeight(lines * box->fontMetrics().lineSpacing() + 2 * box->frameWidth() +
                                2 * static_cast<int>(box->document()->documentMargin()));
    }
}

// The size the window would take to show both pages whole, without scroll bars: the tab widget
// as it would be with the pages themselves in it instead of their scroll areas.
QSize MainWindow::natural_size() const
{
    QSize areas;
    QSize pages;
    for (int i = 0; i < tabs_->count(); ++i) {
        const auto* area = static_cast<const QScrollArea*>(tabs_->widget(i));
        areas = areas.expandedTo(area->sizeHint());
        pages = pages.expandedTo(area->widget()->sizeHint());
    }
    const QSize tabs = tabs_->sizeHint() - areas + pages;
    const int width = std::max(
        {tabs.width(), menuBar()->sizeHint().width(), statusBar()->minimumSizeHint().width()});
    const int height =
        menuBar()->sizeHint().height() + tabs.height() + statusBar()->sizeHint().height();
    return {width, height};
}

// Shows the window in its natural size where the screen has room for it, else in the screen's
// available area (maximised, where a window manager does that), centred either way: the menu
// and the status bar are always on screen, and the pages scroll.
void MainWindow::show_fitted()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        show();
        focus_first_field();
        return;
    }
    const QRect available = screen->availableGeometry();
    // The window manager's frame is known only once the window was shown; until then the
    // style's title bar height stands in for it.
    QSize decoration = frameGeometry().size() - size();
    if (decoration.isEmpty() && !isVisible()) {
        const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
        decoration = QSize(2 * border,
                           style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + border);
    }
    const QSize room = (available.size() - decoration).expandedTo(QSize(1, 1));
    const QSize wanted = natural_size();
    const bool fits = wanted.width() <= room.width() && wanted.height() <= room.height();
    resize(wanted.boundedTo(room));
    const QSize outer = size() + decoration;
    move(available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                      (available.height() - outer.height()) / 2));
    if (fits)
        show();
    else
        showMaximized();
    focus_first_field();
}

// The field, with its label where the view is wide enough for both.
void MainWindow::scroll_to_field(QLineEdit* edit)
{
    constexpr int margin = 8;
    QScrollArea* area = nullptr;
    for (QWidget* parent = edit->parentWidget(); parent && !area; parent = parent->parentWidget())
        area = qobject_cast<QScrollArea*>(parent);
    if (!area)
        return;
    QWidget* page = area->widget();
    QRect shown(edit->mapTo(page, QPoint(0, 0)), edit->size());
    const std::optional<FieldId> id = FieldId::numbered(edit->property(field_property).toInt());
    if (const auto* label =
            qobject_cast<const QLabel*>(id ? controls_.value(label_object_name(*id)) : nullptr)) {
        const QRect both = shown | QRect(label->mapTo(page, QPoint(0, 0)),
                                         QSize(std::min(label->width(), label->sizeHint().width()),
                                               label->height()));
        if (both.width() + 2 * margin <= area->viewport()->width())
            shown = both;
    }
    area->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + margin,
                        shown.height() / 2 + margin);
}

// The first field the user can type into, in the Tab order of the first page.
void MainWindow::focus_first_field()
{
    for (QLineEdit* edit : fields_) {
        if (edit && edit->isEnabled() && edit->isVisibleTo(this)) {
            edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void MainWindow::start()
{
    editor_->start_up();
    started_ = true;
    fit_to_contents();
    if (visible_)
        show_fitted();
}

QString MainWindow::status_text() const
{
    return status_->text();
}

QString MainWindow::changed_count_text() const
{
    return changed_count_->text();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A new font or style changes how wide the fields must be.
    if (started_ && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        for (QLineEdit* edit : fields_) {
            if (edit && !edit->styleSheet().isEmpty())
                show_mark(edit);
        }
        fit_to_contents();
    }
}

// ---- EditorWindow ----

void MainWindow::add_field(FieldId id, QLineEdit* edit)
{
    fields_[id] = edit;
    field_tooltips_[id] = edit->toolTip();
    edit->setProperty(field_property, id.number());
    edit->installEventFilter(this);
    // Only the user's typing counts, not the texts the editor sets.
    connect(edit, &QLineEdit::textEdited, this,
            [this, id](const QString& text) { editor_->field_edited(id, text); });
    connect(edit, &QLineEdit::textChanged, this, [this, id] { show_field_tooltip(id); });
}

// The editor's tooltip, and the whole text where the field cannot show it.
void MainWindow::show_field_tooltip(FieldId id)
{
    QLineEdit* edit = field(id);
    if (!edit)
        return;
    const QString& told = field_tooltips_[id];
    if (shows_whole(edit) || told.contains(edit->text()))
        edit->setToolTip(told);
    else
        edit->setToolTip(told.isEmpty() ? edit->text() : told + QLatin1Char('\n') + edit->text());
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
    field_tooltips_[id] = state.tooltip;
    if (edit->property("invalid").toBool() != state.invalid ||
        edit->property("changed").toBool() != state.changed) {
        edit->setProperty("invalid", state.invalid);
        edit->setProperty("changed", state.changed);
        show_mark(edit);
    }
    show_field_tooltip(id);
}

// Bold in the changed frame, or the invalid one; nothing for a field as loaded.
void MainWindow::show_mark(QLineEdit* edit)
{
    const bool changed = edit->property("changed").toBool();
    const bool invalid = edit->property("invalid").toBool();
    // A style sheet keeps the font the field had when it was set, so it is set anew whenever the
    // font changes.
    edit->setStyleSheet(QString());
    // Only the weight is the field's own; size and family follow the window's font.
    QFont weight;
    if (changed)
        weight.setBold(true);
    edit->setFont(weight);
    edit->setStyleSheet(invalid ? invalid_frame : changed ? changed_frame : QString());
}

QString MainWindow::label_text(FieldId field) const
{
    const auto* label = qobject_cast<const QLabel*>(controls_.value(label_object_name(field)));
    return label ? label->text().replace(QStringLiteral("&&"), QStringLiteral("&")) : QString();
}

void MainWindow::set_view(FieldView view)
{
    for (const auto& [name, shown] : {std::pair{show_as_percent, FieldView::percent},
                                      std::pair{show_as_multiplicator, FieldView::multiplier}}) {
        if (auto* item = qobject_cast<QAction*>(controls_.value(name)))
            item->setChecked(view == shown);
    }
    show_view_marks(view);
}

// "Novice (×)" while the immunities show multipliers, "Novice (%)" while they show percent.
void MainWindow::show_view_marks(FieldView view)
{
    const QString mark = view == FieldView::percent ? percent_mark : multiplier_mark;
    for (size_t d = 0; d < difficulties.size(); ++d) {
        if (auto* frame = qobject_cast<QGroupBox*>(
                controls_.value(difficulty_frame_name(static_cast<int>(d)))))
            frame->setTitle(QLatin1String(difficulties[d].caption) + mark);
    }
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
    // The changed count's texts are patterns for the count, not captions.
    if (control == changed_count_->objectName() || control == QLatin1String("changed_count_one")) {
        (control == changed_count_->objectName() ? changed_text_ : changed_text_one_) = text;
        show_changed_count();
        return;
    }
    QObject* target = controls_.value(control);
    if (target && !built_in_texts_.contains(control))
        built_in_texts_.insert(control, built_in_text_of(target));
    if (auto* label = qobject_cast<QLabel*>(target)) {
        label->setText(label->buddy() ? label_caption(text) : text);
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
    const std::optional<FieldId> field = FieldId::numbered(index);
    if (!field)
        return;
    const QString name = label_object_name(*field);
    if (auto* label = qobject_cast<QLabel*>(controls_.value(name))) {
        if (!built_in_texts_.contains(name))
            built_in_texts_.insert(name, built_in_text_of(label));
        label->setText(label_caption(text));
    }
}

// What gives a control back the text it has now.
std::function<void()> MainWindow::built_in_text_of(QObject* target) const
{
    if (auto* label = qobject_cast<QLabel*>(target))
        return [label, text = label->text()] {
            label->setText(text);
        };
    if (auto* frame = qobject_cast<QGroupBox*>(target))
        return [frame, text = frame->title()] {
            frame->setTitle(text);
        };
    if (auto* menu = qobject_cast<QMenu*>(target))
        return [menu, text = menu->title()] {
            menu->setTitle(text);
        };
    if (auto* action = qobject_cast<QAction*>(target))
        return [action, text = action->text()] {
            action->setText(text);
        };
    if (auto* box = qobject_cast<QPlainTextEdit*>(target))
        return [box, text = box->toPlainText()] {
            box->setPlainText(text);
        };
    if (auto* page = qobject_cast<QWidget*>(target); page && tabs_->indexOf(page) >= 0)
        return [tabs = tabs_, page, text = tabs_->tabText(tabs_->indexOf(page))] {
            tabs->setTabText(tabs->indexOf(page), text);
        };
    return [] {
    };
}

void MainWindow::language_reset()
{
    for (const std::function<void()>& restore : std::as_const(built_in_texts_))
        restore();
    changed_text_ = QString::fromUtf8(built_in_changed_text);
    changed_text_one_ = QString::fromUtf8(built_in_changed_text_one);
    dialog_texts_.clear();
    if (dialog_)
        dialog_->reset_texts();
}

void MainWindow::language_applied()
{
    retranslate();
    show_changed_count();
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
    // Each language gets an access key of its own; an "&" in a file's name is no access key.
    QString taken;
    QStringList captions;
    for (const QString& name : names)
        captions << with_access_key(label_caption(name), taken);
    // Without any language file the empty item would be all the menu holds.
    language_items_.first()->setText(captions.value(0));
    language_items_.first()->setVisible(!names.isEmpty());
    for (int i = 1; i < names.size(); ++i) {
        QAction* item = language_menu_->addAction(captions[i]);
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
    status_->setToolTip(text);
}

void MainWindow::set_changed_count(int count)
{
    changed_ = count;
    show_changed_count();
}

void MainWindow::show_changed_count()
{
    const QString& pattern = changed_ == 1 ? changed_text_one_ : changed_text_;
    changed_count_->setText(changed_ == 0                            ? QString()
                            : pattern.contains(QStringLiteral("%1")) ? pattern.arg(changed_)
                                                                     : pattern);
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

void MainWindow::set_difficulty_tooltip(int difficulty, const QString& text)
{
    if (auto* frame = qobject_cast<QWidget*>(controls_.value(difficulty_frame_name(difficulty))))
        frame->setToolTip(text);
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
        show_fitted();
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
