// The editor as a whole, on a made-up program folder and game folder, through a window without
// widgets: start-up, Load, Save, Load default values, the display mode and the folder choice.

#include "core/editor.h"
#include "support/fake_window.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

QStringList lines_of(const QByteArray& bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines that differ between two versions of a file of the same length: index -> new line.
QMap<int, QString> changed_lines(const QByteArray& before, const QByteArray& after)
{
    const QStringList old_lines = lines_of(before);
    const QStringList new_lines = lines_of(after);
    QMap<int, QString> changes;
    if (old_lines.size() != new_lines.size()) {
        changes.insert(-1, QStringLiteral("line count %1 -> %2").arg(old_lines.size()).arg(new_lines.size()));
        return changes;
    }
    for (int i = 0; i < old_lines.size(); ++i) {
        if (old_lines[i] != new_lines[i])
            changes.insert(i, new_lines[i]);
    }
    return changes;
}

int line_index(const QByteArray& bytes, const QString& start)
{
    const QStringList lines = lines_of(bytes);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().startsWith(start))
            return i;
    }
    return -1;
}

// A program folder with the shipped languages and the demo default copies, a copy of the demo
// game, and an editor on them whose conf names the game folder (unless told otherwise).
struct Setup {
    QTemporaryDir program;
    QTemporaryDir game;
    FakeWindow window;
    std::unique_ptr<Editor> editor;

    explicit Setup(bool with_conf = true)
    {
        copy_languages(program.path());
        copy_default_files(program.path());
        copy_demo_game(game.path());
        if (with_conf)
            write_conf(game.path());
        editor = std::make_unique<Editor>(EditorFolders{program.path(), program.path() + "/user-config",
                                                        program.path() + "/user-data"},
                                          window);
    }
    void write_conf(const QString& folder, const char* language = "0")
    {
        write_bytes(conf_path(), crlf({"{general options}", "[game_folder]", folder.toLocal8Bit().constData(),
                                       "[language]", language}));
    }
    QString conf_path() const { return program.path() + "/conf"; }
    QString actor_path() const { return game.path() + "/gamedata/config/creatures/actor.ltx"; }
    QString system_path() const { return game.path() + "/gamedata/config/system.ltx"; }
    QString field(const char* array, int index) const { return window.field_text(QLatin1String(array), index); }
    void set_field(const char* array, int index, const QString& text)
    {
        window.set_field_text(QLatin1String(array), index, text);
    }
};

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
    void save_rewrites_only_the_edited_lines();
    void save_in_percent_mode_writes_multipliers();
    void load_discards_edits_and_returns_to_multipliers();
    void default_values_reach_the_files_only_through_save();
    void failed_save_changes_no_file();
    void save_refuses_a_field_the_code_page_cannot_hold();
    void save_refuses_a_line_break_in_a_field_data();
    void save_refuses_a_line_break_in_a_field();
    void save_reports_a_missing_immunity_section();
    void save_refuses_before_any_file_was_loaded();
    void folder_change_loads_the_new_folder();
    void folder_change_to_unloadable_folder_changes_nothing();
    void cancel_and_close_depend_on_the_mode();
};

void TestEditor::normal_start_shows_the_game_values()
{
    Setup s;
    s.editor->start_up();
    QVERIFY(!s.window.dialog_open);
    QVERIFY(s.window.main_visible);
    QVERIFY(s.window.messages.isEmpty());
    QCOMPARE(s.field("novice", 0), QStringLiteral("0.4"));
    QCOMPARE(s.field("master", 0), QStringLiteral("1.0"));
    QCOMPARE(s.field("textbox", 36), QStringLiteral("55"));
    QCOMPARE(s.field("textbox", 53), QStringLiteral("-0.0025"));
    QVERIFY(s.window.is_checked(show_as_multiplicator));
    QVERIFY(!s.window.is_checked(show_as_percent));
    // The last status text is the loaded text after the system file's path.
    QVERIFY(s.window.status().endsWith(QStringLiteral("system.ltx geladen: ")));
    QVERIFY(s.window.status().startsWith(s.game.path()));
    // The language step rewrote conf with all five lines.
    QCOMPARE(read_bytes(s.conf_path()),
             crlf({"{general options}", "[game_folder]", s.game.path().toLocal8Bit().constData(),
                   "[language]", " 0 "}));
    QCOMPARE(s.window.language_items, QStringList({"Deutsch.lng", "English.lng"}));
}

void TestEditor::first_start_waits_for_a_folder()
{
    Setup s(false);
    QTemporaryDir cwd;
    const QString old_cwd = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    s.editor->start_up();
    QDir::setCurrent(old_cwd);

    QVERIFY(s.window.dialog_open);
    QVERIFY(!s.window.main_visible);
    // Nothing was restored anywhere while no folder was known.
    QVERIFY(!QFileInfo::exists(cwd.path() + "/gamedata"));
    QVERIFY(!QFileInfo::exists("/gamedata"));
    QVERIFY(s.field("novice", 0).isEmpty());
    QCOMPARE(read_bytes(s.conf_path()), crlf({"{general options}", "[game_folder]", "", "[language]", " 0 "}));

    // A folder without the game's executable is refused with the start-up message.
    QCOMPARE(s.editor->select_game_folder(cwd.path()), Editor::FolderChoice::refused);
    QCOMPARE(s.window.messages, QStringList{"Wrong Path selected"});
    QVERIFY(s.editor->game_folder().isEmpty());
    QVERIFY(s.window.dialog_open);

    QCOMPARE(s.editor->select_game_folder(s.game.path()), Editor::FolderChoice::accepted);
    QVERIFY(s.window.main_visible);
    QVERIFY(!s.window.dialog_open);
    QCOMPARE(s.editor->game_folder(), s.game.path());
    QCOMPARE(read_bytes(s.conf_path()),
             crlf({"{general options}", "[game_folder]", s.game.path().toLocal8Bit().constData(),
                   "[language]", "0"}));
    QCOMPARE(s.field("novice", 0), QStringLiteral("0.4"));
    QCOMPARE(s.field("textbox", 37), QStringLiteral("60"));
}

void TestEditor::first_start_refuses_a_folder_whose_files_cannot_be_loaded()
{
    Setup s(false);
    QDir(s.program.path() + "/default_files").removeRecursively();
    s.editor->start_up();
    QTemporaryDir bare;
    write_bytes(bare.path() + "/bin/XR_3DA.exe", {});
    s.window.messages.clear();

    QCOMPARE(s.editor->select_game_folder(bare.path()), Editor::FolderChoice::refused);
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY2(s.window.messages[0].contains("actor.ltx.default"), qPrintable(s.window.messages[0]));
    QVERIFY(s.editor->game_folder().isEmpty());
    QVERIFY(s.window.dialog_open);
    QVERIFY(!s.window.main_visible);
    QVERIFY(!read_bytes(s.conf_path()).contains(bare.path().toLocal8Bit()));
}

void TestEditor::refused_folder_is_left_untouched()
{
    // actor.ltx could be restored, system.ltx could not: neither may be put into the folder.
    Setup s(false);
    QFile::remove(s.program.path() + "/default_files/system.ltx.default");
    s.editor->start_up();
    QTemporaryDir bare;
    write_bytes(bare.path() + "/bin/XR_3DA.exe", {});
    QCOMPARE(s.editor->select_game_folder(bare.path()), Editor::FolderChoice::refused);
    QVERIFY(s.window.messages.last().contains("system.ltx.default"));
    QVERIFY(!QFileInfo::exists(bare.path() + "/gamedata"));
}

void TestEditor::folder_choice_keeps_a_language_that_could_not_be_applied()
{
    Setup s;
    s.write_conf(s.game.path(), "1");
    write_bytes(s.program.path() + "/languages/English.lng", many_lines(32768)); // too long to read
    s.editor->start_up();
    QCOMPARE(s.window.messages.size(), 1);
    QTemporaryDir other;
    copy_demo_game(other.path());
    QCOMPARE(s.editor->select_game_folder(other.path()), Editor::FolderChoice::accepted);
    QCOMPARE(lines_of(read_bytes(s.conf_path())).value(4), QStringLiteral("1"));
}

void TestEditor::missing_game_files_are_restored_at_start()
{
    Setup s;
    QDir(s.game.path() + "/gamedata").removeRecursively();
    s.editor->start_up();
    QVERIFY(s.window.messages.isEmpty());
    QCOMPARE(read_bytes(s.actor_path()), read_bytes(s.program.path() + "/default_files/actor.ltx.default"));
    QCOMPARE(read_bytes(s.system_path()), read_bytes(s.program.path() + "/default_files/system.ltx.default"));
    QCOMPARE(s.field("novice", 0), QStringLiteral("0.5")); // the default copy's value
    QCOMPARE(s.field("textbox", 36), QStringLiteral("50"));
    // Restored, then loaded: the created text directly after the file name.
    QVERIFY(s.window.status_history.contains(
        s.actor_path() + QStringLiteral(" wiederhergestellt aus der Standardkopie: ")));
}

void TestEditor::a_vanished_game_folder_opens_the_dialog()
{
    Setup s;
    const QString gone = s.game.path() + "/no-such-folder";
    s.write_conf(gone);
    s.editor->start_up();
    QVERIFY(s.window.dialog_open);
    QVERIFY(!s.window.main_visible);
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY(s.window.messages[0].contains(gone));
    QVERIFY(!QFileInfo::exists(gone));
}

void TestEditor::save_rewrites_only_the_edited_lines()
{
    Setup s;
    s.editor->start_up();
    const QByteArray actor_before = read_bytes(s.actor_path());
    const QByteArray system_before = read_bytes(s.system_path());

    s.set_field("veteran", 3, "0.75");
    s.set_field("textbox", 36, "80");
    s.set_field("textbox", 38, "3.1");
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));

    const QByteArray actor_after = read_bytes(s.actor_path());
    const int veteran = line_index(actor_before, "[actor_immunities_gd_veteran]");
    const int item_mass = line_index(actor_before, "max_item_mass");
    const int sprint = line_index(actor_before, "sprint_koef");
    // Untouched immunity lines are rewritten in the program's form; the edited ones carry the
    // new values; nothing outside the four sections and the catalogue keys changes.
    const QMap<int, QString> changes = changed_lines(actor_before, actor_after);
    QCOMPARE(changes.value(veteran + 4), QStringLiteral("wound_immunity = 0.75"));
    QCOMPARE(changes.value(item_mass), QStringLiteral("max_item_mass = 80"));
    QCOMPARE(changes.value(sprint), QStringLiteral("sprint_koef = 3.1"));
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const QString line = it.value();
        QVERIFY2(line.contains(" = "), qPrintable(QStringLiteral("%1: %2").arg(it.key()).arg(line)));
    }
    QVERIFY(!changes.contains(-1));
    const QMap<int, QString> system_changes = changed_lines(system_before, read_bytes(s.system_path()));
    QCOMPARE(system_changes.size(), 1);
    QCOMPARE(system_changes.first(), QStringLiteral("max_weight = 80"));
    QCOMPARE(s.window.status(), s.actor_path() + QStringLiteral(" gespeichert: "));

    // A second save with no edit writes the same bytes.
    s.editor->save();
    QCOMPARE(read_bytes(s.actor_path()), actor_after);
}

void TestEditor::save_in_percent_mode_writes_multipliers()
{
    Setup s;
    s.editor->start_up();
    s.editor->show_as_percent();
    QVERIFY(s.window.is_checked(show_as_percent));
    QCOMPARE(s.field("novice", 0), QStringLiteral("60")); // 0.4 as percent
    s.set_field("novice", 0, "25");
    s.editor->save();
    QVERIFY(s.window.is_checked(show_as_multiplicator));
    QVERIFY(!s.window.is_checked(show_as_percent));
    QCOMPARE(s.field("novice", 0), QStringLiteral("0.75"));
    QCOMPARE(s.field("novice", 1), QStringLiteral("0.4"));
    const QByteArray actor = read_bytes(s.actor_path());
    const int novice = line_index(actor, "[actor_immunities_gd_novice]");
    QCOMPARE(lines_of(actor)[novice + 1], QStringLiteral("burn_immunity = 0.75"));
    QCOMPARE(lines_of(actor)[novice + 2], QStringLiteral("strike_immunity = 0.4"));
}

void TestEditor::load_discards_edits_and_returns_to_multipliers()
{
    Setup s;
    s.editor->start_up();
    s.editor->show_as_percent();
    s.set_field("zoziruv", 2, "99");
    s.set_field("textbox", 44, "12");
    s.editor->load();
    QVERIFY(s.window.is_checked(show_as_multiplicator));
    QVERIFY(!s.window.is_checked(show_as_percent));
    QCOMPARE(s.field("zoziruv", 2), QStringLiteral("0.6"));
    QCOMPARE(s.field("textbox", 44), QStringLiteral("7.5"));
}

void TestEditor::default_values_reach_the_files_only_through_save()
{
    Setup s;
    s.editor->start_up();
    const QByteArray actor_before = read_bytes(s.actor_path());
    s.editor->load_default_values();
    QCOMPARE(s.window.status(), QStringLiteral("Standardwerte geladen - Speichern schreibt sie in die Spieldateien: "));
    QCOMPARE(s.field("novice", 0), QStringLiteral("0.5"));
    QCOMPARE(s.field("textbox", 36), QStringLiteral("50"));
    QCOMPARE(read_bytes(s.actor_path()), actor_before);

    s.editor->load();
    QCOMPARE(s.field("novice", 0), QStringLiteral("0.4"));

    s.editor->load_default_values();
    s.editor->save();
    const QByteArray actor = read_bytes(s.actor_path());
    QCOMPARE(lines_of(actor)[line_index(actor, "[actor_immunities_gd_novice]") + 1],
             QStringLiteral("burn_immunity = 0.5"));
    QVERIFY(read_bytes(s.system_path()).contains("max_weight = 50\r\n"));
}

void TestEditor::failed_save_changes_no_file()
{
    Setup s;
    s.editor->start_up();
    const QByteArray actor_before = read_bytes(s.actor_path());
    const QString status_before = s.window.status();
    // The system file's folder becomes a regular file: nothing can be written there.
    const QString config = s.game.path() + "/gamedata/config";
    QVERIFY(QDir(config).rename("system.ltx", "system.moved"));
    QVERIFY(QDir(config).mkdir("system.ltx"));

    s.set_field("novice", 0, "0.1");
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY2(s.window.messages[0].startsWith("Nothing was saved"), qPrintable(s.window.messages[0]));
    QVERIFY(s.window.messages[0].contains("system.ltx"));
    QCOMPARE(read_bytes(s.actor_path()), actor_before);
    QCOMPARE(s.window.status(), status_before);
}

void TestEditor::save_refuses_a_field_the_code_page_cannot_hold()
{
    Setup s;
    s.editor->start_up();
    const QByteArray actor_before = read_bytes(s.actor_path());
    const QByteArray system_before = read_bytes(s.system_path());
    s.set_field("novice", 0, "0.2");
    s.set_field("textbox", 46, QString::fromUtf8("ноль"));
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY(s.window.messages[0].contains("morale_v"));
    QCOMPARE(read_bytes(s.actor_path()), actor_before);
    QCOMPARE(read_bytes(s.system_path()), system_before);

    // Umlauts are fine: they belong to the code page.
    s.set_field("textbox", 46, QString::fromUtf8("ä"));
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY(read_bytes(s.actor_path()).contains("morale_v = \xE4\r\n"));
}

void TestEditor::save_refuses_a_line_break_in_a_field_data()
{
    QTest::addColumn<QString>("array");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("pasted line end in an immunity") << "novice" << 0 << "0.5\r\n" << "burn_immunity";
    QTest::newRow("lone CR in an immunity") << "master" << 8 << "0.5\r1" << "fire_wound_immunity";
    QTest::newRow("lone LF in the carry limit") << "textbox" << 36 << "45\n" << "max_item_mass";
}

void TestEditor::save_refuses_a_line_break_in_a_field()
{
    QFETCH(QString, array);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, named);
    Setup s;
    s.editor->start_up();
    const QByteArray actor_before = read_bytes(s.actor_path());
    const QByteArray system_before = read_bytes(s.system_path());
    s.window.set_field_text(array, index, text);
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY2(s.window.messages[0].contains(named), qPrintable(s.window.messages[0]));
    QVERIFY(s.window.messages[0].contains("line break"));
    QCOMPARE(read_bytes(s.actor_path()), actor_before);
    QCOMPARE(read_bytes(s.system_path()), system_before);
}

void TestEditor::save_reports_a_missing_immunity_section()
{
    Setup s;
    QByteArray actor = read_bytes(s.actor_path());
    actor.replace("[actor_immunities_gd_veteran]", "[actor_immunities_gd_Veteran]");
    write_bytes(s.actor_path(), actor);
    s.editor->start_up();
    QVERIFY(s.field("veteran", 0).isEmpty());
    s.set_field("veteran", 0, "0.3");
    s.set_field("novice", 0, "0.3");
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY(s.window.messages[0].contains("Veteran"));
    const QByteArray after = read_bytes(s.actor_path());
    const QMap<int, QString> changes = changed_lines(actor, after);
    const int veteran = line_index(actor, "[actor_immunities_gd_Veteran]");
    for (int row = 1; row <= 9; ++row)
        QVERIFY(!changes.contains(veteran + row));
    QVERIFY(after.contains("burn_immunity = 0.3\r\n"));
}

void TestEditor::save_refuses_before_any_file_was_loaded()
{
    Setup s(false);
    s.editor->start_up();
    s.window.messages.clear();
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY(s.window.messages[0].startsWith("Nothing was saved"));
}

void TestEditor::folder_change_loads_the_new_folder()
{
    Setup s;
    s.editor->start_up();
    QTemporaryDir other;
    copy_demo_game(other.path());
    QByteArray other_actor = read_bytes(other.path() + "/gamedata/config/creatures/actor.ltx");
    other_actor.replace("max_item_mass", "max_item_mass = 99 ;");
    write_bytes(other.path() + "/gamedata/config/creatures/actor.ltx", other_actor);

    s.editor->choose_game_folder();
    QVERIFY(s.window.dialog_open);
    QCOMPARE(s.editor->select_game_folder(other.path()), Editor::FolderChoice::accepted);
    QVERIFY(!s.window.dialog_open);
    QCOMPARE(s.field("textbox", 36), QStringLiteral("99"));
    // The language is kept in conf.
    QCOMPARE(read_bytes(s.conf_path()),
             crlf({"{general options}", "[game_folder]", other.path().toLocal8Bit().constData(),
                   "[language]", "0"}));

    const QByteArray first_actor = read_bytes(s.actor_path());
    s.set_field("textbox", 37, "61");
    s.editor->save();
    QCOMPARE(read_bytes(s.actor_path()), first_actor);
    QVERIFY(read_bytes(other.path() + "/gamedata/config/creatures/actor.ltx").contains("max_walk_weight = 61\r\n"));
}

void TestEditor::folder_change_to_unloadable_folder_changes_nothing()
{
    Setup s;
    s.editor->start_up();
    QDir(s.program.path() + "/default_files").removeRecursively();
    const QByteArray conf_before = read_bytes(s.conf_path());
    QTemporaryDir bare;
    write_bytes(bare.path() + "/bin/XR_3DA.exe", {});
    s.set_field("textbox", 36, "77");

    QCOMPARE(s.editor->select_game_folder(bare.path()), Editor::FolderChoice::refused);
    QCOMPARE(s.window.messages.size(), 1);
    QCOMPARE(s.editor->game_folder(), s.game.path());
    QCOMPARE(read_bytes(s.conf_path()), conf_before);
    QCOMPARE(s.field("textbox", 36), QStringLiteral("77"));

    // Wrong folder in change mode: the language's message.
    QCOMPARE(s.editor->select_game_folder(s.program.path()), Editor::FolderChoice::refused);
    QVERIFY(s.window.messages.last().contains("XR_3DA.exe"));
    QCOMPARE(s.editor->game_folder(), s.game.path());
}

void TestEditor::cancel_and_close_depend_on_the_mode()
{
    Setup s;
    s.editor->start_up();
    s.editor->choose_game_folder();
    s.editor->cancel_game_folder();
    QVERIFY(!s.window.dialog_open);
    QVERIFY(!s.window.ended);
    s.editor->choose_game_folder();
    s.editor->close_game_folder_dialog();
    QVERIFY(!s.window.dialog_open);
    QVERIFY(!s.window.ended);

    Setup first(false);
    first.editor->start_up();
    first.editor->close_game_folder_dialog();
    QVERIFY(first.window.ended);
    QVERIFY(!QFileInfo::exists(first.conf_path()) ||
            !read_bytes(first.conf_path()).contains(first.game.path().toLocal8Bit()));
}

QTEST_GUILESS_MAIN(TestEditor)
#include "test_editor.moc"
