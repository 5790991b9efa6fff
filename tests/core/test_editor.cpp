// The editor as a whole, on a made-up program folder and game folder, through a window without
// widgets: start-up, Load, Load default values, the sections it reads and the folder choice.
// Saving has tests of its own (test_save.cpp), and so have the fields' looks
// (test_field_states.cpp).

#include "editor_setup.h"
#include "platform/steam_libraries.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace ferrowin;
using namespace ferrowin::test;

// Runs the editor end to end inside an EditorSetup, which provides a program folder, a game folder
// and a window without widgets that records messages, questions, dialog and view state, field
// texts and status text. Each test first arranges files and conf, then calls s.start(). It then
// drives the Editor through load, load_default_values, save, the view switches and the folder
// choice, and checks the recorded window state and the bytes left on disk. Data-driven tests pair
// a _data method that fills QTest columns with the test of the same name, which reads them by
// QFETCH. Registering SaveAnswer as a metatype lets QTest carry it as a column value.
Q_DECLARE_METATYPE(ferrowin::SaveAnswer)

namespace {

// Splits conf on CRLF after reading it as Latin-1. For the five-line conf, index 4 is the language
// value that follows "{general options}", "[game_folder]", the folder and "[language]". A final
// CRLF leaves an empty last element.
QStringList conf_lines(const QString& path)
{
    return QString::fromLatin1(read_bytes(path)).split(QStringLiteral("\r\n"));
}

} // namespace

class TestEditor : public QObject {
    Q_OBJECT

private slots:
    void normal_start_shows_the_game_values();
    void first_start_waits_for_a_folder();
    void first_start_refuses_a_folder_whose_files_cannot_be_loaded();
    void refused_folder_is_left_untouched();
    void folder_choice_keeps_a_language_that_could_not_be_applied();
    void missing_game_files_are_restored_at_start();
    void a_vanished_game_folder_opens_the_dialog();

    void load_discards_edits_and_keeps_the_view();
    void no_field_keeps_a_text_of_an_earlier_load();
    void a_missing_section_is_reported_at_load();
    void a_section_of_another_name_stands_in_data();
    void a_section_of_another_name_stands_in();

    void default_values_reach_the_files_only_through_save();
    void default_values_go_into_the_game_files_own_lines();
    void default_values_show_in_the_percent_view();
    void default_values_replace_an_edit_that_is_no_number();

    void field_help_says_where_the_value_is_and_what_it_was_data();
    void field_help_says_where_the_value_is_and_what_it_was();
    void save_refuses_before_any_file_was_loaded();
    void folder_change_loads_the_new_folder();
    void folder_change_with_changed_fields_asks_data();
    void folder_change_with_changed_fields_asks();
    void folder_change_to_unloadable_folder_changes_nothing();
    void a_folder_name_is_shown_as_it_is();
    void cancel_and_close_depend_on_the_mode();
};

// A start with a valid conf and demo game files opens the main window straight away, loads every
// field and writes no message.
void TestEditor::normal_start_shows_the_game_values()
{
    EditorSetup s;
    copy_languages(s.program.path()); // the language files exactly as shipped
    s.start();
    // The help boxes show their whole texts.
    const QList<QByteArray> german =
        read_bytes(s.program.path() + "/languages/Deutsch.lng").split('\n');
    // Each key ends in "\r" because the language file is split on '\n' alone, so every CRLF line
    // keeps its carriage return. indexOf needs the exact bytes to find it.
    const std::pair<const char*, QString> help_boxes[] = {
        {"[how_to_use_immunities]\r", text_of("[how_to_use_immunities]")},
        {"[how_to_use_movements]\r", text_of("[how_to_use_movements]")}};
    for (const auto& [key, box] : help_boxes) {
        const qsizetype at = german.indexOf(key);
        QVERIFY2(at >= 0, key);
        // The line after each key holds the box text. Comparing trimmed lengths shows that the box
        // text was neither cut nor padded, without depending on how the characters are decoded.
        QCOMPARE(box.trimmed().size(), german.value(at + 1).trimmed().size());
    }
    QVERIFY(!s.window.dialog_open);
    QVERIFY(s.window.main_visible);
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.4"));
    QCOMPARE(s.field("master_0"), QStringLiteral("1.0"));
    QCOMPARE(s.field("textbox_36"), QStringLiteral("55"));
    QCOMPARE(s.field("textbox_53"), QStringLiteral("-0.0025"));
    // The multiplier view is where a normal start begins; the percent view only comes from
    // show_as_percent.
    QCOMPARE(s.window.view, FieldView::multiplier);
    // Every field has a line in the demo files, and nothing differs from them yet.
    QCOMPARE(s.editor->changed_count(), 0);
    for (FieldId field : all_fields) {
        const QString name = name_of(field);
        QVERIFY2(s.state(name).enabled, qPrintable(name));
        QVERIFY2(!s.state(name).changed && !s.state(name).invalid, qPrintable(name));
    }
    // The status text names the files and the folder they were read from.
    QCOMPARE(s.window.status(),
             QStringLiteral("actor.ltx und system.ltx aus %1 geladen.").arg(native(s.game.path())));
    // The language step rewrote conf with all five lines.
    QCOMPARE(read_bytes(s.conf_path()),
             crlf({"{general options}", "[game_folder]", s.game.path().toLocal8Bit().constData(),
                   "[language]", " 0 "}));
    // Deutsch is listed first, so the language index 0 in conf selects German, which matches the
    // German status text above.
    QCOMPARE(s.window.language_items, QStringList({"Deutsch", "English"}));
}

// Without a conf there is no known game folder. Start must open the folder dialog and hide the
// main window until a folder is accepted.
void TestEditor::first_start_waits_for_a_folder()
{
    EditorSetup s;
    QFile::remove(s.conf_path());
    // During start the working directory is switched to an empty temporary folder, so a restore
    // relative to the current folder would show up as cwd/gamedata. The old directory comes back
    // right after start, so later tests are unaffected.
    QTemporaryDir cwd;
    const QString old_cwd = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    s.start();
    QDir::setCurrent(old_cwd);

    QVERIFY(s.window.dialog_open);
    QVERIFY(!s.window.main_visible);
    // Nothing was restored anywhere while no folder was known.
    QVERIFY(!QFileInfo::exists(cwd.path() + "/gamedata"));
    // A restore into an empty folder path could also resolve to the root, so the root is checked
    // as well.
    QVERIFY(!QFileInfo::exists("/gamedata"));
    // No files were loaded, so the fields stay empty.
    QVERIFY(s.field("novice_0").isEmpty());
    QCOMPARE(read_bytes(s.conf_path()),
             crlf({"{general options}", "[game_folder]", "", "[language]", " 0 "}));

    // A folder without the game's executable is refused with the language's message, which
    // names the folder and the executable once, as this system writes paths.
    QCOMPARE(s.editor->select_game_folder(cwd.path()), Editor::FolderChoice::refused);
    QCOMPARE(s.window.messages,
             QStringList{with_shown_executable(text_of("[set_game_path_window_missing_executable]"))
                             .arg(cwd.path()) +
                         ' ' + text_of("[set_game_path_window_message]")});
    // The path must appear as given, not only in the form the language text was filled with.
    QVERIFY(s.window.messages.first().contains(cwd.path()));
    QVERIFY(s.editor->game_folder().isEmpty());
    QVERIFY(s.window.dialog_open);

    // Once the demo game folder is accepted, the main window shows, the dialog closes and conf is
    // written with the folder and the language. Here the language line is written as "0", while
    // the normal-start test expects " 0 ".
    QCOMPARE(s.editor->select_game_folder(s.game.path()), Editor::FolderChoice::accepted);
    QVERIFY(s.window.main_visible);
    QVERIFY(!s.window.dialog_open);
    QCOMPARE(s.editor->game_folder(), s.game.path());
    QCOMPARE(read_bytes(s.conf_path()),
             crlf({"{general options}", "[game_folder]", s.game.path().toLocal8Bit().constData(),
                   "[language]", "0"}));
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.4"));
    QCOMPARE(s.field("textbox_37"), QStringLiteral("60"));
}

// With default_files deleted, nothing can be restored. The bare folder holds only the executable,
// so it passes the executable check but has no game files to load.
void TestEditor::first_start_refuses_a_folder_whose_files_cannot_be_loaded()
{
    EditorSetup s;
    QFile::remove(s.conf_path());
    QDir(s.program.path() + "/default_files").removeRecursively();
    s.start();
    QTemporaryDir bare;
    write_bytes(bare.path() + "/bin/XR_3DA.exe", {});
    // Messages from the start itself are dropped, so the count below covers only the folder
    // choice.
    s.window.messages.clear();

    QCOMPARE(s.editor->select_game_folder(bare.path()), Editor::FolderChoice::refused);
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY2(s.window.messages[0].contains("actor.ltx.default"), qPrintable(s.window.messages[0]));
    QVERIFY(s.editor->game_folder().isEmpty());
    QVERIFY(s.window.dialog_open);
    QVERIFY(!s.window.main_visible);
    // A refused folder must not reach conf.
    QVERIFY(!read_bytes(s.conf_path()).contains(bare.path().toLocal8Bit()));
}

void TestEditor::refused_folder_is_left_untouched()
{
    // actor.ltx could be restored, system.ltx could not: neither may be put into the folder.
    EditorSetup s;
    QFile::remove(s.conf_path());
    // Only the system.ltx default copy is removed; the actor.ltx copy is still there.
    QFile::remove(s.default_path("system.ltx"));
    s.start();
    QTemporaryDir bare;
    write_bytes(bare.path() + "/bin/XR_3DA.exe", {});
    QCOMPARE(s.editor->select_game_folder(bare.path()), Editor::FolderChoice::refused);
    QVERIFY(s.window.messages.last().contains("system.ltx.default"));
    // No gamedata folder was created at all, so the restorable actor.ltx was not written either:
    // restoring into a folder happens for both files or for neither.
    QVERIFY(!QFileInfo::exists(bare.path() + "/gamedata"));
}

// conf selects language 1, English, but the English file is made unreadable. The one start message
// reports that, and the editor runs in another language.
void TestEditor::folder_choice_keeps_a_language_that_could_not_be_applied()
{
    EditorSetup s;
    s.write_conf(s.game.path(), "1");
    write_bytes(s.program.path() + "/languages/English.lng", many_lines(32768)); // too long to read
    s.start();
    QCOMPARE(s.window.messages.size(), 1);
    QTemporaryDir other;
    copy_demo_game(other.path());
    QCOMPARE(s.editor->select_game_folder(other.path()), Editor::FolderChoice::accepted);
    // The fifth conf line still reads "1" after the folder change, so the folder choice writes the
    // configured language index, not the one in use.
    QCOMPARE(conf_lines(s.conf_path()).value(4), QStringLiteral("1"));
}

// With the whole gamedata folder deleted, both game files are missing at start.
void TestEditor::missing_game_files_are_restored_at_start()
{
    EditorSetup s;
    QDir(s.game.path() + "/gamedata").removeRecursively();
    s.start();
    // The user is told which files were restored, and from where.
    QCOMPARE(s.window.messages.size(), 1);
    for (const char* name : {"actor.ltx", "system.ltx"})
        QVERIFY2(s.window.messages[0].contains(native(s.default_path(name))),
                 qPrintable(s.window.messages[0]));
    QCOMPARE(s.actor(), read_bytes(s.default_path("actor.ltx")));
    QCOMPARE(s.system(), read_bytes(s.default_path("system.ltx")));
    // The default copy holds 0.4 and 55 in other places: novice_0 shows 0.5 and textbox_36 shows
    // 50, proving that the fields were read from the restored files.
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.5")); // the default copy's value
    QCOMPARE(s.field("textbox_36"), QStringLiteral("50"));
    // Restored, then loaded: the status text says so of each file, in whole sentences.
    QCOMPARE(s.window.status(),
             QStringLiteral("%1 fehlte und wurde aus seiner Standardkopie %2 wiederhergestellt. "
                            "%3 fehlte und wurde aus seiner Standardkopie %4 wiederhergestellt. "
                            "actor.ltx und system.ltx aus %5 geladen.")
                 .arg(native(s.actor_path()), native(s.default_path("actor.ltx")),
                      native(s.system_path()), native(s.default_path("system.ltx")),
                      native(s.game.path())));
    // The restored files are the loaded state: nothing counts as changed.
    QCOMPARE(s.editor->changed_count(), 0);
}

// conf names a folder that does not exist. Start must not create it: it opens the dialog with one
// message that names the folder.
void TestEditor::a_vanished_game_folder_opens_the_dialog()
{
    EditorSetup s;
    const QString gone = s.game.path() + "/no-such-folder";
    s.write_conf(gone);
    s.start();
    QVERIFY(s.window.dialog_open);
    QVERIFY(!s.window.main_visible);
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY(s.window.messages[0].contains(gone));
    QVERIFY(!QFileInfo::exists(gone));
}

// Three edits, one made in the multiplier view and two in the percent view, are dropped by Load
// after the user answers Discard.
void TestEditor::load_discards_edits_and_keeps_the_view()
{
    EditorSetup s;
    s.start();
    s.type("novice_0", "0.3");
    s.editor->show_as_percent();
    s.type("zoziruv_2", "99");
    s.type("textbox_44", "12");
    QCOMPARE(s.editor->changed_count(), 3);
    // answers is the queue of replies to yes/no questions. Load asks exactly one question here,
    // and true discards.
    s.window.answers = {true}; // Discard
    s.editor->load();
    QCOMPARE(s.window.questions.size(), 1);
    QVERIFY(s.window.messages.isEmpty());
    QCOMPARE(s.window.view, FieldView::percent);
    // Percent values come from the loaded multipliers as (1 - m) * 100: 0.4 gives 60 and 0.6 gives
    // 40. textbox_44 is not an immunity, so it shows its plain file value of 7.5.
    QCOMPARE(s.field("novice_0"), QStringLiteral("60"));
    QCOMPARE(s.field("zoziruv_2"), QStringLiteral("40"));
    QCOMPARE(s.field("textbox_44"), QStringLiteral("7.5"));
    QCOMPARE(s.editor->changed_count(), 0);
    QVERIFY(!s.state("zoziruv_2").changed);

    // The texts kept at the earlier switch are gone: back to multipliers gives the loaded values.
    s.editor->show_as_multiplicator();
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.4"));
    QCOMPARE(s.field("zoziruv_2"), QStringLiteral("0.6"));
    QCOMPARE(s.editor->changed_count(), 0);
}

// Fields whose lines vanish between loads must come back empty and disabled, not keep the text
// typed or loaded before.
void TestEditor::no_field_keeps_a_text_of_an_earlier_load()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    QCOMPARE(s.field("textbox_38"), QStringLiteral("2.6"));
    s.type("textbox_38", "3");
    s.type("veteran_1", "0.5");

    // Another program takes the sprint line and the strike line of the veteran section away.
    QList<QByteArray> lines =
        replaced(actor_lines(), "sprint_koef         = 2.6          ; hold shift", {});
    lines = replaced(lines, "strike_immunity\t\t\t= 0.7", {});
    // The game file is rewritten behind the editor's back after start, so only the next load sees
    // the change.
    write_bytes(s.actor_path(), join_lines(lines));
    s.window.answers = {true}; // Discard
    s.editor->load();

    for (const char* name : {"textbox_38", "veteran_1"}) {
        QVERIFY2(s.field(name).isEmpty(), name);
        QVERIFY2(!s.state(name).enabled, name);
        QVERIFY2(!s.state(name).changed, name);
    }
    // The tooltip of a disabled field names the missing key. For an immunity it also names the
    // section the key was expected in.
    QVERIFY2(s.state("textbox_38").tooltip.contains("sprint_koef"),
             qPrintable(s.state("textbox_38").tooltip));
    QVERIFY2(s.state("veteran_1").tooltip.contains("strike_immunity") &&
                 s.state("veteran_1").tooltip.contains("[actor_immunities_gd_veteran]"),
             qPrintable(s.state("veteran_1").tooltip));
    QCOMPARE(s.editor->changed_count(), 0);

    // When the lines come back, so do the fields.
    write_bytes(s.actor_path(), join_lines(actor_lines()));
    // No answer is queued: the previous load left changed_count at 0, so this load has nothing to
    // discard.
    s.editor->load();
    QCOMPARE(s.field("textbox_38"), QStringLiteral("2.6"));
    QVERIFY(s.state("textbox_38").enabled);
    // Once the line is found again, the field's tooltip is cleared.
    QVERIFY(s.state("textbox_38").tooltip.isEmpty());
}

void TestEditor::a_missing_section_is_reported_at_load()
{
    QList<QByteArray> lines = actor_lines();
    // The master header is renamed to a name outside the set the editor reads, so that section
    // counts as missing.
    lines.replace(lines.indexOf("[actor_immunities_gd_master]"), "[actor_immunities_hard]");
    EditorSetup s(join_lines(lines), join_lines(system_lines()));
    s.start();

    // One message, and the status bar says it as well.
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY2(s.window.messages[0].contains("[actor_immunities_gd_master]"),
             qPrintable(s.window.messages[0]));
    QVERIFY2(s.window.status().contains("[actor_immunities_gd_master]"),
             qPrintable(s.window.status()));
    // Each immunity section has nine fields, master_0 to master_8, and all of them become empty
    // and disabled with a tooltip naming the section.
    for (int row = 0; row < 9; ++row) {
        const QString name = QStringLiteral("master_%1").arg(row);
        QVERIFY2(s.field(name).isEmpty(), qPrintable(name));
        QVERIFY2(!s.state(name).enabled, qPrintable(name));
        QVERIFY2(s.state(name).tooltip.contains("[actor_immunities_gd_master]"), qPrintable(name));
    }
    QCOMPARE(s.field("veteran_0"), QStringLiteral("0.8"));

    // Every load says it again; a Save of other fields says nothing about it and writes them.
    s.editor->load();
    QCOMPARE(s.window.messages.size(), 2);
    s.type("novice_0", "0.3");
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 2);
    // novice_0 maps to burn_immunity in the novice section, so Save changes only that line and
    // keeps the renamed section as it stands.
    QCOMPARE(s.actor(), join_lines(replaced(lines, "burn_immunity          = 0.4",
                                            {"burn_immunity          = 0.3"})));
}

// Each row gives the headers of the four immunity sections in the order novice, zoziruv, veteran,
// master. frame3_tooltip is the text expected in the third difficulty frame's tooltip.
void TestEditor::a_section_of_another_name_stands_in_data()
{
    QTest::addColumn<QList<QByteArray>>("headers"); // the headers of the first four sections
    QTest::addColumn<QString>("frame3_tooltip");    // empty: none
    QTest::addColumn<QString>("veteran_0");         // empty: disabled

    QTest::newRow("all four named")
        << QList<QByteArray>{"[actor_immunities_gd_novice]", "[actor_immunities_gd_zoziruv]",
                             "[actor_immunities_gd_veteran]", "[actor_immunities_gd_master]"}
        << ""
        << "0.8";
    // The veteran header is renamed. The only section of an unknown name stands in for it, so
    // veteran_0 still reads 0.8 and the frame's tooltip names the header used.
    QTest::newRow("one of another name")
        << QList<QByteArray>{"[actor_immunities_gd_novice]", "[actor_immunities_gd_zoziruv]",
                             "[actor_immunities_gd_hardcore]", "[actor_immunities_gd_master]"}
        << "[actor_immunities_gd_hardcore]"
        << "0.8";
    // The header with ":immunities_base" after it is matched as a whole line, and the tooltip
    // shows it with that suffix.
    QTest::newRow("one of another name with a parent")
        << QList<QByteArray>{"[actor_immunities_gd_novice]", "[actor_immunities_gd_zoziruv]",
                             "[actor_immunities_gd_hardcore]:immunities_base",
                             "[actor_immunities_gd_master]"}
        << "[actor_immunities_gd_hardcore]:immunities_base"
        << "0.8";
    // With two named sections gone, none stands in: veteran_0 is disabled and the third frame's
    // tooltip stays empty.
    QTest::newRow("two missing") << QList<QByteArray>{"[actor_immunities_gd_novice]",
                                                      "[actor_immunities_gd_easy]",
                                                      "[actor_immunities_gd_hardcore]",
                                                      "[actor_immunities_gd_master]"}
                                 << ""
                                 << "";
}

void TestEditor::a_section_of_another_name_stands_in()
{
    QFETCH(QList<QByteArray>, headers);
    QFETCH(QString, frame3_tooltip);
    QFETCH(QString, veteran_0);
    QList<QByteArray> lines = actor_lines();
    const char* named[] = {"[actor_immunities_gd_novice]", "[actor_immunities_gd_zoziruv]",
                           "[actor_immunities_gd_veteran]", "[actor_immunities_gd_master]"};
    // Each known header is replaced by the row's header at the same place. In the "all four named"
    // row, the file is left as it was.
    for (int d = 0; d < 4; ++d)
        lines.replace(lines.indexOf(named[d]), headers[d]);
    EditorSetup s(join_lines(lines), join_lines(system_lines()));
    s.start();

    QCOMPARE(s.field("veteran_0"), veteran_0);
    QCOMPARE(s.state("veteran_0").enabled, !veteran_0.isEmpty());
    // value(2) gives an empty string when there are fewer than three tooltips, so a missing
    // tooltip and an empty one read the same here.
    const QString tooltip = s.window.difficulty_tooltips.value(2);
    if (frame3_tooltip.isEmpty()) {
        QVERIFY2(tooltip.isEmpty(), qPrintable(tooltip));
    } else {
        QVERIFY2(tooltip.contains(frame3_tooltip), qPrintable(tooltip));
        QVERIFY(s.window.messages.isEmpty()); // nothing is missing
    }
    // The novice header is the same in every row, so the first frame never gets a tooltip.
    QVERIFY(s.window.difficulty_tooltips.value(0).isEmpty());
}

// Load default values fills the fields from the default copy only. The game files change only when
// Save is called, and a later Load throws the values away.
void TestEditor::default_values_reach_the_files_only_through_save()
{
    EditorSetup s;
    s.start();
    const QByteArray actor_before = s.actor();
    const QByteArray system_before = s.system();
    s.editor->load_default_values();
    QCOMPARE(s.window.status(), QStringLiteral("Standardwerte aus der Standardkopie %1 geladen; "
                                               "Speichern schreibt sie in die Spieldateien.")
                                    .arg(native(s.default_path("actor.ltx"))));
    QVERIFY(s.window.messages.isEmpty());
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.5"));
    QCOMPARE(s.field("textbox_36"), QStringLiteral("50"));
    // The actor bytes are unchanged right after load_default_values.
    QCOMPARE(s.actor(), actor_before);
    // The six values where the copy differs now count as changed.
    QCOMPARE(s.editor->changed_count(), 6);
    QVERIFY(s.state("novice_0").changed);

    s.window.answers = {true}; // Discard
    s.editor->load();
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.4"));
    QCOMPARE(s.editor->changed_count(), 0);

    // The demo copies differ from the game files only in these values, so a Save gives the
    // copies' bytes.
    s.editor->load_default_values();
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.actor(), read_bytes(s.default_path("actor.ltx")));
    QCOMPARE(s.system(), read_bytes(s.default_path("system.ltx")));
    QVERIFY(s.system() != system_before);
    QCOMPARE(s.editor->changed_count(), 0);
}

void TestEditor::default_values_go_into_the_game_files_own_lines()
{
    // The copy is another edition of the file: other comments, other alignment, other order,
    // and without some keys. Only its values may reach the game files.
    QList<QByteArray> game = actor_lines();
    // Without its climb_coef line, textbox_43 is disabled in the game files, while the copy still
    // has a climb value.
    game = replaced(game, "climb_coef          = 0.7", {}); // disabled in the window
    QList<QByteArray> copy = {
        "; the untouched file of version 1.0",
        "[actor]",
        "max_item_mass = 50",
        "max_walk_weight = 60",
        "sprint_koef = 2.1 ; faster in 1.0",
        "run_coef = 2.0",
        "run_back_coef = 1.45",
        "walk_back_coef = 0.8",
        "crouch_coef = 0.35",
        "climb_coef = 0.9",
        "[actor_condition]",
        "radiation_v = -0.004",
        "morale_v = 0.0005",
        "psy_health_v = 0.02",
        "radiation_health_v = 0.006",
        "bleeding_v = 0.002",
        "jump_power = 0.035",
        "jump_weight_power = 0.06",
        "overweight_jump_k = 10",
        "stand_power = -0.0025",
        "walk_power = 0.0003",
        "walk_weight_power = 0.0006",
        "overweight_walk_k = 5",
    };
    // The copy's immunity sections: the novice one without telepatic_immunity, in another order.
    copy += "[actor_immunities_gd_novice]";
    copy += {"fire_wound_immunity = 0.3",    "burn_immunity = 0.5",     "strike_immunity = 0.4",
             "shock_immunity = 0.45",        "wound_immunity = 0.35",   "radiation_immunity = 0.6",
             "chemical_burn_immunity = 0.5", "explosion_immunity = 0.4"};
    const QList<QByteArray> game_lines = actor_lines();
    // Each of these sections is copied from the game file as its header plus the next nine lines,
    // one for each immunity, so these three sections match the game's.
    for (const char* header : {"[actor_immunities_gd_zoziruv]", "[actor_immunities_gd_veteran]",
                               "[actor_immunities_gd_master]"})
        copy += game_lines.mid(game_lines.indexOf(header), 10);
    // The game files use LF line ends, while the copy written below is joined with the default
    // ends. The saved files must keep LF.
    EditorSetup s(join_lines(game, LineEnds::lf), join_lines(system_lines(), LineEnds::lf));
    write_bytes(s.default_path("actor.ltx"), join_lines(copy));
    s.start();
    QVERIFY(!s.state("textbox_43").enabled);
    s.type("textbox_44", "9");  // the copy has no jump_speed: the edit stays
    s.type("novice_5", "0.75"); // nor telepatic_immunity in the novice section

    s.window.answers = {
        true}; // Discard: the edits that the copy has no value for stay all the same
    s.editor->load_default_values();
    // One message names, by their German labels, the two edited fields that the copy has no value
    // for. It leaves out the label of the disabled field.
    QCOMPARE(s.window.messages.size(), 1);
    const QString message = s.window.messages[0];
    QVERIFY2(message.contains("Sprungweite"), qPrintable(message));
    QVERIFY2(message.contains(QString::fromUtf8("Novice – Telepathie")), qPrintable(message));
    QVERIFY2(!message.contains("Klettergeschwindigkeit"), qPrintable(message));
    QCOMPARE(s.field("textbox_44"), QStringLiteral("9"));
    QCOMPARE(s.field("novice_5"), QStringLiteral("0.75"));
    // Values are matched by key, not by line order. textbox_36 takes the copy's max_item_mass of
    // 50, and novice_8 takes the novice fire_wound_immunity of 0.3 from the reordered section.
    QCOMPARE(s.field("textbox_36"), QStringLiteral("50"));
    QCOMPARE(s.field("textbox_38"), QStringLiteral("2.1"));
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.5"));
    QCOMPARE(s.field("novice_8"), QStringLiteral("0.3"));
    // A field disabled for the game files stays so, whatever the copy holds.
    QVERIFY(s.field("textbox_43").isEmpty());
    QVERIFY(!s.state("textbox_43").enabled);

    s.editor->save();
    // Save adds no message.
    QCOMPARE(s.window.messages.size(), 1);
    // Each rewritten line keeps its own spacing and comment; only the value bytes change.
    // jump_speed becomes 9 with the same spaces after it as the old 7.5.
    game = replaced(game,
                    "max_item_mass       = 55           ; Tragegrenze, dar\xFC"
                    "ber wird es anstrengend",
                    {"max_item_mass       = 50           ; Tragegrenze, dar\xFC"
                     "ber wird es anstrengend"});
    game = replaced(game, "sprint_koef         = 2.6          ; hold shift",
                    {"sprint_koef         = 2.1          ; hold shift"});
    game = replaced(game, "jump_speed          = 7.5          ; metres per second upwards",
                    {"jump_speed          = 9          ; metres per second upwards"});
    game = replaced(game, "burn_immunity          = 0.4", {"burn_immunity          = 0.5"});
    game = replaced(game, "telepatic_immunity     = 0.7", {"telepatic_immunity     = 0.75"});
    game = replaced(game, "fire_wound_immunity    = 0.25", {"fire_wound_immunity    = 0.3"});
    QCOMPARE(s.actor(), join_lines(game, LineEnds::lf));
    // The carry limit is kept in both files, so max_weight in system.ltx follows the new
    // max_item_mass of 50.
    QCOMPARE(s.system(), join_lines(replaced(system_lines(), "max_weight          = 55",
                                             {"max_weight          = 50"}),
                                    LineEnds::lf));
    QCOMPARE(s.editor->changed_count(), 0);
}

// Default values replace a percent-view edit, and they are shown in the current view.
void TestEditor::default_values_show_in_the_percent_view()
{
    EditorSetup s;
    s.start();
    s.editor->show_as_percent();
    s.type("zoziruv_0", "50");
    s.window.answers = {true}; // Discard
    s.editor->load_default_values();
    QVERIFY(s.window.messages.isEmpty());
    QCOMPARE(s.window.view, FieldView::percent);
    // The copy's multipliers converted with (1 - m) * 100: 0.5 gives 50, 0.7 gives 30 and 0.65
    // gives 35, which replaces the typed 50.
    QCOMPARE(s.field("novice_0"), QStringLiteral("50"));
    QCOMPARE(s.field("master_8"), QStringLiteral("30"));
    QCOMPARE(s.field("zoziruv_0"), QStringLiteral("35")); // the copy's value, not the edit
    // They are the copy's multipliers exactly.
    s.editor->show_as_multiplicator();
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.5"));
    QCOMPARE(s.field("master_8"), QStringLiteral("0.7"));
    QCOMPARE(s.field("zoziruv_0"), QStringLiteral("0.65"));
}

// A field holding text that is no number is simply overwritten by the default value and loses its
// invalid mark.
void TestEditor::default_values_replace_an_edit_that_is_no_number()
{
    EditorSetup s;
    s.start();
    s.editor->show_as_percent();
    s.type("novice_0", "abc");
    s.window.answers = {true}; // Discard
    s.editor->load_default_values();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.window.view, FieldView::percent);
    QCOMPARE(s.field("novice_0"), QStringLiteral("50"));
    QVERIFY(!s.state("novice_0").invalid);
    // Still six changed fields, the same count as without the bad edit: the copy's value for
    // novice_0 counts as one of them.
    QCOMPARE(s.editor->changed_count(), 6);
}

// Each row names a field, whether to switch to the percent view first, lines that must each appear
// whole in the help text, and a text that must not appear (empty means no check).
void TestEditor::field_help_says_where_the_value_is_and_what_it_was_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QStringList>("told"); // every line the tooltip must hold
    QTest::addColumn<QString>("not_told");
    // The editor runs in German, the first language.
    const QString stored = QStringLiteral("Gespeichert in %1");
    const QString loaded = QStringLiteral("Beim letzten Laden: %1");
    const QString by_default = QStringLiteral("Standardkopie: %1");
    // The 9.75 default comes from the copy the test writes, where sprint_koef is set to 9.75. The
    // field is stored only in actor.ltx, so system.ltx must not be named.
    QTest::newRow("a character value") << "textbox_38" << false
                                       << QStringList{stored.arg("actor.ltx: sprint_koef"),
                                                      loaded.arg("2.6"), by_default.arg("9.75")}
                                       << "system.ltx";
    QTest::newRow("the carry limit, kept in both files")
        << "textbox_36" << false
        << QStringList{stored.arg("actor.ltx: max_item_mass"), stored.arg("system.ltx: max_weight"),
                       loaded.arg("55")}
        << "";
    // 0.4 as percent is (1 - 0.4) * 100 = 60. The default 0.25 is the copy's burn_immunity.
    QTest::newRow("an immunity, with its percent")
        << "novice_0" << false
        << QStringList{stored.arg("actor.ltx [actor_immunities_gd_novice]: burn_immunity"),
                       loaded.arg("0.4"), by_default.arg("0.25"), QStringLiteral("Als Prozent: 60")}
        << "";
    // In the percent view the help gives the multiplier instead, and no percent line.
    QTest::newRow("an immunity in the percent view, with its multiplier")
        << "novice_0" << true
        << QStringList{loaded.arg("0.4"), QStringLiteral("Als Multiplikator: 0.4")}
        << "Als Prozent";
    // The copy for this test has no run_coef line, so the default is shown as "(keine Zeile)".
    QTest::newRow("a line the default copy lacks")
        << "textbox_39" << false << QStringList{loaded.arg("2.0"), by_default.arg("(keine Zeile)")}
        << "";
    // Tooltips tell no game meanings, and the old fixed tooltip of the regeneration values
    // (positive values there) is gone.
    QTest::newRow("a regeneration value")
        << "textbox_46" << false << QStringList{stored.arg("actor.ltx: morale_v")} << "negativ";
}

void TestEditor::field_help_says_where_the_value_is_and_what_it_was()
{
    QFETCH(QString, field);
    QFETCH(bool, percent);
    QFETCH(QStringList, told);
    QFETCH(QString, not_told);
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    // The default copy is built from the game lines with three changes: sprint_koef set to 9.75,
    // run_coef removed and the novice burn_immunity set to 0.25. The data rows rely on these
    // values.
    QList<QByteArray> defaults = replaced(
        actor_lines(), "sprint_koef         = 2.6          ; hold shift", {"sprint_koef = 9.75"});
    defaults = replaced(defaults, "run_coef            = 2.0", {});
    defaults = replaced(defaults, "burn_immunity          = 0.4", {"burn_immunity = 0.25"});
    write_bytes(s.default_path("actor.ltx"), join_lines(defaults));
    s.start();
    if (percent)
        s.editor->show_as_percent();

    const QString help = s.editor->field_help(field_named(field));
    // Splitting on '\n' makes each expected line match a whole help line, not just a part of one.
    const QStringList lines = help.split('\n');
    for (const QString& line : told)
        QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" not in:\n") + help));
    if (!not_told.isEmpty())
        QVERIFY2(!help.contains(not_told), qPrintable(help));
}

// With no conf the start loads nothing, so Save refuses with exactly one message. The start's own
// messages are cleared first.
void TestEditor::save_refuses_before_any_file_was_loaded()
{
    EditorSetup s;
    QFile::remove(s.conf_path());
    s.start();
    s.window.messages.clear();
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY(s.window.messages[0].startsWith("Nichts wurde gespeichert"));
}

void TestEditor::folder_change_loads_the_new_folder()
{
    EditorSetup s;
    s.start();
    QTemporaryDir other;
    copy_demo_game(other.path());
    const QString other_actor = other.path() + "/gamedata/config/creatures/actor.ltx";
    QByteArray bytes = read_bytes(other_actor);
    // Only the new folder's actor.ltx gets 99. Its system.ltx keeps max_weight 55, so the two
    // files disagree on the carry limit.
    bytes.replace("max_item_mass       = 55", "max_item_mass       = 99");
    write_bytes(other_actor, bytes);

    // choose_game_folder opens the dialog in change mode, unlike the dialog opened by a first
    // start.
    s.editor->choose_game_folder();
    QVERIFY(s.window.dialog_open);
    QCOMPARE(s.editor->select_game_folder(other.path()), Editor::FolderChoice::accepted);
    QVERIFY(s.window.questions.isEmpty()); // nothing was changed, so nothing is asked
    QVERIFY(!s.window.dialog_open);
    QCOMPARE(s.field("textbox_36"), QStringLiteral("99"));
    // The files disagree on the carry limit now: the field is marked, but nobody changed it.
    QVERIFY(s.state("textbox_36").disagreeing);
    QCOMPARE(s.editor->changed_count(), 0);
    // The language is kept in conf.
    QCOMPARE(read_bytes(s.conf_path()),
             crlf({"{general options}", "[game_folder]", other.path().toLocal8Bit().constData(),
                   "[language]", "0"}));

    // After the folder change, Save writes only into the new folder: the first folder's actor.ltx
    // keeps its bytes. In the new one, only the max_walk_weight line changes. The trailing space
    // in the pattern stops "60" from matching a longer number.
    const QByteArray first_actor = s.actor();
    s.type("textbox_37", "61");
    s.editor->save();
    QCOMPARE(s.actor(), first_actor);
    bytes.replace("max_walk_weight     = 60 ", "max_walk_weight     = 61 ");
    QCOMPARE(read_bytes(other_actor), bytes);
    // The carry limit the files disagree on stays as it is in both.
    QVERIFY(read_bytes(other.path() + "/gamedata/config/system.ltx")
                .contains("\r\nmax_weight          = 55\r\n"));
    QVERIFY(s.state("textbox_36").disagreeing);
}

// Each row gives the answer to the three-way save question that a folder change asks when edits
// are unsaved.
void TestEditor::folder_change_with_changed_fields_asks_data()
{
    QTest::addColumn<SaveAnswer>("answer");
    QTest::newRow("Save") << SaveAnswer::save;
    QTest::newRow("Discard") << SaveAnswer::discard;
    QTest::newRow("Cancel") << SaveAnswer::cancel;
}

void TestEditor::folder_change_with_changed_fields_asks()
{
    QFETCH(SaveAnswer, answer);
    EditorSetup s;
    s.start();
    // novice_0 typed as 50 percent is the multiplier 0.5, which is why the saved line below reads
    // burn_immunity 0.5.
    s.editor->show_as_percent();
    s.type("novice_0", "50");
    s.type("textbox_36", "70");
    const QByteArray conf_before = read_bytes(s.conf_path());
    // A snapshot of the first folder's files, so VERIFY_UNTOUCHED can check that Discard and
    // Cancel wrote nothing.
    const Files before = files_of(s);
    QTemporaryDir other;
    copy_demo_game(other.path());

    s.editor->choose_game_folder();
    // save_answers is the queue of replies to the three-button question.
    s.window.save_answers = {answer};
    const Editor::FolderChoice choice = s.editor->select_game_folder(other.path());
    // The question counts the two changed values and names both folders as given.
    QCOMPARE(
        s.window.questions,
        QStringList{QString::fromUtf8("2 geänderte Werte von \"%1\" sind nicht gespeichert.\n\n"
                                      "Vor dem Wechsel zum Spielordner \"%2\" speichern?")
                        .arg(s.game.path(), other.path())});
    QCOMPARE(s.window.save_buttons,
             (QStringList{"Speichern", QString::fromUtf8("Änderungen verwerfen"), "Abbrechen"}));
    QVERIFY(s.window.messages.isEmpty());
    if (answer == SaveAnswer::save) {
        // Saved into the first folder, then the other one is taken.
        QVERIFY(s.actor().contains("\r\nburn_immunity          = 0.5\r\n"));
        QVERIFY(s.actor().contains("\r\nmax_item_mass       = 70 "));
    } else {
        VERIFY_UNTOUCHED(s, before);
    }
    // Save and Discard both go on to the new folder, which loads in the kept percent view: its
    // novice_0 of 0.4 shows as 60.
    if (answer != SaveAnswer::cancel) {
        QCOMPARE(choice, Editor::FolderChoice::accepted);
        QCOMPARE(s.editor->game_folder(), other.path());
        QVERIFY(!s.window.dialog_open);
        QCOMPARE(s.window.view, FieldView::percent);
        QCOMPARE(s.field("novice_0"), QStringLiteral("60"));
        QCOMPARE(s.field("textbox_36"), QStringLiteral("55"));
        QCOMPARE(s.editor->changed_count(), 0);
        QVERIFY(read_bytes(s.conf_path()).contains(other.path().toLocal8Bit()));
    } else {
        // Everything as it was: folder, settings, view, the edits and the dialog.
        QCOMPARE(choice, Editor::FolderChoice::refused);
        QCOMPARE(s.editor->game_folder(), s.game.path());
        QVERIFY(s.window.dialog_open);
        QCOMPARE(s.window.view, FieldView::percent);
        QCOMPARE(s.field("novice_0"), QStringLiteral("50"));
        // novice_1 was never typed into, and it still shows its loaded percent value.
        QCOMPARE(s.field("novice_1"), QStringLiteral("60"));
        QCOMPARE(s.field("textbox_36"), QStringLiteral("70"));
        QCOMPARE(s.editor->changed_count(), 2);
        QCOMPARE(read_bytes(s.conf_path()), conf_before);
        // The edits are still those of the first folder: a Save writes them there.
        s.editor->save();
        QVERIFY(s.actor().contains("\r\nburn_immunity          = 0.5\r\n"));
        QVERIFY(s.actor().contains("\r\nmax_item_mass       = 70 "));
    }
}

void TestEditor::folder_change_to_unloadable_folder_changes_nothing()
{
    EditorSetup s;
    s.start();
    // The default copies are removed after start, so the bare folder cannot be restored and is
    // refused.
    QDir(s.program.path() + "/default_files").removeRecursively();
    const QByteArray conf_before = read_bytes(s.conf_path());
    QTemporaryDir bare;
    write_bytes(bare.path() + "/bin/XR_3DA.exe", {});
    // This edit makes the folder change ask the save question first.
    s.type("textbox_36", "77");

    s.window.save_answers = {SaveAnswer::discard}; // the folder is refused all the same
    QCOMPARE(s.editor->select_game_folder(bare.path()), Editor::FolderChoice::refused);
    QCOMPARE(s.window.messages.size(), 1);
    QCOMPARE(s.editor->game_folder(), s.game.path());
    QCOMPARE(read_bytes(s.conf_path()), conf_before);
    // The refused change keeps the edit and its changed mark, even though Discard was answered.
    QCOMPARE(s.field("textbox_36"), QStringLiteral("77"));
    QVERIFY(s.state("textbox_36").changed);
    QVERIFY(!QFileInfo::exists(bare.path() + "/gamedata"));

    // Wrong folder in change mode: the language's message, and no question first.
    const qsizetype asked = s.window.questions.size();
    // The program folder has no game executable. It is refused with a message naming XR_3DA.exe,
    // without the save question being asked first.
    QCOMPARE(s.editor->select_game_folder(s.program.path()), Editor::FolderChoice::refused);
    QVERIFY(s.window.messages.last().contains("XR_3DA.exe"));
    QCOMPARE(s.window.questions.size(), asked);
    QCOMPARE(s.editor->game_folder(), s.game.path());
}

// A folder's name goes into every message as it is: a "%1" in it is no place for a value.
void TestEditor::a_folder_name_is_shown_as_it_is()
{
    EditorSetup s;
    s.start();
    s.type("textbox_36", "77");
    QTemporaryDir parent;
    // The folder name holds %1 and %2. The multi-argument QString::arg fills all markers in one
    // pass, so those markers stay literal in the expected question.
    const QString folder = parent.path() + "/mod%1folder%2";
    copy_demo_game(folder);
    const QString actor = folder + "/gamedata/config/creatures/actor.ltx";
    QVERIFY(QFile::remove(actor));
    // A folder in the place of actor.ltx makes the game files unloadable, so the choice is refused
    // after the save question.
    QVERIFY(QDir().mkpath(actor)); // a folder where the file should be: it cannot be read

    s.window.save_answers = {SaveAnswer::discard};
    QCOMPARE(s.editor->select_game_folder(folder), Editor::FolderChoice::refused);
    // In the language of the language file the editor applied.
    QCOMPARE(s.window.questions,
             QStringList{QString::fromUtf8("1 geänderter Wert von \"%1\" ist nicht gespeichert.\n\n"
                                           "Vor dem Wechsel zum Spielordner \"%2\" speichern?")
                             .arg(s.game.path(), folder)});
    // The expected message is joined by concatenation, so the folder name with its markers appears
    // in it unchanged.
    QCOMPARE(s.window.messages,
             QStringList{"Der Ordner \"" + folder +
                         "\" wurde nicht übernommen. Die Spieldateien wurden nicht geladen. \"" +
                         native(actor) +
                         "\" kann nicht gelesen werden: es ist ein Ordner, keine "
                         "Datei."});
}

void TestEditor::cancel_and_close_depend_on_the_mode()
{
    EditorSetup s;
    s.start();
    // In change mode, Cancel and closing the dialog only close it. Neither ends the program or
    // asks about the unsaved edit.
    s.type("novice_0", "0.1"); // unsaved edits do not hold the program
    s.editor->choose_game_folder();
    s.editor->cancel_game_folder();
    QVERIFY(!s.window.dialog_open);
    QVERIFY(!s.window.ended);
    s.editor->choose_game_folder();
    s.editor->close_game_folder_dialog();
    QVERIFY(!s.window.dialog_open);
    QVERIFY(!s.window.ended);
    QVERIFY(s.window.questions.isEmpty());

    // On a first start there is no folder to go back to, so closing the dialog ends the program.
    // conf then either does not exist or names no game folder.
    EditorSetup first;
    QFile::remove(first.conf_path());
    first.start();
    first.editor->close_game_folder_dialog();
    QVERIFY(first.window.ended);
    QVERIFY(first.window.questions.isEmpty());
    QVERIFY(!QFileInfo::exists(first.conf_path()) ||
            !read_bytes(first.conf_path()).contains(first.game.path().toLocal8Bit()));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application. The moc
// include provides the meta-object code that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestEditor)
#include "test_editor.moc"
