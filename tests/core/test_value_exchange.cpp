// Moving values: a values file written from the fields and read back, values taken from another
// actor.ltx or a values file, and "Take values only" from a backup. Nothing reaches the game
// files before a Save.

#include "editor_setup.h"
#include "platform/program_texts.h"
#include "support/export_targets.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// Tests moving values in and out of the fields: export_values writes them into a values file,
// import_values reads a values file or any actor.ltx into the fields as edits, and
// take_backup_values takes them from a backup. made_up_actor and made_up_system join the lines
// that actor_lines and system_lines give, so rows can swap single lines through replaced(); these
// four constants are lines those files hold. Imports and takes leave the game files as they were
// until save is called, and each export target is checked against the program's places, once more
// after the replace question.
const QByteArray novice_burn_line = "burn_immunity          = 0.4";
const QByteArray novice_strike_line = "strike_immunity        = 0.4";
const QByteArray morale_line = "morale_v            = 0.0005";
const QByteArray pickup_line = "pickup_distance     = 2.1";

QByteArray made_up_actor()
{
    return join_lines(actor_lines());
}
QByteArray made_up_system()
{
    return join_lines(system_lines());
}

// The fields as the multiplier view shows them.
QStringList multipliers(EditorSetup& s)
{
    // Switches the editor to the multiplier view as a side effect, so later comparisons use that
    // view too.
    s.editor->show_as_multiplicator();
    return s.fields();
}

} // namespace

class TestValueExchange : public QObject {
    Q_OBJECT

private slots:
    void export_read_back_gives_the_same_values_data();
    void export_read_back_gives_the_same_values();
    void export_is_in_the_game_files_form();
    void export_leaves_out_what_has_no_value();
    void export_writes_only_where_it_may_data();
    void export_writes_only_where_it_may();
    void export_looks_again_after_its_question_data();
    void export_looks_again_after_its_question();
    void import_from_each_kind_of_file_data();
    void import_from_each_kind_of_file();
    void import_asks_first_when_values_are_changed();
    void import_refuses_what_holds_no_value_data();
    void import_refuses_what_holds_no_value();
    void take_values_from_a_backup_into_files_changed_elsewhere();
};

void TestValueExchange::export_read_back_gives_the_same_values_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("percent");
    // An empty field name means nothing is typed before the export.
    QTest::newRow("as loaded") << QString() << QString() << false;
    // Typed as a percent, yet exported and read back as a multiplier.
    QTest::newRow("edited in the percent view") << "veteran_4"
                                                << "37.5" << true;
    QTest::newRow("a value in exponent form") << "textbox_46"
                                              << "5e-05" << false;
    // A comma is accepted when typed; the file and the expected texts use a dot.
    QTest::newRow("a comma as the decimal separator") << "textbox_40"
                                                      << "1,75" << false;
}

void TestValueExchange::export_read_back_gives_the_same_values()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, percent);
    EditorSetup s(made_up_actor(), made_up_system());
    s.start();
    if (percent)
        s.editor->show_as_percent();
    if (!field.isEmpty())
        s.type(field, typed);
    const QString path = s.program.path() + "/shared-values.ltx";
    QVERIFY(s.editor->export_values(path));
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // The multiplier view with commas made dots gives the texts the importing side must show.
    QStringList expected = multipliers(s);
    // The file holds each value as a Save would write it.
    for (QString& value : expected)
        value.replace(',', '.');

    // Another installation, whose values all differ, takes them.
    QList<QByteArray> other = actor_lines();
    QList<QByteArray> other_system = system_lines();
    for (QList<QByteArray>* file : {&other, &other_system}) {
        for (QByteArray& line : *file)
            line.replace("= ", "= 9");
    }
    EditorSetup t(join_lines(other), join_lines(other_system));
    t.start();
    QVERIFY(t.editor->import_values(path));
    QVERIFY2(t.window.messages.isEmpty(), qPrintable(t.window.messages.join('\n')));
    QCOMPARE(t.fields(), expected);
    // All 57 exported values differ, so each is an edit, and the status gives the count and the
    // file path.
    QCOMPARE(t.editor->changed_count(), 57);
    QVERIFY2(t.window.status().contains(QStringLiteral("57")), qPrintable(t.window.status()));
    QVERIFY2(t.window.status().contains(path), qPrintable(t.window.status()));
}

void TestValueExchange::export_is_in_the_game_files_form()
{
    EditorSetup s(made_up_actor(), made_up_system());
    s.start();
    const QString path = s.program.path() + "/values.ltx";
    QVERIFY(s.editor->export_values(path));
    const QByteArray bytes = read_bytes(path);
    const QList<QByteArray> lines = bytes.split('\n');
    // Split on LF, an empty last piece shows the file ends with a line end; each earlier piece
    // ends in CR, so all lines are CRLF.
    QCOMPARE(lines.last(), QByteArray());
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        QVERIFY2(lines[i].endsWith('\r'), lines[i].constData());
    // The folder's own name and the date; never where it is.
    const QString name = QDir(s.game.path()).dirName();
    // The header line without its CR: folder name and today's date in yyyy-MM-dd.
    QCOMPARE(QString::fromLatin1(lines[0].chopped(1)),
             QStringLiteral("; Ferrowin values: %1, %2")
                 .arg(name, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    QVERIFY(!bytes.contains(QDir(s.game.path()).absolutePath().toLocal8Bit()));
    // Values are written "key = value" with single spaces, sections separated by an empty line,
    // unlike the padded game files.
    const QByteArray expected_parts[] = {
        "\r\n[actor_immunities_gd_novice]\r\nburn_immunity = 0.4\r\nstrike_immunity = 0.4\r\n",
        "fire_wound_immunity = 0.6\r\n\r\n[actor]\r\nmax_item_mass = 55\r\n",
        "jump_speed = 7.5\r\n\r\n[actor_condition]\r\nradiation_v = -0.004\r\n",
        "overweight_walk_k = 5\r\n",
    };
    for (const QByteArray& part : expected_parts)
        QVERIFY2(bytes.contains(part), part.constData());
    QVERIFY(bytes.endsWith("overweight_walk_k = 5\r\n"));
    // A name Windows-1252 can hold gives a file without a UTF-8 byte order mark.
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY2(s.window.status().contains(path), qPrintable(s.window.status()));

    // A folder name that Windows-1252 cannot hold makes the file UTF-8, marked as such.
    QTemporaryDir parent;
    const QString game = parent.path() + QStringLiteral("/Игра");
    QVERIFY(QDir().mkpath(game));
    copy_demo_game(game);
    EditorSetup u;
    u.start();
    QCOMPARE(u.editor->select_game_folder(game), Editor::FolderChoice::accepted);
    QVERIFY2(u.window.messages.isEmpty(), qPrintable(u.window.messages.join(QLatin1Char(10))));
    // The path from the first export is reused, so the replace question comes and a yes replaces
    // the file.
    u.window.answers << true; // the file of the first export is there: replace it
    QVERIFY(u.editor->export_values(path));
    QCOMPARE(u.window.questions, QStringList{text_of("[question_replace_file]").arg(path)});
    QVERIFY(read_bytes(path).startsWith("\xEF\xBB\xBF; Ferrowin values: " +
                                        QStringLiteral("Игра").toUtf8()));
}

void TestValueExchange::export_leaves_out_what_has_no_value()
{
    // A line the files lack leaves its field disabled; an emptied field and a non-number have no
    // value to give either.
    EditorSetup s(join_lines(replaced(actor_lines(), morale_line, {})), made_up_system());
    s.start();
    s.type("novice_0", "");
    s.type("novice_1", "abc");
    const QString path = s.program.path() + "/values.ltx";
    QVERIFY(s.editor->export_values(path));
    const QByteArray bytes = read_bytes(path);
    QVERIFY(!bytes.contains("morale_v"));
    // The section header is directly followed by shock_immunity, so both the emptied burn value
    // and the non-number strike value are left out.
    QVERIFY(bytes.contains("[actor_immunities_gd_novice]\r\nshock_immunity = 0.45\r\n"));
    QVERIFY(!bytes.contains("abc"));
    // One message names all three: the field without a line, the emptied field with "(leer)", and
    // the non-number in quotes.
    QCOMPARE(s.window.messages.size(), 1);
    const QString told = s.window.messages[0];
    for (const char* named : {"Moral", "Novice – Feuer (leer)", "\"abc\""})
        QVERIFY2(told.contains(QString::fromUtf8(named)), qPrintable(told));
}

void TestValueExchange::export_writes_only_where_it_may_data()
{
    add_export_target_rows();
}

void TestValueExchange::export_writes_only_where_it_may()
{
    QFETCH(QString, kind);
    EditorSetup s(made_up_actor(), made_up_system());
    s.start();
    QTemporaryDir elsewhere;
    // The target is made in one of the given places by row kind; an empty reason means the export
    // may write there.
    const ExportTarget target =
        make_export_target(kind, {s.game.path(), s.program.path(), s.user_data(),
                                  s.program.path() + "/user-config", elsewhere.path()});
    // Snapshots the watched paths to prove a refused export changes none of them.
    const QStringList before = disk_states(target.watched);
    s.window.answers << true; // where the editor asks before replacing a file: replace it

    const bool exported = s.editor->export_values(target.path);
    if (target.reason.isEmpty()) {
        QVERIFY2(exported, qPrintable(s.window.messages.join('\n')));
        QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
        // The replace question comes only when the target file already existed.
        QCOMPARE(s.window.questions,
                 target.exists ? QStringList{text_of("[question_replace_file]").arg(target.path)}
                               : QStringList{});
        QVERIFY(read_bytes(target.path).contains("\r\n[actor]\r\nmax_item_mass = 55\r\n"));
    } else {
        QVERIFY(!exported);
        // The message names the path and why; nothing is asked and nothing written.
        QCOMPARE(s.window.messages,
                 QStringList{export_refused_message(target.path, target.reason)});
        QCOMPARE(s.window.questions, QStringList{});
        QCOMPARE(disk_states(target.watched), before);
    }
    // Either way an export never touches the game files.
    QCOMPARE(s.actor(), made_up_actor());
    QCOMPARE(s.system(), made_up_system());
}

void TestValueExchange::export_looks_again_after_its_question_data()
{
    // What the user's file became while the question was open.
    QTest::addColumn<QString>("kind");
    // Hard links can be made on every platform; named pipes and symbolic links only on Unix.
    QTest::newRow("another name of the game file") << "a hard link to a game file";
#ifdef Q_OS_UNIX
    QTest::newRow("a named pipe") << "a named pipe";
    QTest::newRow("a link to a game file") << "a link to a game file";
#endif
}

void TestValueExchange::export_looks_again_after_its_question()
{
    QFETCH(QString, kind);
    EditorSetup s(made_up_actor(), made_up_system());
    s.start();
    QTemporaryDir elsewhere;
    const ExportPlaces places{s.game.path(), s.program.path(), s.user_data(),
                              s.program.path() + "/user-config", elsewhere.path()};
    // A file of the user's at the path the hostile one takes.
    const ExportTarget target = make_export_target(kind, places);
    QTemporaryDir aside;
    // The hostile target is moved aside and an ordinary file put at its path, so the export's
    // first check passes and the replace question is asked.
    const QString moved = aside.path() + "/moved";
    QVERIFY(QFile::rename(target.path, moved));
    write_bytes(target.path, "; an older values file\r\n");
    // Runs while the question is open: puts the hostile target back, so only a second check after
    // the answer can refuse it.
    s.window.while_asking = [&] {
        QVERIFY(QFile::remove(target.path));
        QVERIFY(QFile::rename(moved, target.path));
    };
    s.window.answers << true;
    // Refused after the yes, with the message the target's reason gives, and the game files
    // unchanged.
    QVERIFY(!s.editor->export_values(target.path));
    QCOMPARE(s.window.questions, QStringList{text_of("[question_replace_file]").arg(target.path)});
    QCOMPARE(s.window.messages, QStringList{export_refused_message(target.path, target.reason)});
    QCOMPARE(s.actor(), made_up_actor());
    QCOMPARE(s.system(), made_up_system());
}

void TestValueExchange::import_from_each_kind_of_file_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("changed"); // field=new text
    QTest::addColumn<QStringList>("told");    // what the message names; empty: no message

    // Another actor.ltx: LF line ends, the sections in another order, other values.
    QList<QByteArray> lines = actor_lines();
    // The novice section and what follows it come first, then the lines before it.
    QList<QByteArray> reordered = lines.mid(lines.indexOf("[actor_immunities_gd_novice]"));
    reordered += lines.mid(0, lines.indexOf("[actor_immunities_gd_novice]"));
    reordered = replaced(reordered, novice_burn_line, {"burn_immunity = 0.3"});
    // Upper-case key, no spaces and a trailing comment; the row expects the value 0.001 to arrive
    // all the same.
    reordered = replaced(reordered, morale_line, {"MORALE_V=0.001 ; changed"});
    QTest::newRow("a game file") << join_lines(reordered, LineEnds::lf)
                                 << QStringList{"novice_0=0.3", "textbox_46=0.001"}
                                 << QStringList();

    // Only two values; the one message must name the three fields listed.
    QTest::newRow("a values file lacking lines")
        << crlf({"; Ferrowin values: other, 2026-01-01", "[actor_immunities_gd_master]",
                 "burn_immunity = 0.25", "[actor]", "sprint_koef = 3"})
        << QStringList{"master_0=0.25", "textbox_38=3"}
        << QStringList{"Master – Schlag", "Novice – Feuer", "Laufgeschwindigkeit"};

    // ".5" is taken as typed; "strong" is named in quotes and burn keeps its loaded value.
    QTest::newRow("a file with a non-number")
        << crlf({"[actor_immunities_gd_novice]", "burn_immunity = strong", "strike_immunity = .5"})
        << QStringList{"novice_1=.5"} << QStringList{"Novice – Feuer (\"strong\")"};
}

void TestValueExchange::import_from_each_kind_of_file()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, changed);
    QFETCH(QStringList, told);
    EditorSetup s(made_up_actor(), made_up_system());
    s.start();
    const Files before = files_of(s);
    const QString path = s.program.path() + "/from.ltx";
    write_bytes(path, file);

    QVERIFY(s.editor->import_values(path));
    // Starts from the loaded texts and sets each changed field, found by name, to the text after
    // the first '='.
    QStringList expected = actor_values();
    for (const QString& change : changed)
        expected[field_named(change.section('=', 0, 0)).number()] = change.section('=', 1);
    QCOMPARE(s.fields(), expected);
    // Only fields that got a new value count as edits.
    QCOMPARE(s.editor->changed_count(), changed.size());
    VERIFY_UNTOUCHED(s, before);
    if (told.isEmpty()) {
        QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    } else {
        QCOMPARE(s.window.messages.size(), 1);
        for (const QString& name : told)
            QVERIFY2(s.window.messages[0].contains(name), qPrintable(s.window.messages[0]));
    }
}

void TestValueExchange::import_asks_first_when_values_are_changed()
{
    EditorSetup s(made_up_actor(), made_up_system());
    s.start();
    const QString path = s.program.path() + "/from.ltx";
    write_bytes(path, crlf({"[actor]", "sprint_koef = 3"}));
    s.type("textbox_39", "2.5");

    // With an edit pending, import asks first; no refuses it and both fields stay, textbox_38 at
    // the loaded 2.6.
    s.window.answers = {false};
    QVERIFY(!s.editor->import_values(path));
    QCOMPARE(s.window.questions.size(), 1);
    QCOMPARE(s.field("textbox_38"), QStringLiteral("2.6"));
    QCOMPARE(s.field("textbox_39"), QStringLiteral("2.5"));

    s.window.answers = {true};
    QVERIFY(s.editor->import_values(path));
    QCOMPARE(s.window.questions.size(), 2);
    // The yes imports the file's 3; the pending edit of textbox_39 is kept.
    QCOMPARE(s.field("textbox_38"), QStringLiteral("3"));
    // A field the file lacks keeps what it holds.
    QCOMPARE(s.field("textbox_39"), QStringLiteral("2.5"));
}

void TestValueExchange::import_refuses_what_holds_no_value_data()
{
    QTest::addColumn<QString>("name");
    // A null QByteArray writes no file, while QByteArray("") is not null and writes an empty one.
    QTest::addColumn<QByteArray>("bytes"); // nothing written: no such file
    QTest::newRow("no such file") << "missing.ltx" << QByteArray();
    QTest::newRow("an empty file") << "empty.ltx" << QByteArray("");
    // system.ltx holds none of the editor's values.
    QTest::newRow("no value of the editor") << "system.ltx" << made_up_system();
    QTest::newRow("only non-numbers") << "odd.ltx" << crlf({"[actor]", "run_coef = fast"});
}

void TestValueExchange::import_refuses_what_holds_no_value()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    EditorSetup s(made_up_actor(), made_up_system());
    s.start();
    const QString path = s.program.path() + "/" + name;
    if (!bytes.isNull())
        write_bytes(path, bytes);
    // Kept to show that a refused import leaves the status as it was.
    const QString status = s.window.status();
    QVERIFY(!s.editor->import_values(path));
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY2(s.window.messages[0].contains(path), qPrintable(s.window.messages[0]));
    QCOMPARE(s.fields(), actor_values());
    QCOMPARE(s.editor->changed_count(), 0);
    QCOMPARE(s.window.status(), status);
}

void TestValueExchange::take_values_from_a_backup_into_files_changed_elsewhere()
{
    EditorSetup s(made_up_actor(), made_up_system());
    s.start();
    s.type("novice_0", "0.3");
    s.editor->save(); // the backup holds the made-up files
    // Two saves make two backups: the newest holds the files with 0.3, the older the made-up
    // files.
    s.type("novice_0", "0.2");
    s.editor->save(); // and this one the files with 0.3

    // A mod update brings new files: other lines, and other values.
    QList<QByteArray> modded =
        replaced(actor_lines(), pickup_line, {"pickup_distance     = 3.5", "; added by the mod"});
    modded = replaced(modded, novice_strike_line, {"strike_immunity        = 0.33"});
    const QByteArray modded_system =
        join_lines(replaced(system_lines(), "slot_knife          = 0", {"slot_knife = 2"}));
    write_bytes(s.actor_path(), join_lines(modded));
    write_bytes(s.system_path(), modded_system);
    s.editor->load();

    s.editor->restore_backup();
    QCOMPARE(s.window.backups.size(), size_t(2));
    // Index 0 is the newest backup, the one saved with 0.3.
    QVERIFY(s.editor->take_backup_values(0)); // the newest
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.3"));
    // strike takes the backup's 0.4 over the modded 0.33, so two fields change while actor.ltx
    // stays the modded file.
    QCOMPARE(s.field("novice_1"), QStringLiteral("0.4"));
    QCOMPARE(s.editor->changed_count(), 2);
    QCOMPARE(s.actor(), join_lines(modded));
    QVERIFY2(s.window.status().contains(QStringLiteral("Sicherung")),
             qPrintable(s.window.status()));

    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // After the Save only the two value lines differ from the mod's files; the added line, the
    // pickup distance and system.ltx stay as the mod wrote them.
    modded = replaced(modded, novice_burn_line, {"burn_immunity          = 0.3"});
    modded = replaced(modded, "strike_immunity        = 0.33", {novice_strike_line});
    QCOMPARE(s.actor(), join_lines(modded));
    QCOMPARE(s.system(), modded_system);
    QCOMPARE(s.editor->changed_count(), 0);
}

QTEST_GUILESS_MAIN(TestValueExchange)
#include "test_value_exchange.moc"
