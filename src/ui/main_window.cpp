#include "ui/main_window.h"

#include "ui/about_box.h"
#include "ui/access_keys.h"
#include "ui/field_names.h"
#include "ui/game_path_dialog.h"
#include "ui/message_seam.h"
#include "ui/qt_texts.h"
#include "ui/restore_dialog.h"
#include "ui/values_file_dialog.h"
#include "ui/window_fit.h"

#include "platform/program_texts.h"
#include "values/immunity_tables.h"

#include "ferrowin_version.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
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

// How a changed field looks: bold text on a background tinted with the theme's highlight colour,
// which stands out in light and dark themes alike; a changed field that is no number is tinted
// red instead, which says more. A value outside its usual range is tinted amber, changed or not,
// and the carry limit the two game files disagree on green while nobody has changed it. The
// field's frame stays the theme's own, so that the focus frame looks as it does everywhere else
// and is never mistaken for the mark, and a marked field is as large as any other.
constexpr int changed_tint_percent = 30;
constexpr int invalid_tint_percent = 35;
const QColor invalid_tint(0xd3, 0x2f, 0x2f);
constexpr int unusual_tint_percent = 40;
const QColor unusual_tint(0xf5, 0x9e, 0x0b);
constexpr int disagreeing_tint_percent = 30;
const QColor disagreeing_tint(0x2e, 0x7d, 0x32);

// The marks a field can carry, as properties of its control, in the order they take the
// background: the first that holds tints it.
constexpr const char* marks[] = {"invalid", "unusual", "changed", "disagreeing"};

QColor tinted(const QColor& base, const QColor& tint, int percent)
{
    const auto mix = [percent](int from, int to) {
        return from + (to - from) * percent / 100;
    };
    return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()),
                  mix(base.blue(), tint.blue()));
}

// The property that tells a value field's number.
constexpr const char* field_property = "ferrowin_field";

// The difficulty frames name the view the immunities are shown in.
const QString multiplier_mark = QString::fromUtf8(" (×)");
const QString percent_mark = QStringLiteral(" (%)");

// A label shows a language's text as it is: an "&" in it is no access key.
QString label_caption(const QString& text)
{
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The width a line edit needs around its text: the style's frame, its text margins and the two
// pixels QLineEdit keeps on either side.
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
    const int frame = probe_width - contents.width();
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

// The status text, cut with "…" where the status bar has no room for it beside the count of
// changed values; its tooltip shows it whole.
class StatusText : public QLabel {
public:
    using QLabel::QLabel;

    void set_whole_text(const QString& text)
    {
        whole_ = text;
        setToolTip(text);
        fit();
    }
    const QString& whole_text() const { return whole_; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    void fit()
    {
        const int room = contentsRect().width() - 2 * margin();
        const QString shown =
            room > 0 ? fontMetrics().elidedText(whole_, Qt::ElideMiddle, room) : whole_;
        if (shown != text())
            setText(shown);
    }

    QString whole_;
};

MainWindow::MainWindow(EditorFolders folders, QWidget* parent)
    : QMainWindow(parent)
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
    tabs_->addTab(scrolled(build_immunity_page(), QStringLiteral("SSTab1_0")), QString());
    tabs_->addTab(scrolled(build_character_page(), QStringLiteral("SSTab1_1")), QString());
    tabs_->setCurrentIndex(0);
    setCentralWidget(tabs_);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    status_ = new StatusText(statusBar());
    status_->setObjectName(QStringLiteral("status_text"));
    status_->setTextFormat(Qt::PlainText);
    // A long status text is cut with "…" where the window has no room for it, instead of widening
    // the window; its tooltip shows it whole.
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

// Every caption of the window, from the program text table.
void MainWindow::retranslate()
{
    file_menu_->setTitle(text_of("[menu_file]"));
    load_->setText(text_of("[menu_file_load]"));
    save_->setText(text_of("[menu_file_save]"));
    load_default_values_->setText(text_of("[menu_file_default]"));
    restore_backup_->setText(text_of("[menu_file_restore_backup]"));
    export_values_->setText(text_of("[menu_file_export_values]"));
    import_values_->setText(text_of("[menu_file_import_values]"));
    end_->setText(text_of("[menu_file_end]"));
    options_menu_->setTitle(text_of("[menu_options]"));
    set_gamepath_->setText(text_of("[menu_options_gamepath]"));
    recent_menu_->setTitle(text_of("[menu_options_recent]"));
    language_menu_->setTitle(text_of("[menu_options_language]"));
    show_as_menu_->setTitle(text_of("[menu_options_display_as]"));
    show_as_percent_->setText(text_of("[menu_options_display_as_percent]"));
    show_as_multiplicator_->setText(text_of("[menu_options_display_as_multiplicator]"));
    about_->setText(text_of("[menu_about]"));
    tabs_->setTabText(0, text_of("[tab_name1]"));
    tabs_->setTabText(1, text_of("[tab_name2]"));
    immunity_help_.frame->setTitle(text_of("[frame_name1]"));
    immunity_help_.text->setPlainText(text_of("[how_to_use_immunities]"));
    character_help_.frame->setTitle(text_of("[frame_name2]"));
    character_help_.text->setPlainText(text_of("[how_to_use_movements]"));
    modifier_frame_->setTitle(text_of("[frame_name3]"));
    stamina_frame_->setTitle(text_of("[frame_stamina_costs]"));
    note_->setPlainText(text_of("[note_character_values]"));
    for (FieldId field : all_fields)
        labels_[field]->setText(label_caption(text_of(label_key(field))));
    show_changed_count();

    if (dialog_)
        dialog_->retranslate();
    for (RestoreDialog* restore : findChildren<RestoreDialog*>())
        restore->retranslate();
    for (AboutBox* about : findChildren<AboutBox*>())
        about->retranslate();
    // During start-up the window is fitted once, when it is complete.
    if (started_) {
        fit_to_contents();
        grow_to_contents();
    }
}

QString MainWindow::field_tooltip(FieldId id) const
{
    const QString help = editor_->field_help(id);
    const QString told = field(id)->toolTip();
    return told.isEmpty() ? help : help + QLatin1Char('\n') + told;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        types_unused_access_key(*static_cast<QKeyEvent*>(event)))
        return true;
    // The keyboard brings the focus to a field with its whole value selected, so that the first
    // key typed replaces it: Tab and Backtab as Qt does anyway, a tab switch (by its access key
    // too) and the program's own moves as well. A click places the cursor; a field that gets the
    // focus back from a menu or another window keeps its cursor where the user left it.
    if (event->type() == QEvent::FocusIn) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            if (edit && edit->property(field_property).isValid())
                edit->selectAll();
            break;
        default:
            break;
        }
    }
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

QAction* MainWindow::add_command(QMenu* menu, const char* name, void (Editor::*command)())
{
    QAction* action = menu->addAction(QString());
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
// shortcuts are the same in every language: Save the system's own key for it, Load F5 and Ctrl+R,
// and Close Program Ctrl+Q on every system (the editor asks before unsaved values would be lost).
// The captions come with retranslate().
void MainWindow::build_menus()
{
    file_menu_ = menuBar()->addMenu(QString());
    file_menu_->setObjectName(QStringLiteral("file_data"));
    load_ = add_command(file_menu_, "load", &Editor::load);
    load_->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    save_ = add_command(file_menu_, "save", &Editor::save);
    save_->setShortcut(QKeySequence::Save);
    load_default_values_ =
        add_command(file_menu_, "load_default_values", &Editor::load_default_values);
    restore_backup_ = add_command(file_menu_, "restore_backup", &Editor::restore_backup);
    export_values_ = file_menu_->addAction(QString());
    export_values_->setObjectName(QStringLiteral("export_values"));
    connect(export_values_, &QAction::triggered, this,
            [this] { export_values_from_window(this, *editor_); });
    import_values_ = file_menu_->addAction(QString());
    import_values_->setObjectName(QStringLiteral("import_values"));
    connect(import_values_, &QAction::triggered, this,
            [this] { import_values_into_window(this, *editor_); });
    file_menu_->addSeparator()->setObjectName(QStringLiteral("cap1"));
    end_ = file_menu_->addAction(QString());
    end_->setObjectName(QStringLiteral("end"));
    end_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(end_, &QAction::triggered, this, [this] { close_program(); });

    options_menu_ = menuBar()->addMenu(QString());
    options_menu_->setObjectName(QStringLiteral("options"));
    set_gamepath_ = add_command(options_menu_, "set_gamepath", &Editor::choose_game_folder);
    recent_menu_ = options_menu_->addMenu(QString());
    recent_menu_->setObjectName(QStringLiteral("recent_folders"));
    set_recent_folders({});
    language_menu_ = options_menu_->addMenu(QString());
    language_menu_->setObjectName(QStringLiteral("language_cap"));
    set_language_items({});
    language_items_.first()->setVisible(true); // item 0 exists from the start, without a caption
    show_as_menu_ = options_menu_->addMenu(QString());
    show_as_menu_->setObjectName(QStringLiteral("showas"));
    show_as_percent_ = show_as_menu_->addAction(QString());
    show_as_percent_->setObjectName(show_as_percent);
    connect_checked_item(show_as_percent_, [this] { editor_->show_as_percent(); });
    show_as_multiplicator_ = show_as_menu_->addAction(QString());
    show_as_multiplicator_->setObjectName(show_as_multiplicator);
    connect_checked_item(show_as_multiplicator_, [this] { editor_->show_as_multiplicator(); });

    about_ = menuBar()->addAction(QString());
    about_->setObjectName(QStringLiteral("about"));
    connect(about_, &QAction::triggered, this, [this] {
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

// Every value field shows a value of `shown_characters` characters whole in its bold face,
// whatever the font: a sign, a decimal point and digits, as in "-0.000000025"; the help boxes
// show five lines, and the note seven, enough for its text at its narrowest.
void MainWindow::size_fields()
{
    const QString widest = QStringLiteral("-0.") + QString(shown_characters - 3, QLatin1Char('0'));
    for (QLineEdit* edit : fields_) {
        if (!edit)
            continue;
        QFont bold = edit->font();
        bold.setBold(true);
        edit->setFixedWidth(QFontMetrics(bold).horizontalAdvance(widest) + field_chrome(edit));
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

// After the texts changed (another language), a shown window grows as far as its screen allows
// to show them whole; it never shrinks below the size the user gave it.
void MainWindow::grow_to_contents()
{
    if (!isVisible() || isMaximized() || isFullScreen())
        return;
    const QSize wanted = fitted_to_screen(this, natural_size()).expandedTo(size());
    if (wanted == size())
        return;
    resize(wanted);
    keep_on_screen(this);
}

// Shows the window in its natural size where the screen has room for it, else in the screen's
// available area (maximised, where a window manager does that), centred either way: the menu
// and the status bar are always on screen, and the pages scroll.
void MainWindow::show_fitted()
{
    const QSize wanted = natural_size();
    const QSize fitted = fitted_to_screen(this, wanted);
    resize(fitted);
    centre_on_screen(this);
    if (fitted == wanted)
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
    if (const QLabel* label = id ? labels_[*id] : nullptr) {
        const QRect both = shown | QRect(label->mapTo(page, QPoint(0, 0)),
                                         QSize(std::min(label->width(), label->sizeHint().width()),
                                               label->height()));
        if (both.width() + 2 * margin <= area->viewport()->width())
            shown = both;
    }
    area->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + margin,
                        shown.height() / 2 + margin);
}

// The first field the user can type into, in the Tab order of the first page, its value selected:
// the window is not active yet, and the focus it gets once it is comes for another reason.
void MainWindow::focus_first_field()
{
    for (QLineEdit* edit : fields_) {
        if (edit && edit->isEnabled() && edit->isVisibleTo(this)) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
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
    return status_->whole_text();
}

QString MainWindow::shown_status_text() const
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
    // A new palette changes the tint of the marks; a new font or style how wide the fields must
    // be.
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::StyleChange) {
        for (QLineEdit* edit : fields_) {
            if (edit && std::any_of(std::begin(marks), std::end(marks), [edit](const char* mark) {
                    return edit->property(mark).toBool();
                }))
                show_mark(edit);
        }
    }
    if (started_ && (type == QEvent::FontChange || type == QEvent::StyleChange))
        fit_to_contents();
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

// A field shows the start of a new value; the field with the focus has it selected, so that the
// first key typed replaces it. A value as it was stays as the user left it.
void MainWindow::set_field_text(FieldId id, const QString& text)
{
    QLineEdit* edit = field(id);
    if (!edit || edit->text() == text)
        return;
    edit->setText(text);
    edit->setCursorPosition(0);
    if (edit->hasFocus())
        edit->selectAll();
}

void MainWindow::set_field_state(FieldId id, const FieldState& state)
{
    QLineEdit* edit = field(id);
    if (!edit)
        return;
    edit->setEnabled(state.enabled);
    edit->setReadOnly(state.read_only);
    field_tooltips_[id] = state.tooltip;
    const bool shown[] = {state.invalid, state.unusual, state.changed, state.disagreeing};
    bool differs = false;
    for (std::size_t i = 0; i < std::size(marks); ++i) {
        differs = differs || edit->property(marks[i]).toBool() != shown[i];
        edit->setProperty(marks[i], shown[i]);
    }
    if (differs)
        show_mark(edit);
    show_field_tooltip(id);
}

// Bold when changed, on the tint of its first mark; nothing for a field as loaded.
void MainWindow::show_mark(QLineEdit* edit)
{
    const std::pair<QColor, int> tints[] = {
        {invalid_tint, invalid_tint_percent},
        {unusual_tint, unusual_tint_percent},
        {palette().color(QPalette::Highlight), changed_tint_percent},
        {disagreeing_tint, disagreeing_tint_percent},
    };
    static_assert(std::size(tints) == std::size(marks));
    // Only the weight and the background are the field's own; everything else follows the
    // window's font and palette.
    QFont weight;
    if (edit->property("changed").toBool())
        weight.setBold(true);
    edit->setFont(weight);
    QPalette background;
    for (std::size_t i = 0; i < std::size(marks); ++i) {
        if (edit->property(marks[i]).toBool()) {
            const auto& [tint, percent] = tints[i];
            background.setColor(QPalette::Base,
                                tinted(palette().color(QPalette::Base), tint, percent));
            break;
        }
    }
    edit->setPalette(background);
}

QString MainWindow::label_text(FieldId field) const
{
    const QLabel* label = labels_[field];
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
    status_->set_whole_text(text);
}

// The fields in the order the Tab key visits them, from the first page's first field on.
void MainWindow::focus_first_of(const std::vector<FieldId>& wanted)
{
    QWidget* start = fields_[all_fields.front()];
    for (QWidget* widget = start;;) {
        const QVariant number = widget->property(field_property);
        const std::optional<FieldId> id =
            number.isValid() ? FieldId::numbered(number.toInt()) : std::nullopt;
        if (id && std::find(wanted.begin(), wanted.end(), *id) != wanted.end()) {
            auto* edit = static_cast<QLineEdit*>(widget);
            for (int page = 0; page < tabs_->count(); ++page) {
                if (tabs_->widget(page)->isAncestorOf(edit))
                    tabs_->setCurrentIndex(page);
            }
            edit->setFocus(Qt::TabFocusReason);
            edit->selectAll();
            return;
        }
        widget = widget->nextInFocusChain();
        if (widget == start)
            return;
    }
}

void MainWindow::set_changed_count(int count)
{
    changed_ = count;
    show_changed_count();
}

void MainWindow::show_changed_count()
{
    const QString& pattern = changed_ == 1 ? text_of("[statusbar_value_changed]")
                                           : text_of("[statusbar_values_changed]");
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

SaveAnswer MainWindow::ask_save(const QString& text, const std::array<QString, 3>& captions)
{
    QWidget* parent = visible_ ? static_cast<QWidget*>(this) : dialog_;
    return MessageSeam::ask_save(parent, text, captions);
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
    if (!dialog_)
        dialog_ = new GamePathDialog(*editor_, this);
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

// "&1 C:\Games\Zone", a folder per item; an "&" in a folder's name is no access key.
void MainWindow::set_recent_folders(const QStringList& folders)
{
    for (QAction* item : recent_menu_->actions()) {
        controls_.remove(item->objectName());
        delete item;
    }
    for (int i = 0; i < folders.size(); ++i) {
        QAction* item = recent_menu_->addAction(
            QStringLiteral("&%1 %2").arg(QString::number(i + 1), label_caption(folders[i])));
        item->setObjectName(QStringLiteral("recent_folder_%1").arg(i));
        controls_.insert(item->objectName(), item);
        connect(item, &QAction::triggered, this, [this, i] { editor_->open_recent_folder(i); });
    }
    recent_menu_->menuAction()->setEnabled(!folders.isEmpty());
}

void MainWindow::close_program()
{
    if (editor_->may_close())
        end_program();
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

// The close box, or the system's own way of closing a window. Once the program is ending, its
// windows close without a question.
void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!ending_ && !editor_->may_close()) {
        event->ignore();
        return;
    }
    event->accept();
    end_program();
}

} // namespace ferrowin
