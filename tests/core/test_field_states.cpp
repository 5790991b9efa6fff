// How the fields look while the user works: changed, invalid (with its tooltip), read-only in the
// percent view, disabled where the files have no line; and the two display modes, which convert
// only what the user edited and write nothing.

#include "editor_setup.h"

#include <QTest>

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// The made-up files with values that are no numbers or empty, and a line missing.
QList<QByteArray> odd_actor_lines()
{
    // Each replaced() call swaps one line of the made-up actor file; the empty list for
    // shock_immunity leaves that line out.
    QList<QByteArray> lines = actor_lines();
    // burn_immunity's "n/a" shows in novice_0, jump_speed's "fast" in textbox_44, the empty
    // morale_v in textbox_46, and the missing shock_immunity disables veteran_2, as the test below
    // checks.
    lines = replaced(lines, "burn_immunity          = 0.4", {"burn_immunity          = n/a"});
    lines = replaced(lines, "jump_speed          = 7.5          ; metres per second upwards",
                     {"jump_speed          = fast          ; metres per second upwards"});
    lines = replaced(lines, "morale_v            = 0.0005", {"morale_v            ="});
    lines = replaced(lines, "shock_immunity\t\t\t= 0.75", {});
    return lines;
}

} // namespace

// Each private slot is a QtTest test function, driving a started editor through EditorSetup and
// reading its fields, states and messages.
class TestFieldStates : public QObject {
    Q_OBJECT

private slots:
    void typing_marks_the_field_data();
    void typing_marks_the_field();
    void an_unchanged_field_is_never_marked();
    void a_value_changed_before_the_switch_stays_changed();
    void switching_back_refuses_an_edited_field_that_is_no_number();
    void a_switch_without_loaded_files_chooses_the_view();
};

void TestFieldStates::typing_marks_the_field_data()
{
    QTest::addColumn<bool>("percent");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("invalid");
    QTest::addColumn<QString>("tip"); // part of the tooltip of an invalid field

    // The tip for letters quotes the text typed; an empty text or blanks only gets a tip with
    // "leer" instead.
    QTest::newRow("multipliers: letters") << false << "novice_0"
                                          << "abc" << true << true << "\"abc\"";
    QTest::newRow("multipliers: empty") << false << "textbox_38"
                                        << "" << true << true << "leer";
    QTest::newRow("multipliers: blanks") << false << "textbox_38"
                                         << "  " << true << true << "leer";
    // A decimal comma is valid, but "2,5" differs from the loaded "2.6" and so is a change.
    QTest::newRow("multipliers: a decimal comma") << false << "textbox_38"
                                                  << "2,5" << true << false << "";
    // The loaded text typed exactly is no change; with a trailing blank it is a change, though
    // valid.
    QTest::newRow("multipliers: the loaded text") << false << "textbox_38"
                                                  << "2.6" << false << false << "";
    QTest::newRow("multipliers: the loaded value with a blank") << false << "textbox_38"
                                                                << "2.6 " << true << false << "";
    QTest::newRow("multipliers: a negative value's field") << false << "textbox_45"
                                                           << "-x" << true << true << "\"-x\"";
    QTest::newRow("percent: letters") << true << "novice_0"
                                      << "abc" << true << true << "\"abc\"";
    QTest::newRow("percent: empty") << true << "veteran_8"
                                    << "" << true << true << "leer";
    // In the percent view a number is valid, and any text other than the shown "60" is a change,
    // even the multiplier "0.4" itself.
    QTest::newRow("percent: a number") << true << "novice_0"
                                       << "50" << true << false << "";
    QTest::newRow("percent: the text shown at the switch") << true << "novice_0"
                                                           << "60" << false << false << "";
    QTest::newRow("percent: the multiplier") << true << "novice_0"
                                             << "0.4" << true << false << "";
    // A character field is not converted in the percent view, so "x" is invalid there as in the
    // other view.
    QTest::newRow("percent: a character value") << true << "textbox_38"
                                                << "x" << true << true << "\"x\"";
}

void TestFieldStates::typing_marks_the_field()
{
    QFETCH(bool, percent);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, changed);
    QFETCH(bool, invalid);
    QFETCH(QString, tip);
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    if (percent)
        s.editor->show_as_percent();
    // The text shown before typing is kept so that it can be typed back at the end.
    const QString shown = s.field(field);
    const FieldState before = s.state(field);
    QVERIFY(!before.changed && !before.invalid);

    s.type(field, text);
    const FieldState state = s.state(field);
    QCOMPARE(state.changed, changed);
    QCOMPARE(state.invalid, invalid);
    // In these rows typing never disables a field or makes it read-only.
    QVERIFY(state.enabled);
    QVERIFY(!state.read_only);
    if (invalid) {
        // Every invalid tooltip mentions "Zahl" and also the row's tip.
        QVERIFY2(state.tooltip.contains("Zahl"), qPrintable(state.tooltip));
        QVERIFY2(state.tooltip.contains(tip), qPrintable(state.tooltip));
    }
    // The model behind the editor must agree with the mark the field shows, and the editor's count
    // with both.
    QCOMPARE(s.editor->fields().is_changed(field_named(field)), changed);
    QCOMPARE(s.editor->changed_count(), changed ? 1 : 0);

    // Typed back, the field looks as it did.
    s.type(field, shown);
    // Typed back, the whole FieldState equals the one before, tooltip included, not just the
    // flags.
    QCOMPARE(s.state(field), before);
    QCOMPARE(s.editor->changed_count(), 0);
}

void TestFieldStates::an_unchanged_field_is_never_marked()
{
    EditorSetup s(join_lines(odd_actor_lines()), join_lines(system_lines()));
    s.start();
    QCOMPARE(s.field("novice_0"), QStringLiteral("n/a"));
    QCOMPARE(s.field("textbox_44"), QStringLiteral("fast"));
    QCOMPARE(s.field("textbox_46"), QString());
    QCOMPARE(s.editor->changed_count(), 0);
    // Loaded odd values mark nothing: no field is invalid or changed until it is edited.
    for (FieldId field : all_fields) {
        const QString name = name_of(field);
        QVERIFY2(!s.state(name).invalid && !s.state(name).changed, qPrintable(name));
    }
    // An empty value still has a line and stays enabled; veteran_2 has none, so it is disabled and
    // its tooltip names the missing key.
    QVERIFY(s.state("textbox_46").enabled);
    QVERIFY(!s.state("veteran_2").enabled);
    QVERIFY2(s.state("veteran_2").tooltip.contains("shock_immunity"),
             qPrintable(s.state("veteran_2").tooltip));

    // In the percent view a value that is no number is shown as it is, read-only; a disabled
    // field stays empty.
    s.editor->show_as_percent();
    QCOMPARE(s.field("novice_0"), QStringLiteral("n/a"));
    const FieldState shown = s.state("novice_0");
    QVERIFY(shown.read_only);
    QVERIFY(!shown.invalid && !shown.changed);
    // The tooltip says what the file holds.
    QVERIFY2(shown.tooltip.contains(QStringLiteral("Die Datei hat hier \"n/a\", keine Zahl")),
             qPrintable(shown.tooltip));
    // A field holding a number is converted, 0.4 to 60, and stays editable.
    QCOMPARE(s.field("novice_1"), QStringLiteral("60"));
    QVERIFY(!s.state("novice_1").read_only);
    QVERIFY(s.field("veteran_2").isEmpty());
    QVERIFY(!s.state("veteran_2").enabled);
    QCOMPARE(s.editor->changed_count(), 0);

    // Nothing was edited, so switching back gives no message and the read-only field becomes
    // editable again.
    s.editor->show_as_multiplicator();
    QVERIFY(s.window.messages.isEmpty());
    QCOMPARE(s.field("novice_0"), QStringLiteral("n/a"));
    QVERIFY(!s.state("novice_0").read_only);
    QCOMPARE(s.editor->changed_count(), 0);

    // Changed, such a field is marked like any other.
    s.type("textbox_44", "faster");
    // Letters other than the loaded "fast" are invalid; typing "fast" back clears the mark.
    QVERIFY(s.state("textbox_44").invalid);
    s.type("textbox_44", "fast");
    QVERIFY(!s.state("textbox_44").invalid);
    // A number typed into the empty field is a valid change.
    s.type("textbox_46", "0.001");
    QVERIFY(s.state("textbox_46").changed);
    QVERIFY(!s.state("textbox_46").invalid);
}

void TestFieldStates::a_value_changed_before_the_switch_stays_changed()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    // "0,5" is read as 0.5 and so shows as 50 after the switch.
    s.type("novice_0", "0,5");
    s.type("novice_1", "abc");
    s.editor->show_as_percent();
    QCOMPARE(s.field("novice_0"), QStringLiteral("50"));
    QVERIFY(s.state("novice_0").changed);
    QVERIFY(!s.state("novice_0").invalid);
    // Kept as typed, not converted, and still wrong.
    QCOMPARE(s.field("novice_1"), QStringLiteral("abc"));
    QVERIFY(s.state("novice_1").read_only);
    // Not what the file holds, but what was typed.
    QVERIFY2(!s.state("novice_1").tooltip.contains("Datei") &&
                 s.state("novice_1").tooltip.contains("\"abc\""),
             qPrintable(s.state("novice_1").tooltip));
    QVERIFY(s.state("novice_1").changed);
    QVERIFY(s.state("novice_1").invalid);
    // Both edits count, the invalid one too.
    QCOMPARE(s.editor->changed_count(), 2);

    s.editor->show_as_multiplicator();
    QVERIFY(s.window.messages.isEmpty());
    QCOMPARE(s.field("novice_0"), QStringLiteral("0,5")); // exactly as typed
    QCOMPARE(s.field("novice_1"), QStringLiteral("abc"));
    QVERIFY(s.state("novice_1").invalid);
    QCOMPARE(s.editor->changed_count(), 2);
}

void TestFieldStates::switching_back_refuses_an_edited_field_that_is_no_number()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    // The inode and the bytes are saved to show later that the switch neither rewrote nor replaced
    // the actor file.
    const quint64 actor_inode = inode_of(s.actor_path());
    const QByteArray actor = s.actor();
    s.editor->show_as_percent();
    // novice_3 gets letters that cannot be converted; master_0 gets a valid 10 %, which must not
    // show in the message.
    s.type("novice_3", "abc");
    s.type("master_0", "10");
    const QStringList shown = s.fields();

    s.editor->show_as_multiplicator();
    // One message, naming only the refused field, and the view stays percent with every field as
    // it was.
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY2(s.window.messages[0].contains(QString::fromUtf8("Novice – Wunde")),
             qPrintable(s.window.messages[0]));
    QVERIFY2(!s.window.messages[0].contains("Master"), qPrintable(s.window.messages[0]));
    QCOMPARE(s.window.view, FieldView::percent);
    QCOMPARE(s.fields(), shown);
    QVERIFY(s.state("novice_3").invalid);

    // With novice_3 fixed, the switch goes through and the message count stays at 1, so no new
    // message comes.
    s.type("novice_3", "65");
    s.editor->show_as_multiplicator();
    QCOMPARE(s.window.messages.size(), 1);
    // Only the entries for novice_3 and master_0 differ from the loaded values: 65 % gives 0.35
    // and 10 % gives 0.9.
    QStringList expected = actor_values();
    expected[3] = "0.35";
    expected[27] = "0.9";
    QCOMPARE(s.fields(), expected);
    QVERIFY(!s.state("novice_3").changed); // converted back to the loaded value
    QVERIFY(s.state("master_0").changed);
    // A switch writes nothing anywhere.
    QCOMPARE(s.actor(), actor);
    QCOMPARE(inode_of(s.actor_path()), actor_inode);
}

// Before any load there is nothing to convert: the view chosen is the one the load shows.
void TestFieldStates::a_switch_without_loaded_files_chooses_the_view()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    // Without the conf file the start loads no files, so the fields are empty when the view is
    // switched.
    QFile::remove(s.conf_path());
    s.start();
    s.editor->show_as_percent();
    QCOMPARE(s.window.view, FieldView::percent);
    QVERIFY(s.field("novice_0").isEmpty());
    QVERIFY(s.window.messages.isEmpty());
    // Choosing the game folder loads the files, and they show in the percent view chosen before:
    // 0.4 as 60.
    QCOMPARE(s.editor->select_game_folder(s.game.path()), Editor::FolderChoice::accepted);
    QCOMPARE(s.window.view, FieldView::percent);
    QCOMPARE(s.field("novice_0"), QStringLiteral("60"));
}

// QTEST_GUILESS_MAIN runs these tests without a GUI application; the .moc include supplies the
// Q_OBJECT code for the class in this .cpp.
QTEST_GUILESS_MAIN(TestFieldStates)
#include "test_field_states.moc"
