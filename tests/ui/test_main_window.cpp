// The windows as a user meets them: the controls by their names, the menus, the game folder
// dialog and the about box, driven through the real widgets.

#include "editor_setup.h"
#include "platform/program_texts.h"
#include "settings/language_files.h"
#include "support/test_files.h"
#include "ui/about_box.h"
#include "ui/game_path_dialog.h"
#include "ui/main_window.h"
#include "ui/message_seam.h"
#include "ui_program.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolTip>
#include <QTreeView>

#include <memory>

using namespace ferrowin;
using namespace ferrowin::test;

// Registers SaveAnswer with Qt's meta-type system so a QTest data column can hold it and QFETCH
// can read it back out of the QVariant; the close and restore tests take their answers this way.
Q_DECLARE_METATYPE(ferrowin::SaveAnswer)

namespace {

using Program = UiProgram;

// Nothing is cut off: on both pages every label gets the room its text needs.
void verify_labels_fit(const Program& p)
{
    // Assumes SSTab1 has exactly the two pages that the loop walks, 0 and 1.
    auto* tabs = p.control<QTabWidget>("SSTab1");
    for (int page = 0; page < 2; ++page) {
        tabs->setCurrentIndex(page);
        // Flushes the layout requests queued when the page was shown, so the labels have their
        // final widths. Without it, a page that was never on screen could still carry stale sizes
        // when the check runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // A label fails if its width is below what its text asks for, and the failure message
        // prints the text. A failed QVERIFY returns only from this helper, but QTest still records
        // the failure for the calling test.
        for (QLabel* label : tabs->widget(page)->findChildren<QLabel*>())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }
    // Puts the first page back so that checks after this call find the window as start() left it.
    tabs->setCurrentIndex(0);
}

// The text a control of the window or of its folder dialog shows: a label's, a frame's title, a
// menu's title, an item's, a text box's, a button's, a tab's or a window's caption.
QString shown_text(const Program& p, const QString& name)
{
    // A null result means no object of the window or of its folder dialog carries that name.
    QObject* object = p.find<QObject>(name);
    // Returns a readable marker rather than an empty string, so a QCOMPARE against an expected
    // text shows which name was not found.
    if (!object)
        return QStringLiteral("(no control %1)").arg(name);
    // The casts run from the most specific type to the most general. QPushButton, QDialog and
    // QPlainTextEdit are all QWidgets, so the catch-all QWidget branch has to come last.
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->text();
    if (auto* frame = qobject_cast<QGroupBox*>(object))
        return frame->title();
    if (auto* menu = qobject_cast<QMenu*>(object))
        return menu->title();
    if (auto* action = qobject_cast<QAction*>(object))
        return action->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(object))
        return box->toPlainText();
    if (auto* button = qobject_cast<QPushButton*>(object))
        return button->text();
    if (auto* dialog = qobject_cast<QDialog*>(object))
        return dialog->windowTitle();
    // Any other widget is taken to be a tab page of SSTab1, and the caption of its tab is read.
    if (auto* page = qobject_cast<QWidget*>(object)) {
        auto* tabs = p.control<QTabWidget>("SSTab1");
        // For a widget that is not a page, indexOf gives -1, and tabText with an invalid index
        // returns an empty string.
        return tabs->tabText(tabs->indexOf(page));
    }
    // Objects that are none of these types, for example a plain QObject, show no text.
    return QString();
}

// Builds the four label names of one immunity row, one per column, numbered 9 × column + row. Row
// 0 gives Label1_0, Label1_9, Label1_18 and Label1_27, so row takes the values 0 to 8.
QStringList immunity_row(int row)
{
    QStringList labels;
    for (int column = 0; column < 4; ++column)
        labels << QStringLiteral("Label1_%1").arg(9 * column + row);
    return labels;
}

QStringList text_lines(const QString& path)
{
    // The conf file is read as Latin-1 and split on CRLF. Callers use value(n), which returns an
    // empty string when the file has fewer lines.
    return QString::fromLatin1(read_bytes(path)).split("\r\n");
}

// The background a field is drawn on.
QColor field_tint(const QLineEdit* field)
{
    // The Base role is the background a line edit paints behind its text, so a tint set for
    // marking shows up here.
    return field->palette().color(QPalette::Base);
}

// Tinted away from the window's own background, towards red.
bool tinted_red(const QLineEdit* field)
{
    // A field counts as red only if its background differs from its window's Base colour and red
    // is the strongest channel. A pink of (255, 200, 200) passes; an untinted white (255, 255,
    // 255) fails on both tests.
    const QColor tint = field_tint(field);
    return tint != field->window()->palette().color(QPalette::Base) && tint.red() > tint.green() &&
           tint.red() > tint.blue();
}

} // namespace

// QTest runs the private slots in the order they are declared. Each slot ending in _data supplies
// the rows for the test slot of the same name, which runs once per row.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    // Message boxes are recorded rather than shown for the whole run, so a question never blocks a
    // test and its text and buttons can be checked.
    void initTestCase() { MessageSeam::start_recording(); }
    // Drains whatever a test left recorded, so a test that stopped early cannot leave messages
    // that the next test's take_recorded would count.
    void cleanup() { MessageSeam::take_recorded(); }

    void every_control_has_its_name();
    void default_texts_data();
    void default_texts();
    void each_key_reaches_its_controls_data();
    void each_key_reaches_its_controls();
    void start_shows_the_demo_values_in_german();
    void display_menu_keeps_one_check_mark();
    void language_menu_switches_and_records_the_choice();
    void a_switch_translates_every_text_and_open_window();
    void a_language_file_without_a_key_leaves_the_built_in_text();
    void a_field_shows_its_help_as_tooltip();
    void closing_asks_about_unsaved_values_data();
    void closing_asks_about_unsaved_values();
    void closing_stays_when_the_save_is_refused();
    void closing_without_unsaved_values_asks_nothing();
    void save_from_the_menu_writes_the_files();
    void file_menu_in_percent_mode();
    void typing_a_non_number_marks_the_field_data();
    void typing_a_non_number_marks_the_field();
    void percent_switch_through_the_menu_keeps_unedited_texts();
    void save_through_the_menu_asks_before_overwriting_data();
    void save_through_the_menu_asks_before_overwriting();
    void save_through_the_menu_refuses_a_field_that_is_no_number();
    void about_box_shows_the_version();
    void the_backups_folder_can_be_copied_whole();
    void the_folder_in_use_selected_again_keeps_the_edits();
    void recent_game_folders_load_from_the_options_menu();
    void load_asks_before_discarding_data();
    void load_asks_before_discarding();
    void first_start_through_the_folder_dialog();

    // The restore dialog.
    void restore_through_the_dialog_brings_a_backup_back();
    void restore_through_the_dialog_asks_before_discarding_changes_data();
    void restore_through_the_dialog_asks_before_discarding_changes();
    void the_backup_restored_through_the_dialog_is_not_pruned();
    void a_moved_game_folder_s_backups_follow_a_heading();
    void the_restore_dialog_names_each_differing_value_data();
    void the_restore_dialog_names_each_differing_value();
};

// Checks the names before start() is called: four arrays of nine fields numbered 0 to 8, the
// fields textbox_36 to textbox_56, the labels Label1_0 to Label1_56, the frames, the menus and the
// actions.
void TestMainWindow::every_control_has_its_name()
{
    Program p;
    for (const char* array : {"novice", "zoziruv", "veteran", "master"}) {
        for (int i = 0; i <= 8; ++i)
            QVERIFY2(p.find<QLineEdit>(QStringLiteral("%1_%2").arg(array).arg(i)), array);
        // A tenth field in any array would break the nine-row layout that immunity_row and the
        // data rows below rely on.
        QVERIFY(!p.find<QLineEdit>(QStringLiteral("%1_9").arg(array)));
    }
    // The text box numbers begin at 36, the same number as the first of the labels Label1_36 to
    // Label1_56.
    QVERIFY(!p.find<QLineEdit>("textbox_35"));
    for (int i = 36; i <= 56; ++i) {
        auto* field = p.control<QLineEdit>(QStringLiteral("textbox_%1").arg(i));
        QVERIFY(field);
        // Before start() loads anything, no field has a tooltip to show.
        QCOMPARE(field->toolTip(), QString());
    }
    for (int i = 0; i <= 56; ++i)
        QVERIFY(p.find<QLabel>(QStringLiteral("Label1_%1").arg(i)));
    for (const char* frame : {"Frame1", "Frame2", "Frame3", "Frame4", "Frame5", "Frame8", "Frame9",
                              "Frame10", "Frame11", "Frame13", "Frame14"})
        QVERIFY2(p.find<QGroupBox>(frame), frame);
    for (const char* box : {"Text1", "Text3", "Text27"})
        QVERIFY(p.control<QPlainTextEdit>(box)->isReadOnly());
    for (const char* menu : {"file_data", "options", "language_cap", "showas"})
        QVERIFY2(p.find<QMenu>(menu), menu);
    for (const char* action : {"load", "save", "load_default_values", "cap1", "end", "set_gamepath",
                               "show_as_percent", "show_as_multiplicator", "about", "language_0"})
        QVERIFY2(p.find<QAction>(action), action);
    // cap1 is a separator inside a menu, not a command.
    QVERIFY(p.control<QAction>("cap1")->isSeparator());
    QVERIFY(p.find<QTabWidget>("SSTab1"));
    QVERIFY(p.find<QStatusBar>("StatusBar"));
    // Before start() neither display mode is checked; start_shows_the_demo_values_in_german shows
    // start() checking the multiplier view.
    QVERIFY(!p.control<QAction>("show_as_percent")->isChecked());
    QVERIFY(!p.control<QAction>("show_as_multiplicator")->isChecked());
    // The window title is fixed when the window is built, before any language is applied.
    QCOMPARE(p.window->windowTitle(), QStringLiteral("Ferrowin v.2.1.0 by Halbrook"));
    QVERIFY(p.control<QPlainTextEdit>("Text27")->toPlainText().startsWith(
        "This area is still under construction."));
}

// Each row pairs a control name with the built-in text it shows when no language file has been
// applied.
void TestMainWindow::default_texts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("immunity row") << "Label1_8"
                                  << "Schusswunden";
    QTest::newRow("immunity row, last column") << "Label1_27"
                                               << "Feuer";
    QTest::newRow("carry limit") << "Label1_36"
                                 << "Max. Tragegewicht (in kg)";
    QTest::newRow("radiation damage") << "Label1_48"
                                      << "Schaden durch Strahlung";
    QTest::newRow("stamina") << "Label1_51"
                             << QString::fromUtf8("Sprung - (außerhalb des max. Tragegewichts)");
    QTest::newRow("frame") << "Frame10"
                           << "Modifikatoren der Regeneration";
    // Frame9 and language_0 have an empty built-in text; the check shows that an empty caption
    // really stays empty.
    QTest::newRow("frame without caption") << "Frame9"
                                           << "";
    QTest::newRow("difficulty frame") << "Frame2"
                                      << "Zoziruv";
    QTest::newRow("menu") << "options"
                          << "&Optionen";
    QTest::newRow("menu entry") << "load_default_values"
                                << "Standard&werte laden";
    QTest::newRow("menu entry with umlaut")
        << "set_gamepath" << QString::fromUtf8("Spielordner &wählen…");
    QTest::newRow("language item") << "language_0"
                                   << "";
    QTest::newRow("tab 1") << "SSTab1_1"
                           << "Charakter - &Bewegungen";
}

void TestMainWindow::default_texts()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    // Language texts are shared across windows, since apply_language_texts takes no window, and
    // earlier tests change them. The reset therefore has to come before Program is built, or the
    // window would read another test's texts.
    reset_program_texts(); // as a program starts, before any language is applied
    Program p;
    QCOMPARE(shown_text(p, control), text);
}

void TestMainWindow::each_key_reaches_its_controls_data()
{
    // The controls each key of a language file names, written out independently of the window's
    // code; "changed_count:N" is the count of changed fields at N. The status texts and the
    // folder dialog's message are the editor's (test_language_step, test_editor).
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<bool>("colon");
    // colon defaults to false. Rows passing true expect the window to append ": " to the text the
    // key supplies.
    const auto row = [](const char* key, const QStringList& controls, bool colon = false) {
        QTest::newRow(key) << QByteArray(key) << controls << colon;
    };
    // The nine immunity keys, in the row order that immunity_row numbers: key i names the four
    // labels of row i.
    const char* const immunities[] = {
        "[immunities_fire]",         "[immunities_strike]",    "[immunities_shock]",
        "[immunities_wound]",        "[immunities_radiation]", "[immunities_telepatic]",
        "[immunities_cemical_burn]", "[immunities_explosion]", "[immunities_fire_wound]"};
    for (int i = 0; i < 9; ++i)
        row(immunities[i], immunity_row(i), true);
    row("[menu_file]", {"file_data"});
    row("[menu_file_load]", {"load"});
    row("[menu_file_save]", {"save"});
    row("[menu_file_default]", {"load_default_values"});
    row("[menu_file_restore_backup]", {"restore_backup"});
    row("[menu_file_end]", {"end"});
    row("[menu_options]", {"options"});
    row("[menu_options_gamepath]", {"set_gamepath"});
    row("[menu_options_recent]", {"recent_folders"});
    row("[menu_options_language]", {"language_cap"});
    row("[menu_options_display_as]", {"showas"});
    row("[menu_options_display_as_percent]", {"show_as_percent"});
    row("[menu_options_display_as_multiplicator]", {"show_as_multiplicator"});
    row("[menu_about]", {"about"});
    row("[tab_name1]", {"SSTab1_0"}, true);
    row("[tab_name2]", {"SSTab1_1"}, true);
    row("[frame_name1]", {"Frame5"}, true);
    row("[how_to_use_immunities]", {"Text1"});
    // The plural key is checked with a count of 2 and the singular key with a count of 1, so each
    // status wording is reached by the count that selects it.
    row("[statusbar_values_changed]", {"changed_count:2"});
    row("[statusbar_value_changed]", {"changed_count:1"});
    row("[frame_name2]", {"Frame8"}, true);
    row("[how_to_use_movements]", {"Text3"});
    row("[frame_name3]", {"Frame10"}, true);
    row("[frame_stamina_costs]", {"Frame14"});
    row("[note_character_values]", {"Text27"});
    // Each key is paired with the number of the single label it names; the loop below turns each
    // number into the name Label1_N.
    const std::pair<const char*, int> labels[] = {
        {"[weight_limit]", 36},
        {"[weight_limit_walk]", 37},
        {"[sprint_speed]", 38},
        {"[run_speed]", 39},
        {"[run_back_speed]", 40},
        {"[walk_back_speed]", 41},
        {"[crouch_speed]", 42},
        {"[climb_speed]", 43},
        {"[Jump width]", 44},
        {"[regeneration_radiation]", 45},
        {"[regeneration_morale]", 46},
        {"[regeneration_mental_health]", 47},
        {"[damage_wound]", 48},     // the radiation damage field
        {"[damage_radiation]", 49}, // the bleeding field
        {"[jump_stamina_in_max_weight]", 50},
        {"[jump_stamina_out_max_weight]", 51},
        {"[jump_stamina_out_max_weight_walk]", 52},
        {"[Standing_stamina]", 53},
        {"[walking_stamina_in_max_weight]", 54},
        {"[walking_stamina_out_max_weight]", 55},
        {"[walking_stamina_out_max_weight_walk]", 56},
    };
    // These labels always take the colon suffix.
    for (const auto& [key, slot] : labels)
        row(key, {QStringLiteral("Label1_%1").arg(slot)}, true);
    row("[set_game_path_window_caption]", {"game_path"});
    row("[set_game_path_window_button1]", {"command1"});
    row("[set_game_path_window_button2]", {"Command2"});
    row("[set_game_path_window_hint]", {"hint"});
    // In a home folder without Steam nothing is found.
    row("[set_game_path_window_none_found]", {"found_caption"});
}

void TestMainWindow::each_key_reaches_its_controls()
{
    QFETCH(QByteArray, key);
    QFETCH(QStringList, controls);
    QFETCH(bool, colon);

    Program p;
    // HOME points at an empty temporary folder only while the dialog is built, so the dialog looks
    // in a home with no game folder in it. HOME is restored at once so that no other test sees the
    // change.
    QTemporaryDir home;
    const QByteArray old_home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The dialog has to exist before the texts are applied, so that its controls are found by
    // shown_text and retranslated along with the window.
    p.window->show_game_folder_dialog();
    qputenv("HOME", old_home);
    // The table holds two keys: [menu_options] with the text "O", and the key under test with a
    // text containing a non-ASCII letter. The second checks that UTF-8 reaches the controls
    // intact.
    apply_language_texts(language_texts(
        {"[menu_options]", "O", QString::fromLatin1(key), QString::fromUtf8("Text ä")}));
    p.window->retranslate();
    // For a key whose row sets colon, "[tab_name1]" for example, the expected caption is "Text ä:
    // ".
    const QString text = QString::fromUtf8("Text ä") + (colon ? QStringLiteral(": ") : QString());
    for (const QString& control : controls) {
        if (control.startsWith(QLatin1String("changed_count:"))) {
            // A pseudo-control "changed_count:2" sets a count of 2. section(':', 1) takes the part
            // after the colon, and the status text for that count is then compared.
            p.window->set_changed_count(control.section(QLatin1Char(':'), 1).toInt());
            QCOMPARE(p.changed_count(), text);
        } else {
            QCOMPARE(shown_text(p, control), text);
        }
    }
    // Another key's control shows that key's text.
    if (key != "[menu_options]")
        QCOMPARE(shown_text(p, QStringLiteral("options")), QStringLiteral("O"));
    // Closes the dialog this test opened, so that no open window is left behind once the test
    // ends.
    p.window->close_game_folder_dialog();
}

void TestMainWindow::start_shows_the_demo_values_in_german()
{
    Program p;
    // Copies the language files as they are shipped into the program's folder; start() is expected
    // to pick up German from them.
    copy_languages(p.folder.path()); // the language files exactly as shipped
    p.window->start();
    QVERIFY(p.window->isVisible());
    // The help boxes show their whole texts.
    const QList<QByteArray> german =
        read_bytes(p.folder.path() + "/languages/Deutsch.lng").split('\n');
    const std::pair<const char*, const char*> help_boxes[] = {
        {"[how_to_use_immunities]\r", "Text1"}, {"[how_to_use_movements]\r", "Text3"}};
    for (const auto& [key, box] : help_boxes) {
        const qsizetype at = german.indexOf(key);
        QVERIFY2(at >= 0, key);
        // Lengths are compared after trimming, which drops the '\r'. A help box that cut its text
        // short would come out shorter than its line in the file.
        QCOMPARE(p.control<QPlainTextEdit>(box)->toPlainText().trimmed().size(),
                 german.value(at + 1).trimmed().size());
    }
    const auto told = MessageSeam::take_recorded();
    // value(0) yields an empty default when nothing was recorded, so the failure message can be
    // built in either case.
    QVERIFY2(told.isEmpty(), qPrintable(told.value(0).text));
    // The demo's multiplier for novice_0 is shown as it is stored, 0.4, because start() selects
    // the multiplier view.
    QCOMPARE(p.text("novice_0"), QStringLiteral("0.4"));
    QCOMPARE(p.text("textbox_56"), QStringLiteral("5"));
    QCOMPARE(p.control<QLabel>("Label1_0")->text(), QStringLiteral("Feuer: "));
    QCOMPARE(p.control<QMenu>("file_data")->title(), QStringLiteral("&Datei"));
    QCOMPARE(p.control<QGroupBox>("Frame1")->title(), QString::fromUtf8("Novice (×)"));
    QCOMPARE(p.control<QGroupBox>("Frame14")->title(), QStringLiteral("Ausdauer (Kosten)"));
    QCOMPARE(p.control<QAction>("about")->text(), QString::fromUtf8("&Über"));
    QCOMPARE(p.control<QAction>("end")->text(), QStringLiteral("Programm &beenden"));
    QVERIFY(p.control<QAction>("show_as_multiplicator")->isChecked());
    QVERIFY(p.control<QAction>("language_0")->isChecked());
    QVERIFY(!p.control<QAction>("language_1")->isChecked());
    QCOMPARE(p.window->status_text(), QStringLiteral("actor.ltx und system.ltx aus %1 geladen.")
                                          .arg(QDir::toNativeSeparators(p.game.path())));
    // Loaded, nothing changed: no field has anything to say of its state, none is marked.
    for (FieldId id : all_fields) {
        auto* field = p.control<QLineEdit>(field_object_name(id));
        QCOMPARE(field->toolTip(), QString());
        QVERIFY(field->isEnabled() && !field->isReadOnly());
        QVERIFY(!field->property("changed").toBool() && !field->property("invalid").toBool());
    }
    verify_labels_fit(p);
}

void TestMainWindow::display_menu_keeps_one_check_mark()
{
    Program p;
    p.window->start();
    auto* percent = p.control<QAction>("show_as_percent");
    auto* multiplier = p.control<QAction>("show_as_multiplicator");
    // Percent is (1 − multiplier) × 100, so the stored 0.4 becomes 60. The same rule holds
    // elsewhere in the file: 0.0003 becomes 99.97 and a typed 25 is saved as 0.75.
    p.trigger("show_as_percent");
    QVERIFY(percent->isChecked());
    QVERIFY(!multiplier->isChecked());
    QCOMPARE(p.text("novice_0"), QStringLiteral("60"));
    // Selecting the view that is already shown must not convert again; a second conversion would
    // turn 60 into 40.
    p.trigger("show_as_percent"); // already shown: nothing changes
    QVERIFY(percent->isChecked());
    QCOMPARE(p.text("novice_0"), QStringLiteral("60"));
    p.trigger("show_as_multiplicator");
    QVERIFY(!percent->isChecked());
    QVERIFY(multiplier->isChecked());
    QCOMPARE(p.text("novice_0"), QStringLiteral("0.4"));
    p.trigger("show_as_multiplicator");
    QVERIFY(multiplier->isChecked());

    // A value that is no number is shown as it is, read-only, and comes back unchanged.
    auto* master = p.control<QLineEdit>("master_4");
    // selectAll followed by keyClicks replaces the text the way a user typing over it would, and
    // this puts a non-number into the multiplier view.
    master->selectAll();
    QTest::keyClicks(master, "viel");
    p.trigger("show_as_percent");
    QVERIFY(percent->isChecked());
    QCOMPARE(master->text(), QStringLiteral("viel"));
    // A non-number has nothing to convert, so it is shown unchanged and locked while the percent
    // view is shown. Its tooltip says why, while the other fields are converted.
    QVERIFY(master->isReadOnly());
    QVERIFY(!master->toolTip().isEmpty());
    QCOMPARE(p.text("novice_0"), QStringLiteral("60"));
    p.trigger("show_as_multiplicator");
    QVERIFY(multiplier->isChecked());
    QCOMPARE(master->text(), QStringLiteral("viel"));
    // Back in the multiplier view the field holds its original text and can be edited again, and
    // no message was needed.
    QVERIFY(!master->isReadOnly());
    QVERIFY(MessageSeam::take_recorded().isEmpty());

    // An edited percent field that is no number stops the way back and says where.
    p.trigger("show_as_percent");
    auto* burn = p.control<QLineEdit>("novice_0");
    burn->selectAll();
    QTest::keyClicks(burn, "viel");
    // An edited percent field that is not a number has no multiplier to convert back to. The view
    // stays on percent, its check mark does not move, and exactly one message names the field.
    p.trigger("show_as_multiplicator");
    QVERIFY(percent->isChecked());
    QVERIFY(!multiplier->isChecked());
    QCOMPARE(burn->text(), QStringLiteral("viel"));
    const auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].text.contains(QString::fromUtf8("Novice – Feuer")), qPrintable(told[0].text));
}

void TestMainWindow::language_menu_switches_and_records_the_choice()
{
    Program p;
    p.window->start();
    p.trigger("language_1");
    QVERIFY(p.control<QAction>("language_1")->isChecked());
    QVERIFY(!p.control<QAction>("language_0")->isChecked());
    QCOMPARE(p.control<QLabel>("Label1_9")->text(), QStringLiteral("Fire: "));
    QCOMPARE(p.control<QMenu>("file_data")->title(), QStringLiteral("&File"));
    QCOMPARE(p.control<QGroupBox>("Frame1")->title(), QString::fromUtf8("Novice (×)"));
    // The conf file's line at index 4 records the chosen language number, with a space on each
    // side.
    QCOMPARE(text_lines(p.folder.path() + "/conf").value(4), QStringLiteral(" 1 "));
    verify_labels_fit(p);
    // The folder dialog, made only now, carries the language's texts.
    p.trigger("set_gamepath");
    // One name for it, in its menu entry and its title.
    QCOMPARE(p.window->game_path_dialog()->windowTitle(), QString::fromUtf8("Choose game folder…"));
    // With the '&' removed, the menu entry and the dialog title match in both languages.
    QCOMPARE(p.control<QAction>("set_gamepath")->text().remove('&'),
             p.window->game_path_dialog()->windowTitle());
    QCOMPARE(p.control<QPushButton>("Command2")->text(), QStringLiteral("&Cancel"));
    // Switching back to German retitles the dialog that already exists. This is a second path,
    // separate from building it.
    p.trigger("language_0");
    QCOMPARE(p.window->game_path_dialog()->windowTitle(), QString::fromUtf8("Spielordner wählen…"));
    QCOMPARE(p.control<QAction>("set_gamepath")->text().remove('&'),
             p.window->game_path_dialog()->windowTitle());
    QCOMPARE(p.control<QLabel>("Label1_9")->text(), QStringLiteral("Feuer: "));
    QCOMPARE(text_lines(p.folder.path() + "/conf").value(4), QStringLiteral(" 0 "));
}

void TestMainWindow::a_switch_translates_every_text_and_open_window()
{
    Program p;
    p.window->start();
    // The menu names each language in its own words.
    QCOMPARE(p.control<QAction>("language_0")->text(), QStringLiteral("&Deutsch"));
    QCOMPARE(p.control<QAction>("language_1")->text(), QStringLiteral("&English"));
    p.trigger("set_gamepath"); // the folder dialog stays open across the switches
    // setText alone does not emit textEdited, so the signal is emitted by hand to make the window
    // treat "abc" as a user's edit. That marks textbox_38 as invalid, which the tooltip checks
    // below rely on.
    p.control<QLineEdit>("textbox_38")->setText("abc");
    emit p.control<QLineEdit>("textbox_38")->textEdited("abc");

    // One row per language, holding the window's texts and the words Qt's own widgets show once
    // the matching Qt translation is loaded.
    struct Expected {
        const char* language;
        QString about, end, stamina, hint, tooltip_start, invalid, status;
        QString select_all, copy, scroll_here, save_keys; // words of Qt's own widgets
    };
    // The folder dialog writes paths as the system does.
    const QString executable = QDir::toNativeSeparators("bin/XR_3DA.exe");
    const Expected languages[] = {
        {"language_1", "&About", "&Close Program", "Stamina (costs)",
         "Choose the game's folder: the one that holds " + executable + '.', "Stored in actor.ltx",
         "\"abc\" is not a number", "actor.ltx and system.ltx loaded from ", "Select All", "&Copy",
         "Scroll here", "Ctrl+S"},
        {"language_0", QString::fromUtf8("&Über"), "Programm &beenden", "Ausdauer (Kosten)",
         QString::fromUtf8("Wählen Sie den Ordner des Spiels: den, der %1 enthält.")
             .arg(executable),
         "Gespeichert in actor.ltx", "\"abc\" ist keine Zahl", "actor.ltx und system.ltx aus ",
         QString::fromUtf8("Alles auswählen"), "&Kopieren", "Hierher scrollen", "Strg+S"},
    };
    // English runs first and German second, so both directions of a switch are covered and the
    // loop ends in German.
    for (const Expected& expected : languages) {
        p.trigger(expected.language);
        QCOMPARE(p.control<QAction>("about")->text(), expected.about);
        QCOMPARE(p.control<QAction>("end")->text(), expected.end);
        QCOMPARE(p.control<QGroupBox>("Frame14")->title(), expected.stamina);
        QVERIFY(!p.control<QPlainTextEdit>("Text27")->toPlainText().isEmpty());
        // The dialog opened before the loop has to survive each switch and still be visible.
        QVERIFY(p.window->game_path_dialog()->isVisible());
        QCOMPARE(p.control<QLabel>("hint")->text(), expected.hint);
        // The status text of the last load, worded anew.
        QVERIFY2(p.window->status_text().startsWith(expected.status) &&
                     p.window->status_text().contains(QDir::toNativeSeparators(p.game.path())),
                 qPrintable(p.window->status_text()));
        // The field's state and its help, in the new language.
        const QString tooltip = p.window->field_tooltip(field_named("textbox_38"));
        QVERIFY2(tooltip.startsWith(expected.tooltip_start) && tooltip.contains(expected.invalid),
                 qPrintable(tooltip));
        // Qt's own words: a field's context menu, a help box's, a scroll bar's (asked of the
        // application as the scroll bar asks) and the key names of the shortcuts in the menus.
        const std::unique_ptr<QMenu> field_menu(
            p.control<QLineEdit>("textbox_38")->createStandardContextMenu());
        QVERIFY2(field_menu->actions().last()->text().startsWith(expected.select_all),
                 qPrintable(field_menu->actions().last()->text()));
        const std::unique_ptr<QMenu> box_menu(
            p.control<QPlainTextEdit>("Text27")->createStandardContextMenu());
        QVERIFY2(box_menu->actions().first()->text().startsWith(expected.copy),
                 qPrintable(box_menu->actions().first()->text()));
        // The scroll bar looks up its words under the context "QScrollBar", so the translation is
        // asked for the way the scroll bar asks for it.
        QCOMPARE(QCoreApplication::translate("QScrollBar", "Scroll here"), expected.scroll_here);
        // NativeText renders the key names in the loaded translation, which is why German expects
        // "Strg+S".
        QCOMPARE(p.control<QAction>("save")->shortcut().toString(QKeySequence::NativeText),
                 expected.save_keys);
    }
    // The loop ended in German, so this is the German note. A switch to English must replace it
    // rather than keep it.
    const QString note_german = p.control<QPlainTextEdit>("Text27")->toPlainText();
    p.trigger("language_1");
    QVERIFY(p.control<QPlainTextEdit>("Text27")->toPlainText() != note_german);
}

void TestMainWindow::a_language_file_without_a_key_leaves_the_built_in_text()
{
    Program p;
    // An old or partly translated file: no name, one menu caption, a status text the program no
    // longer reads, none of the newer keys.
    write_bytes(p.folder.path() + "/languages/Partial.lng",
                crlf({"[menu_file]", "&Fichier", "[statusbar_message_loaded]", "lu"}));
    p.window->start();
    QCOMPARE(p.control<QAction>("language_2")->text(), QStringLiteral("&Partial"));
    // English is selected first, so a text missing from the partial file can be told apart: the
    // built-in German, or English left over from before.
    p.trigger("language_1");
    QCOMPARE(p.control<QAction>("about")->text(), QStringLiteral("&About"));
    p.trigger("language_2");
    QCOMPARE(p.control<QMenu>("file_data")->title(), QStringLiteral("&Fichier"));
    // Every text the file lacks is the built-in German one again, not the English of before.
    QCOMPARE(p.control<QAction>("about")->text(), QString::fromUtf8("&Über"));
    QCOMPARE(p.control<QAction>("end")->text(), QStringLiteral("Programm &beenden"));
    QCOMPARE(p.control<QMenu>("options")->title(), QStringLiteral("&Optionen"));
    // The built-in label text ends without the ": " that the shipped German file gave this label
    // at start.
    QCOMPARE(p.control<QLabel>("Label1_9")->text(), QStringLiteral("Feuer"));
    QCOMPARE(p.control<QGroupBox>("Frame14")->title(), QStringLiteral("Ausdauer (Kosten)"));
    p.trigger("save"); // nothing changed
    // A Save with no changes writes nothing, and the status says so in the built-in German,
    // because the partial file lacks that key.
    QCOMPARE(p.window->status_text(),
             QStringLiteral("Kein Wert weicht von den Spieldateien ab; nichts wurde geschrieben."));
    // The status key the partial file does define is not read, so the load status is the built-in
    // German one.
    p.trigger("load");
    QCOMPARE(p.window->status_text(), QStringLiteral("actor.ltx und system.ltx aus %1 geladen.")
                                          .arg(QDir::toNativeSeparators(p.game.path())));
    QVERIFY(MessageSeam::take_recorded().isEmpty());
}

void TestMainWindow::a_field_shows_its_help_as_tooltip()
{
    Program p;
    p.window->start();
    QLineEdit* field = p.control<QLineEdit>("textbox_36");
    // A ToolTip help event at a point inside the field, given in both local and global
    // coordinates, as the platform would send it while hovering.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), field->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(field, &help);
    // QTRY_VERIFY polls until its timeout, because the tool tip may not be visible the moment
    // sendEvent returns.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), p.window->field_tooltip(field_named("textbox_36")));
    QVERIFY2(QToolTip::text().contains("system.ltx: max_weight"), qPrintable(QToolTip::text()));
    // Hides the tool tip so it does not stay on screen into later tests.
    QToolTip::hideText();
}

void TestMainWindow::closing_asks_about_unsaved_values_data()
{
    // language is the number passed to Program: 0 is German and 1 is English, matching the two
    // texts below.
    QTest::addColumn<QString>("how"); // the close box, or the menu's "Close Program"
    QTest::addColumn<int>("language");
    QTest::addColumn<SaveAnswer>("answer");
    QTest::addColumn<QString>("asked");
    // %1 is filled with the game folder's path as Program holds it; the two edits made in the test
    // produce the count 2.
    const QString german = QString::fromUtf8("2 geänderte Werte von \"%1\" sind nicht "
                                             "gespeichert.\n\nVor dem Beenden speichern?");
    const QString english =
        QStringLiteral("2 changed values of \"%1\" are not saved.\n\nSave before closing?");
    QTest::newRow("close box, Save") << "close box" << 0 << SaveAnswer::save << german;
    QTest::newRow("close box, Discard") << "close box" << 0 << SaveAnswer::discard << german;
    QTest::newRow("close box, Cancel") << "close box" << 0 << SaveAnswer::cancel << german;
    QTest::newRow("menu, Save, English") << "end" << 1 << SaveAnswer::save << english;
    QTest::newRow("menu, Discard, English") << "end" << 1 << SaveAnswer::discard << english;
    QTest::newRow("menu, Cancel, English") << "end" << 1 << SaveAnswer::cancel << english;
}

void TestMainWindow::closing_asks_about_unsaved_values()
{
    QFETCH(QString, how);
    QFETCH(int, language);
    QFETCH(SaveAnswer, answer);
    QFETCH(QString, asked);
    Program p(language);
    p.window->start();
    const QByteArray actor = read_bytes(p.actor_path());
    const QByteArray system = read_bytes(p.system_path());
    // Two edits in two different files, so a save has to write a line in each file and the
    // question counts 2.
    type_over(p.control<QLineEdit>("novice_0"), "0.01");
    type_over(p.control<QLineEdit>("textbox_37"), "61");
    // Queues the answer for the next question, which the close is expected to ask.
    MessageSeam::answer_next(answer);
    if (how == "close box")
        p.window->close();
    else
        p.trigger("end");
    const auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].text, asked.arg(p.game.path()));
    QCOMPARE(told[0].buttons.size(), 3);
    // Save and Discard both end the program; only Cancel keeps it running.
    QCOMPARE(p.ended, answer != SaveAnswer::cancel);
    if (how == "close box") // the menu leaves the window to the end of the program
        QCOMPARE(p.window->isVisible(), answer == SaveAnswer::cancel);
    if (answer == SaveAnswer::save) {
        // A saved value keeps its line's spacing and its trailing text: burn_immunity ends right
        // after 0.01, and max_walk_weight keeps the space after 61.
        QVERIFY(read_bytes(p.actor_path()).contains("\r\nburn_immunity          = 0.01\r\n"));
        QVERIFY(read_bytes(p.actor_path()).contains("\r\nmax_walk_weight     = 61 "));
    } else {
        QCOMPARE(read_bytes(p.actor_path()), actor);
        QCOMPARE(read_bytes(p.system_path()), system);
    }
    // Cancel leaves both edits in their fields, and the changed-count text still starts with 2.
    if (answer == SaveAnswer::cancel) {
        QCOMPARE(p.text("novice_0"), QStringLiteral("0.01"));
        QCOMPARE(p.text("textbox_37"), QStringLiteral("61"));
        QCOMPARE(p.changed_count().left(1), QStringLiteral("2"));
    }
}

void TestMainWindow::closing_stays_when_the_save_is_refused()
{
    Program p;
    p.window->start();
    const QByteArray actor = read_bytes(p.actor_path());
    // "viel" is not a number, so the Save answered below cannot write anything.
    type_over(p.control<QLineEdit>("novice_0"), "viel");
    MessageSeam::answer_next(SaveAnswer::save);
    p.window->close();
    const auto told = MessageSeam::take_recorded();
    // The close asks first; the failed save then reports why. The program does not end, the window
    // stays open and the edit stays in its field.
    QCOMPARE(told.size(), 2); // the question, then why nothing was saved
    QVERIFY2(told[1].text.startsWith("Nichts wurde gespeichert"), qPrintable(told[1].text));
    QVERIFY(!p.ended);
    QVERIFY(p.window->isVisible());
    QCOMPARE(p.text("novice_0"), QStringLiteral("viel"));
    QCOMPARE(read_bytes(p.actor_path()), actor);
}

void TestMainWindow::closing_without_unsaved_values_asks_nothing()
{
    // The files disagree on the carry limit: the field is marked, but it is nobody's edit.
    Program p;
    QByteArray system = read_bytes(p.system_path());
    // The exact spacing of the line has to match, or replace changes nothing and the disagreeing
    // check below fails.
    system.replace("max_weight          = 55", "max_weight          = 66");
    write_bytes(p.system_path(), system);
    p.window->start();
    // A field whose files hold different values is marked "disagreeing" without counting as
    // changed. Closing therefore has nothing unsaved to ask about.
    QVERIFY(p.control<QLineEdit>("textbox_36")->property("disagreeing").toBool());
    QVERIFY(!p.control<QLineEdit>("textbox_36")->property("changed").toBool());
    p.window->close();
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QVERIFY(p.ended);
}

void TestMainWindow::save_from_the_menu_writes_the_files()
{
    Program p;
    p.window->start();
    // The window shows the start of every value; the user puts the cursor at the end first.
    auto* walk_weight = p.control<QLineEdit>("textbox_37");
    // end(false) moves the cursor to the end without selecting, so the "5" typed next is appended:
    // "60" becomes "605".
    walk_weight->end(false);
    QTest::keyClicks(walk_weight, "5");
    QCOMPARE(p.text("textbox_37"), QStringLiteral("605"));
    p.trigger("save");
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    // Only the number is replaced; the line keeps its padding and its trailing comment.
    QVERIFY(read_bytes(p.game.path() + "/gamedata/config/creatures/actor.ltx")
                .contains("\r\nmax_walk_weight     = 605           ; hard stop\r\n"));
    // The status text uses the singular form for one value.
    QCOMPARE(p.window->status_text(), QStringLiteral("1 Wert in actor.ltx gespeichert."));
}

void TestMainWindow::file_menu_in_percent_mode()
{
    Program p;
    p.window->start();
    const QString actor_path = p.game.path() + "/gamedata/config/creatures/actor.ltx";
    const QString system_path = p.game.path() + "/gamedata/config/system.ltx";
    p.trigger("show_as_percent");
    auto* burn = p.control<QLineEdit>("novice_0");
    QCOMPARE(burn->text(), QStringLiteral("60"));

    // Load while percent is shown: the view stays, the edits are gone.
    type_over(burn, "10");
    type_over(p.control<QLineEdit>("textbox_36"), "1");
    // A two-button question takes a bool answer; true chooses Discard.
    MessageSeam::answer_next(true); // Discard
    p.trigger("load");
    QCOMPARE(MessageSeam::take_recorded().size(), 1);
    QVERIFY(p.control<QAction>("show_as_percent")->isChecked());
    // The load replaces the edits with the file's values and keeps the percent view: burn shows 60
    // again and the carry limit 55.
    QCOMPARE(burn->text(), QStringLiteral("60"));
    QCOMPARE(p.text("textbox_36"), QStringLiteral("55"));

    // Save while percent is shown writes the multiplier and leaves the window in the percent view.
    type_over(burn, "25");
    p.trigger("save");
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QVERIFY(p.control<QAction>("show_as_percent")->isChecked());
    QVERIFY(!p.control<QAction>("show_as_multiplicator")->isChecked());
    QCOMPARE(burn->text(), QStringLiteral("25"));
    // The typed 25 percent is saved as 1 − 25 / 100 = 0.75 and the field keeps showing 25.
    QVERIFY(read_bytes(actor_path).contains("\r\nburn_immunity          = 0.75\r\n"));

    // The default values reach the files through Save only.
    const QByteArray saved_system = read_bytes(system_path);
    // Loading the default values asks nothing here, because the save just above left nothing
    // unsaved. Defaults only fill the fields; the file check that follows shows none is written.
    p.trigger("load_default_values");
    QCOMPARE(p.text("textbox_36"), QStringLiteral("50"));
    // The burn default of 50 percent is the multiplier 0.5, which is what the later Save writes.
    QCOMPARE(burn->text(), QStringLiteral("50"));
    QCOMPARE(read_bytes(system_path), saved_system);
    p.trigger("save");
    // The carry limit reaches two keys, max_weight in system.ltx and max_item_mass in actor.ltx,
    // and each keeps its own line layout.
    QVERIFY(read_bytes(system_path).contains("\r\nmax_weight          = 50\r\n"));
    QVERIFY(
        read_bytes(actor_path).contains("\r\nmax_item_mass       = 50           ; Tragegrenze"));
    QVERIFY(read_bytes(actor_path).contains("\r\nburn_immunity          = 0.5\r\n"));
}

void TestMainWindow::typing_a_non_number_marks_the_field_data()
{
    QTest::addColumn<bool>("percent");
    QTest::newRow("multipliers") << false;
    QTest::newRow("percent") << true;
}

void TestMainWindow::typing_a_non_number_marks_the_field()
{
    QFETCH(bool, percent);
    Program p;
    p.window->start();
    if (percent)
        p.trigger("show_as_percent");
    auto* field = p.control<QLineEdit>("zoziruv_3");
    // The text as loaded, typed back in later to check that restoring it clears every mark.
    const QString shown = field->text();
    QVERIFY(!field->property("invalid").toBool());
    // The unmarked background, compared at the end to show that the marking tint has gone.
    const QColor plain = field_tint(field);

    type_over(field, "zwei");
    QVERIFY(field->property("invalid").toBool());
    QVERIFY(field->property("changed").toBool());
    // A non-number is marked as invalid and as changed, gets a red background, and is quoted in
    // its tooltip.
    QVERIFY2(tinted_red(field), qPrintable(field_tint(field).name()));
    QVERIFY2(field->toolTip().contains("zwei"), qPrintable(field->toolTip()));

    // A number clears the mark; the field stays changed.
    type_over(field, "0,5");
    QVERIFY(!field->property("invalid").toBool());
    QVERIFY(field->property("changed").toBool());
    QVERIFY(!tinted_red(field));
    QVERIFY2(!field->toolTip().contains("number"), qPrintable(field->toolTip()));

    // Emptied, it is marked again; its old text back, it is neither changed nor marked.
    type_over(field, "");
    QVERIFY(field->property("invalid").toBool());
    // Typing the loaded text back means the field differs from nothing: it is neither invalid nor
    // changed, and its background is the plain one from before.
    type_over(field, shown);
    QVERIFY(!field->property("invalid").toBool());
    QVERIFY(!field->property("changed").toBool());
    QCOMPARE(field_tint(field), plain);
    QVERIFY(MessageSeam::take_recorded().isEmpty());
}

void TestMainWindow::percent_switch_through_the_menu_keeps_unedited_texts()
{
    Program p;
    QByteArray actor = read_bytes(p.actor_path());
    // Unusual spellings — a small fraction, an exponent and a trailing zero — test whether a round
    // trip between the views rewrites texts that were never edited.
    actor.replace("\r\nburn_immunity          = 0.4\r\n",
                  "\r\nburn_immunity          = 0.0003\r\n");
    actor.replace("\r\nshock_immunity         = 0.45\r\n",
                  "\r\nshock_immunity         = 1E-05\r\n");
    actor.replace("\r\nwound_immunity         = 0.35\r\n", "\r\nwound_immunity         = 0.40\r\n");
    write_bytes(p.actor_path(), actor);
    p.window->start();
    QStringList before;
    for (FieldId field : all_fields)
        before << p.text(field_object_name(field));
    // The first four fields in all_fields order hold the texts exactly as written in the file.
    QCOMPARE(before.mid(0, 4), QStringList({"0.0003", "0.4", "1E-05", "0.40"}));

    p.trigger("show_as_percent");
    // By (1 − multiplier) × 100: 0.0003 gives 99.97, 1E-05 gives 99.999, and 0.40 gives 60.
    QCOMPARE(p.text("novice_0"), QStringLiteral("99.97"));
    QCOMPARE(p.text("novice_2"), QStringLiteral("99.999"));
    QCOMPARE(p.text("novice_3"), QStringLiteral("60"));
    // master_1 is the one field edited; its 50 percent converts back to the multiplier 0.5.
    type_over(p.find<QLineEdit>("master_1"), "50");
    p.trigger("show_as_multiplicator");
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QStringList after = before;
    // Column 3 and row 1 of the immunity grid are master_1. number() indexes the list, which was
    // filled in all_fields order.
    const FieldId edited = FieldId::immunity(3, 1);
    after[edited.number()] = "0.5"; // the one edited field, converted
    for (FieldId field : all_fields) {
        const QString name = field_object_name(field);
        QCOMPARE(p.text(name), after[field.number()]);
        // Only the edited field counts as changed. The others return to their original text
        // without being rewritten, "0.40" included.
        QCOMPARE(p.control<QLineEdit>(name)->property("changed").toBool(), field == edited);
    }

    // Only the edited value reaches the file.
    p.trigger("save");
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    // replace changes actor in place and returns it. The expected file is therefore the written
    // one with only the strike line changed, from 0.85 to 0.5, its spacing kept.
    QCOMPARE(read_bytes(p.actor_path()),
             actor.replace("\r\nstrike_immunity             =   0.85\r\n",
                           "\r\nstrike_immunity             =   0.5\r\n"));
}

void TestMainWindow::save_through_the_menu_asks_before_overwriting_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("Overwrite") << true;
    QTest::newRow("Cancel") << false;
}

void TestMainWindow::save_through_the_menu_asks_before_overwriting()
{
    QFETCH(bool, overwrite);
    Program p;
    p.window->start();
    auto* sprint = p.control<QLineEdit>("textbox_38");
    // The user's edit, made before the file changes underneath it.
    type_over(sprint, "3");
    // Meanwhile a text editor changes the same line.
    QByteArray theirs = read_bytes(p.actor_path());
    // The trailing space in the pattern leaves the rest of the line untouched, so only the number
    // differs between the two versions.
    theirs.replace("\r\nsprint_koef         = 2.6 ", "\r\nsprint_koef         = 2.9 ");
    write_bytes(p.actor_path(), theirs);

    MessageSeam::answer_next(overwrite);
    p.trigger("save");
    const auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), 1);
    // The question names the field, its file, the value once loaded (2.6), the value now in the
    // file (2.9) and the one typed (3).
    for (const char* part : {"Sprintgeschwindigkeit", "actor.ltx", "2.6", "2.9", "3"})
        QVERIFY2(told[0].text.contains(part), qPrintable(told[0].text));
    if (overwrite) {
        // Overwrite writes 3 over the other editor's 2.9 and keeps the rest of the file as the
        // other editor left it.
        QCOMPARE(read_bytes(p.actor_path()),
                 theirs.replace("\r\nsprint_koef         = 2.9 ", "\r\nsprint_koef         = 3 "));
        QVERIFY(!sprint->property("changed").toBool());
        QCOMPARE(p.window->status_text(), QStringLiteral("1 Wert in actor.ltx gespeichert."));
    } else {
        // Cancel leaves the file as the other editor wrote it, and the field stays marked as
        // changed.
        QCOMPARE(read_bytes(p.actor_path()), theirs);
        QVERIFY(sprint->property("changed").toBool());
    }
    QCOMPARE(sprint->text(), QStringLiteral("3"));
}

void TestMainWindow::save_through_the_menu_refuses_a_field_that_is_no_number()
{
    Program p;
    p.window->start();
    p.trigger("show_as_percent");
    const QByteArray actor = read_bytes(p.actor_path());
    type_over(p.find<QLineEdit>("veteran_1"), "abc");
    // A valid edit is made alongside the invalid one, to show that one invalid field blocks the
    // whole save.
    type_over(p.find<QLineEdit>("textbox_38"), "3");
    p.trigger("save");
    const auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), 1);
    // The single message names the invalid field by its column and row; nothing is written, and
    // the view stays on percent.
    QVERIFY2(told[0].text.contains(QString::fromUtf8("Veteran – Schlag")),
             qPrintable(told[0].text));
    QCOMPARE(read_bytes(p.actor_path()), actor);
    QVERIFY(p.control<QAction>("show_as_percent")->isChecked());
    QCOMPARE(p.text("veteran_1"), QStringLiteral("abc"));
    QCOMPARE(p.text("textbox_38"), QStringLiteral("3"));
}

void TestMainWindow::about_box_shows_the_version()
{
    Program p;
    p.window->start();
    // Two rounds show the box is built anew each time it is triggered, not reused from the first.
    for (int round = 0; round < 2; ++round) {
        p.trigger("about");
        auto* box = p.window->findChild<QDialog*>("frmAbout");
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QCOMPARE(box->windowTitle(), QString::fromUtf8("Über Ferrowin"));
        QCOMPARE(box->findChild<QLabel*>("lblVersion")->text(), QStringLiteral("Version 2.1.5"));
        auto* ok = box->findChild<QPushButton*>("cmdOK");
        QVERIFY(ok->isDefault());
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!box->isVisible());
        // The box is deleted later rather than at once, so the queued deletion is run before
        // checking that it has gone from the window's children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p.window->findChild<QDialog*>("frmAbout"));
    }
}

void TestMainWindow::recent_game_folders_load_from_the_options_menu()
{
    Program p;
    p.window->start();
    auto* menu = p.control<QMenu>("recent_folders");
    QCOMPARE(menu->menuAction()->text(), QStringLiteral("&Zuletzt verwendete Spielordner"));
    QTemporaryDir other;
    // A second copy of the demo game, with one value changed so that the two folders can be told
    // apart by what they load.
    copy_demo_game(other.path());
    QByteArray actor = read_bytes(other.path() + "/gamedata/config/creatures/actor.ltx");
    actor.replace("burn_immunity          = 0.4", "burn_immunity          = 0.9");
    write_bytes(other.path() + "/gamedata/config/creatures/actor.ltx", actor);
    // The folder just taken becomes the first entry. The accelerators &1 and &2 number the entries
    // newest first.
    QCOMPARE(p.window->editor().select_game_folder(other.path()), Editor::FolderChoice::accepted);
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(p.control<QAction>("recent_folder_0")->text(), "&1 " + other.path());
    QCOMPARE(p.control<QAction>("recent_folder_1")->text(), "&2 " + p.game.path());

    // Taken as the folder dialog takes a folder, with its question.
    const QByteArray files = read_bytes(p.actor_path());
    // An unsaved edit makes the next folder change ask first.
    type_over(p.control<QLineEdit>("novice_1"), "0.1");
    // No answer is queued here. The recorded three-button question leaves the edit in place and
    // the folder unchanged.
    p.trigger("recent_folder_1");
    auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].buttons.size(), 3);
    QCOMPARE(p.text("novice_1"), QStringLiteral("0.1"));
    QCOMPARE(p.window->editor().game_folder(), other.path());

    // Discard drops the edit and loads the chosen folder. That folder's files are not written, and
    // the folder moves to the top of the list.
    MessageSeam::answer_next(SaveAnswer::discard);
    p.trigger("recent_folder_1");
    QCOMPARE(MessageSeam::take_recorded().size(), 1);
    QCOMPARE(p.window->editor().game_folder(), p.game.path());
    QCOMPARE(p.text("novice_0"), QStringLiteral("0.4"));
    QCOMPARE(read_bytes(p.actor_path()), files);
    QCOMPARE(p.control<QAction>("recent_folder_0")->text(), "&1 " + p.game.path());

    // The English caption.
    p.window->editor().apply_language(1);
    QCOMPARE(menu->menuAction()->text(), QStringLiteral("&Recent game folders"));
}

void TestMainWindow::load_asks_before_discarding_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("discard");
    QTest::newRow("Load, Discard") << "load" << true;
    QTest::newRow("Load, Cancel") << "load" << false;
    QTest::newRow("Load default values, Discard") << "load_default_values" << true;
    QTest::newRow("Load default values, Cancel") << "load_default_values" << false;
}

void TestMainWindow::load_asks_before_discarding()
{
    QFETCH(QString, command);
    QFETCH(bool, discard);
    // Program(1) starts in English.
    Program p(1);
    p.window->start();
    const QByteArray actor = read_bytes(p.actor_path());
    const QByteArray system = read_bytes(p.system_path());
    type_over(p.control<QLineEdit>("novice_0"), "0.1");
    MessageSeam::answer_next(discard);
    p.trigger(qPrintable(command));
    const auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), 1);
    // One edit gives the singular wording with the folder's path.
    QVERIFY2(told[0].text.startsWith(
                 QStringLiteral("1 changed value of \"%1\" is not saved.\n\n").arg(p.game.path())),
             qPrintable(told[0].text));
    // Both Load and Load default values offer two buttons only, with no Save.
    QCOMPARE(told[0].buttons, (QStringList{"&Discard changes", "&Cancel"}));
    QCOMPARE(p.text("novice_0"),
             !discard ? QStringLiteral("0.1") : QLatin1String(command == "load" ? "0.4" : "0.5"));
    QCOMPARE(read_bytes(p.actor_path()), actor);
    QCOMPARE(read_bytes(p.system_path()), system);
}

void TestMainWindow::the_folder_in_use_selected_again_keeps_the_edits()
{
    Program p;
    p.window->start();
    const QByteArray actor = read_bytes(p.actor_path());
    type_over(p.control<QLineEdit>("novice_0"), "0.1");
    p.trigger("set_gamepath");
    GamePathDialog* dialog = p.window->game_path_dialog();
    QVERIFY(dialog->isVisible());
    // The dialog opens on the folder in use, written with this system's separators.
    QCOMPARE(dialog->current_folder(), QDir::toNativeSeparators(p.game.path()));
    // Selecting the folder already in use asks nothing and reloads nothing: the dialog closes, and
    // the edit and the file stay as they were.
    QTest::mouseClick(p.control<QPushButton>("command1"), Qt::LeftButton);
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(p.text("novice_0"), QStringLiteral("0.1"));
    QVERIFY(p.control<QLineEdit>("novice_0")->property("changed").toBool());
    QCOMPARE(read_bytes(p.actor_path()), actor);
}

void TestMainWindow::the_backups_folder_can_be_copied_whole()
{
    Program p;
    p.window->start();
    p.trigger("about");
    auto* box = p.window->findChild<QDialog*>("frmAbout");
    auto* notice = box->findChild<QTextEdit*>("lblDisclaimer");
    QVERIFY(notice->isReadOnly());
    // Read-only, yet selectable by mouse and keyboard, so the text can be copied but not changed.
    QCOMPARE(notice->textInteractionFlags(),
             Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The backups folder, in the form the notice prints it.
    const QString folder = QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/backups");
    // The whole notice fits the box.
    QVERIFY(notice->height() >= notice->heightForWidth(notice->width()));

    // Selected and copied as a user does: the folder as it is, without the marks that let it
    // break.
    notice->setFocus();
    // Ctrl+A then Ctrl+C, the keys a user presses to select all and copy.
    QTest::keyClick(notice, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(notice, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    QVERIFY2(copied.contains(folder), qPrintable(copied));
    // The copied text is the notice's language text with the plain folder in place of %1. The
    // break marks added for display do not reach the clipboard.
    QCOMPARE(copied, text_of("[about_notice]").arg(folder));

    // Laid out narrower than the folder, it breaks only right after a separator, also where a
    // name holds a space or a hyphen and after a drive's colon.
    for (const QString& path :
         {folder, QStringLiteral("C:\\Users\\Jo-Ann Smith\\AppData\\Roaming\\Ferrowin\\backups")}) {
        // breakable_path adds break marks, and without_break_marks removes them again; the round
        // trip has to give back exactly the path.
        const QString shown = breakable_path(path);
        QCOMPARE(without_break_marks(shown), path);
        // The notice's document, with its font and wrapping, holding the path.
        const std::unique_ptr<QTextDocument> laid_out(notice->document()->clone());
        QTextDocument& narrow = *laid_out;
        narrow.setPlainText(QStringLiteral("Backed up in %1; File > Restore.").arg(shown));
        // A quarter of the path's own width forces several breaks inside it: a 400-pixel path is
        // laid out 100 pixels wide.
        narrow.setTextWidth(notice->fontMetrics().horizontalAdvance(path) / 4);
        QVERIFY(narrow.size().height() > 0); // laid out
        const QString text = narrow.toRawText();
        const qsizetype start = text.indexOf(shown);
        // The path comes after "Backed up in ", so it never starts at 0.
        QVERIFY(start > 0);
        QTextLayout* layout = narrow.firstBlock().layout();
        int breaks = 0;
        for (int i = 1; i < layout->lineCount(); ++i) {
            const qsizetype at = layout->lineAt(i).textStart();
            if (at <= start || at >= start + shown.size())
                continue;
            ++breaks;
            const QString before = text.mid(at - 2, 2);
            // The two characters before such a break must be a path separator followed by U+200B,
            // the zero-width space that breakable_path inserts as its mark.
            QVERIFY2(before == QStringLiteral("/\u200B") || before == QStringLiteral("\\\u200B"),
                     qPrintable(without_break_marks(text.mid(start, at - start))));
        }
        // At least one break must fall inside the path, or the width did not force any and the
        // loop checked nothing.
        QVERIFY(breaks > 0);
    }
    box->close();
}

void TestMainWindow::first_start_through_the_folder_dialog()
{
    // std::nullopt means no language is stored yet, which is how a first start is set up.
    Program p(std::nullopt); // the first start
    // At the first start the dialog opens on the home folder: here the game folder's parent.
    const QString parent = QFileInfo(p.game.path()).absolutePath();
    const QByteArray old_home = qgetenv("HOME");
    // HOME is set only around start(), which is when the dialog reads it; it is restored right
    // after.
    qputenv("HOME", QFile::encodeName(parent));
    p.window->start();
    qputenv("HOME", old_home);

    // At a first start the main window waits hidden while the folder dialog, non-modal, asks for
    // the game folder.
    QVERIFY(!p.window->isVisible());
    GamePathDialog* dialog = p.window->game_path_dialog();
    QVERIFY(dialog && dialog->isVisible());
#ifdef Q_OS_WIN
    // Windows takes the home folder from the user's profile, not from HOME.
    QVERIFY(dialog->open_folder(parent));
#endif
    QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Spielordner wählen…"));
    QVERIFY(!dialog->isModal());
    auto* select = p.control<QPushButton>("command1");
    QVERIFY(select->isDefault() && !p.control<QPushButton>("Command2")->isDefault());
    QCOMPARE(dialog->current_folder(), QDir::toNativeSeparators(parent));
    // The drive list offers at least one entry.
    QVERIFY(p.control<QComboBox>("Drive1")->count() > 0);

    // Select takes the folder shown: the parent, which lacks the game.
    QTest::mouseClick(select, Qt::LeftButton);
    auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), 1);
    // The folder that lacks the game and the executable, as this system writes paths, then the
    // language's text.
    const QString executable = QDir::toNativeSeparators("bin/XR_3DA.exe");
    // Both the folder and the executable path are shown with this system's separators, filled into
    // the German message in that order.
    QCOMPARE(told[0].text,
             QString::fromUtf8("\"%1\" enthält kein %2. Bitte den Installationsordner des Spiels "
                               "wählen.")
                 .arg(QDir::toNativeSeparators(parent), executable));
    QCOMPARE(told[0].title, QStringLiteral("Ferrowin"));
    QCOMPARE(told[0].icon, MessageIcon::critical);
    QVERIFY(dialog->isVisible());

    // A click on the game folder in the tree puts it into the path box; Select takes it.
    auto* folders = p.control<QTreeView>("Dir1");
    const QModelIndex game =
        qobject_cast<QFileSystemModel*>(folders->model())->index(p.game.path());
    QVERIFY(game.isValid());
    // The temporary folder may hold many entries, so the row is scrolled into view before its
    // rectangle is clicked.
    folders->scrollTo(game); // among everything else in the temporary folder
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualRect(game).center());
    QCOMPARE(dialog->current_folder(), QDir::toNativeSeparators(p.game.path()));
    QCOMPARE(p.control<QLineEdit>("path")->text(), QDir::toNativeSeparators(p.game.path()));
    QTest::mouseClick(select, Qt::LeftButton);
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QVERIFY(!dialog->isVisible());
    QVERIFY(p.window->isVisible());
    QCOMPARE(p.text("novice_0"), QStringLiteral("0.4"));
    // The conf file's line at index 2 records the chosen folder, with this system's separators.
    QCOMPARE(text_lines(p.folder.path() + "/conf").value(2),
             QDir::toNativeSeparators(p.game.path()));

    // Opened again from the menu, it is in change mode, on the game folder: Cancel only
    // closes it.
    p.trigger("set_gamepath");
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->current_folder(), QDir::toNativeSeparators(p.game.path()));
    QTest::mouseClick(p.find<QPushButton>("Command2"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    // Cancel in the dialog opened from the menu only closes the dialog; the program keeps running.
    QVERIFY(!p.ended);
}

// ---- the restore dialog ----

namespace {

QString system_path(const Program& p)
{
    return p.game.path() + "/gamedata/config/system.ltx";
}

// The backups the editor has made, oldest first.
QStringList backups_of(const Program& p)
{
    // Backups are kept under user-data in the program's folder.
    return backup_folders(p.folder.path() + "/user-data");
}

// Types the text over the named field, then saves through the menu. No answer is queued, so any
// question the save asks is only recorded.
void save_with(const Program& p, const char* field, const QString& text)
{
    type_over(p.control<QLineEdit>(QLatin1String(field)), text);
    p.trigger("save");
}

// File > Restore backup…: the dialog, open and application-modal.
QListWidget* open_restore_dialog(const Program& p)
{
    // qFatal rather than QVERIFY, because QVERIFY expands to a bare return, which cannot be used
    // in a function returning a value. A failure here stops the whole run.
    p.trigger("restore_backup");
    auto* dialog = p.control<QDialog>("restore_backup_dialog");
    if (!dialog->isVisible() || dialog->windowModality() != Qt::ApplicationModal)
        qFatal("the restore dialog is not shown as an application-modal window");
    // Both buttons can be pressed with Alt, each with a key of its own.
    const QKeySequence restore = QKeySequence::mnemonic(p.control<QPushButton>("restore")->text());
    const QKeySequence cancel = QKeySequence::mnemonic(p.control<QPushButton>("cancel")->text());
    if (restore.isEmpty() || cancel.isEmpty() || restore == cancel)
        qFatal("the restore dialog's buttons lack access keys of their own");
    return p.control<QListWidget>("backup_list");
}

// Clicks a row of the open dialog's list, then Restore.
void restore_row(const Program& p, int row)
{
    auto* list = p.control<QListWidget>("backup_list");
    QListWidgetItem* item = list->item(row);
    QVERIFY(item);
    // The row is scrolled into view first, so that the click lands on it even in a long list.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QCOMPARE(list->currentRow(), row);
    QTest::mouseClick(p.control<QPushButton>("restore"), Qt::LeftButton);
    // The dialog deletes itself later rather than at once. Running the queued deletions first lets
    // the check confirm it has gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!p.find<QDialog>("restore_backup_dialog"));
}

} // namespace

void TestMainWindow::restore_through_the_dialog_brings_a_backup_back()
{
    Program p;
    p.window->start();
    const QByteArray actor = read_bytes(p.actor_path());
    const QByteArray system = read_bytes(system_path(p));
    // The carry limit lives in both files, so this first save backs up both files as shipped. The
    // second save backs up only what it changes.
    save_with(p, "textbox_36", "80"); // both files; the first backup holds them as shipped
    save_with(p, "novice_0", "0.1");
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    const QByteArray saved_actor = read_bytes(p.actor_path());
    const QByteArray saved_system = read_bytes(system_path(p));
    QCOMPARE(backups_of(p).size(), 2);

    // File > Restore backup… stands right after Load default values.
    const QList<QAction*> file_menu = p.control<QMenu>("file_data")->actions();
    const qsizetype entry = file_menu.indexOf(p.control<QAction>("restore_backup"));
    QCOMPARE(entry, file_menu.indexOf(p.control<QAction>("load_default_values")) + 1);
    QCOMPARE(file_menu[entry]->text().remove('&'),
             QString::fromUtf8("Sicherung wiederherstellen…"));

    // Newest first, each with how many values differ from the files now.
    QListWidget* list = open_restore_dialog(p);
    QCOMPARE(list->count(), 2);
    QVERIFY2(list->item(0)->text().contains("1 Wert weicht von jetzt ab"),
             qPrintable(list->item(0)->text()));
    QVERIFY2(list->item(1)->text().contains("2 Werte weichen von jetzt ab"),
             qPrintable(list->item(1)->text()));
    // Each line is seen whole, the first backup's long one too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The widest line needs no more than the visible width, so no line is cut off or scrolled out.
    QVERIFY2(list->sizeHintForColumn(0) <= list->viewport()->width(),
             qPrintable(QString::number(list->sizeHintForColumn(0)) + " > " +
                        QString::number(list->viewport()->width())));
    const QString first = backups_of(p).value(0);
    // Row 1 is the oldest backup, which is first in backups_of's oldest-first order.
    restore_row(p, 1);
    QVERIFY(MessageSeam::take_recorded().isEmpty());

    // The files are the backup's, byte for byte ...
    QCOMPARE(read_bytes(p.actor_path()), read_bytes(first + "/actor.ltx"));
    QCOMPARE(read_bytes(system_path(p)), read_bytes(first + "/system.ltx"));
    QCOMPARE(read_bytes(p.actor_path()), actor);
    QCOMPARE(read_bytes(system_path(p)), system);
    // ... and the files they replaced are kept in a new backup.
    const QStringList backups = backups_of(p);
    // The restore backs up the files it replaces as a new, newest backup, and the oldest stays
    // first.
    QCOMPARE(backups.size(), 3);
    QCOMPARE(backups[0], first);
    QCOMPARE(read_bytes(backups[2] + "/actor.ltx"), saved_actor);
    QCOMPARE(read_bytes(backups[2] + "/system.ltx"), saved_system);

    // The window shows the restored values as loaded; the status bar names the backup by its
    // local time.
    QCOMPARE(p.text("textbox_36"), QStringLiteral("55"));
    QCOMPARE(p.text("novice_0"), QStringLiteral("0.4"));
    for (const char* name : {"textbox_36", "novice_0"})
        QVERIFY(!p.control<QLineEdit>(QLatin1String(name))->property("changed").toBool());
    // The first 23 characters of the backup folder's name hold its time in this pattern. The time
    // is read as UTC and turned into local time, the form in which the status bar names the
    // backup.
    const QDateTime read = QDateTime::fromString(QFileInfo(first).fileName().left(23),
                                                 QStringLiteral("yyyy-MM-ddTHH-mm-ss-zzz"));
    const QString when = QDateTime(read.date(), read.time(), Qt::UTC)
                             .toLocalTime()
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY2(p.window->status_text().contains("wiederhergestellt") &&
                 p.window->status_text().contains(when),
             qPrintable(p.window->status_text()));

    // A Save right after it writes nothing and keeps no backup.
    const quint64 actor_inode = inode_of(p.actor_path());
    const quint64 system_inode = inode_of(system_path(p));
    p.trigger("save");
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QCOMPARE(inode_of(p.actor_path()), actor_inode);
    QCOMPARE(inode_of(system_path(p)), system_inode);
    QCOMPARE(backups_of(p).size(), 3);
}

void TestMainWindow::restore_through_the_dialog_asks_before_discarding_changes_data()
{
    QTest::addColumn<SaveAnswer>("answer");
    QTest::newRow("Save") << SaveAnswer::save;
    QTest::newRow("Discard") << SaveAnswer::discard;
    QTest::newRow("Cancel") << SaveAnswer::cancel;
}

void TestMainWindow::restore_through_the_dialog_asks_before_discarding_changes()
{
    QFETCH(SaveAnswer, answer);
    Program p;
    p.window->start();
    const QByteArray actor = read_bytes(p.actor_path());
    // One save makes the single backup, which holds the files as shipped.
    save_with(p, "textbox_36", "80");
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    const QByteArray saved_actor = read_bytes(p.actor_path());
    const quint64 saved_inode = inode_of(p.actor_path());
    const QString status = p.window->status_text();
    auto* burn = p.control<QLineEdit>("novice_0");
    // The unsaved edit that the restore has to ask about.
    type_over(burn, "0.2");

    open_restore_dialog(p);
    MessageSeam::answer_next(answer);
    restore_row(p, 0);
    const auto told = MessageSeam::take_recorded();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].text.startsWith(
                 QString::fromUtf8("1 geänderter Wert von \"%1\" ist nicht gespeichert.\n\nVor "
                                   "dem Wiederherstellen der Sicherung vom ")
                     .arg(p.game.path())),
             qPrintable(told[0].text));
    // A restore offers all three choices, Save among them, unlike Load.
    QCOMPARE(told[0].buttons,
             (QStringList{"&Speichern", QString::fromUtf8("&Änderungen verwerfen"), "&Abbrechen"}));
    if (answer != SaveAnswer::cancel) {
        QCOMPARE(read_bytes(p.actor_path()), actor);
        QCOMPARE(burn->text(), QStringLiteral("0.4"));
        QCOMPARE(p.text("textbox_36"), QStringLiteral("55"));
        QVERIFY(!burn->property("changed").toBool());
        // Saved, the edit is kept in the backup that the restore made of it.
        const QStringList backups = backups_of(p);
        // Save first writes the edit, which makes a second backup; the restore then backs up the
        // saved files, with 0.2, as a third. Discard makes only the restore's backup, of the files
        // as the first save left them.
        QCOMPARE(backups.size(), answer == SaveAnswer::save ? 3 : 2);
        QCOMPARE(read_bytes(backups.last() + "/actor.ltx")
                     .contains("\r\nburn_immunity          = 0.2\r\n"),
                 answer == SaveAnswer::save);
    } else {
        // Cancel restores nothing: the same bytes, the same inode, the edit kept, no new backup
        // and the status unchanged.
        QCOMPARE(read_bytes(p.actor_path()), saved_actor);
        QCOMPARE(inode_of(p.actor_path()), saved_inode);
        QCOMPARE(burn->text(), QStringLiteral("0.2"));
        QVERIFY(burn->property("changed").toBool());
        QCOMPARE(p.text("textbox_36"), QStringLiteral("80"));
        QCOMPARE(backups_of(p).size(), 1);
        QCOMPARE(p.window->status_text(), status);
    }
}

void TestMainWindow::the_backup_restored_through_the_dialog_is_not_pruned()
{
    Program p;
    p.window->start();
    QList<QByteArray> actors{read_bytes(p.actor_path())};
    // Every save backs up the files it replaces, so backup k holds actors[k − 1].
    for (int save = 1; save <= 22; ++save) {
        save_with(p, "textbox_37", QString::number(100 + save));
        actors << read_bytes(p.actor_path());
    }
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    // Of the 22 backups, pruning keeps the first and the last twenty: actors[0] and actors[2] to
    // actors[21], which makes 21.
    QCOMPARE(backups_of(p).size(), 21);

    // Row 19, the oldest of the last twenty: made before the third Save.
    QCOMPARE(open_restore_dialog(p)->count(), 21);
    // Newest first, rows 0 to 19 hold actors[21] down to actors[2], and row 20 holds actors[0].
    // Row 19 is therefore actors[2].
    restore_row(p, 19);
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QCOMPARE(read_bytes(p.actor_path()), actors[2]);

    // Kept: the first, the one just restored, and the last twenty with the one of the restore.
    QList<QByteArray> expected{actors[0]};
    // The restore's own backup adds actors[22]. Pruning would drop actors[2] from the last twenty,
    // but keeps it because it was just restored, giving 22 kept.
    for (int state = 2; state <= 22; ++state)
        expected << actors[state];
    QList<QByteArray> kept;
    for (const QString& backup : backups_of(p))
        kept << read_bytes(backup + "/actor.ltx");
    QCOMPARE(kept, expected);
}

void TestMainWindow::a_moved_game_folder_s_backups_follow_a_heading()
{
    Program p;
    p.window->start();
    const QByteArray before = read_bytes(p.actor_path());
    save_with(p, "textbox_37", "101");
    save_with(p, "textbox_37", "102");
    QVERIFY(MessageSeam::take_recorded().isEmpty());

    // The game folder moved: its two backups are another place's now; this one has one of its own.
    QTemporaryDir parent;
    // Moved under a new parent with the same folder name, so only the path changes.
    const QString moved = parent.path() + "/" + QDir(p.game.path()).dirName();
    QVERIFY(QDir().rename(p.game.path(), moved));
    QCOMPARE(p.window->editor().select_game_folder(moved), Editor::FolderChoice::accepted);
    save_with(p, "textbox_37", "103");
    QVERIFY(MessageSeam::take_recorded().isEmpty());

    QListWidget* list = open_restore_dialog(p);
    // Newest first: row 0 is this place's one backup, row 1 the heading, and rows 2 and 3 the old
    // place's two backups.
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(1)->text(), text_of("[restore_other_places]"));
    // The heading cannot be selected, so clicking it or moving onto it cannot pick it as a backup.
    QVERIFY(!(list->item(1)->flags() & Qt::ItemIsSelectable));
    QVERIFY2(list->item(3)->text().contains(QDir::toNativeSeparators(p.game.path())),
             qPrintable(list->item(3)->text()));
    // The row below the heading's last: the other place's first backup, made before any Save.
    restore_row(p, 3);
    QVERIFY(MessageSeam::take_recorded().isEmpty());
    QCOMPARE(read_bytes(moved + "/gamedata/config/creatures/actor.ltx"), before);
    // Renames the folder back so that the temporary directory Program holds can find and remove
    // it.
    QVERIFY(QDir().rename(moved, p.game.path()));
}

void TestMainWindow::the_restore_dialog_names_each_differing_value_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("immunity"); // the first row's label
    QTest::addColumn<QString>("carry_limit");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("more");
    // Each row gives the label of the first immunity row and the carry limit's label, as the
    // details text words them in that language.
    QTest::newRow("German") << 0 << "Feuer"
                            << "Max. Tragegewicht (in kg)"
                            << QString::fromUtf8("Wiederherstellen ändert:")
                            << QString::fromUtf8("… und 2 weitere");
    QTest::newRow("English") << 1 << "Fire"
                             << "Max. carry weight (in kg)"
                             << "Restoring changes:" << QString::fromUtf8("… and 2 more");
}

void TestMainWindow::the_restore_dialog_names_each_differing_value()
{
    QFETCH(int, language);
    QFETCH(QString, immunity);
    QFETCH(QString, carry_limit);
    QFETCH(QString, changes);
    QFETCH(QString, more);
    Program p(language);
    p.window->start();
    // Five of Novice's values in one Save, the carry limit in the next: the first backup holds
    // the six as shipped, the second all but the carry limit as they are now.
    QStringList shipped;
    for (int row = 0; row < 5; ++row) {
        const QString name = QStringLiteral("novice_%1").arg(row);
        shipped << p.text(name);
        // Row 0 receives "0.10" and row 4 "0.14", so each line in the tooltip can be matched to
        // its field.
        type_over(p.field(name), QStringLiteral("0.1%1").arg(row));
    }
    p.trigger("save");
    save_with(p, "textbox_36", "80");
    QVERIFY(MessageSeam::take_recorded().isEmpty());

    // The newest backup is highlighted: its one difference, as the files have it now and as the
    // backup would bring it back.
    QListWidget* list = open_restore_dialog(p);
    auto* details = p.control<QLabel>("backup_changes");
    // The newest backup differs from the files only in the carry limit: 80 now, and 55 once
    // restored.
    const QString carry = carry_limit + QStringLiteral(": 80 → 55");
    QCOMPARE(details->text(), changes + '\n' + carry);
    QCOMPARE(list->item(0)->toolTip(), details->text());

    // The first backup highlighted: as many changes as the lines below the list show, then how
    // many more; its tooltip names them all.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 1);
    // Each as "Novice – Fire: 0.10 → 0.4".
    const QStringList all = list->item(1)->toolTip().split('\n');
    // The heading plus six changes: five Novice values and the carry limit.
    QCOMPARE(all.size(), 7);
    QCOMPARE(all[0], changes);
    QCOMPARE(all[1], QStringLiteral("Novice – %1: 0.10 → %2").arg(immunity, shipped[0]));
    for (int row = 1; row < 5; ++row) {
        const QString ending = QStringLiteral(": 0.1%1 → %2").arg(row).arg(shipped[row]);
        QVERIFY2(all[row + 1].startsWith(QStringLiteral("Novice – ")) &&
                     all[row + 1].endsWith(ending),
                 qPrintable(all[row + 1]));
    }
    QCOMPARE(all[6], carry);
    // The label below the list shows the heading and the first four changes, then "… and 2 more"
    // for the fifth Novice value and the carry limit. Only the tooltip lists all six.
    QCOMPARE(details->text(), (all.mid(0, 5) << more).join('\n'));
    // Cancel closes the dialog without restoring anything.
    p.control<QPushButton>("cancel")->click();
}

// Creates the QApplication the widgets need, then runs the slots of TestMainWindow. The moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
