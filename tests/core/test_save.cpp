// Save, on made-up game files as modders keep them: which bytes it changes, which it never
// touches, when it refuses, asks or reports, and what the window shows after it. Whole files are
// compared byte for byte against the bytes expected.

#include "editor_setup.h"
#include "platform/program_texts.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

#include <algorithm>

using namespace ferrowin;
using namespace ferrowin::test;

namespace {

// Split into two literals so that the hex escape ends after its two digits; in one literal the
// letters that follow would be read as more hex digits. The line keeps a byte outside ASCII, which
// every comparison against this line expects to pass through a Save unchanged.
const QByteArray carry_line = "max_item_mass       = 55           ; Tragegrenze, dar\xFC"
                              "ber wird es anstrengend";
// The value sits between '= ' and the padding before a comment, so rows that type into textbox_38
// expect only that stretch of bytes to differ.
const QByteArray sprint_line = "sprint_koef         = 2.6          ; hold shift";
const QByteArray weight_line = "max_weight          = 55";

// Builds the expected carry-limit line for a new value, for example "80" gives "max_item_mass
// = 80           ; ...". The padding and comment after the value stay as they are, so a longer
// value such as 8.5 pushes the comment one column to the right.
QByteArray carry_line_with(const QByteArray& value)
{
    // A copy, because QByteArray::replace changes the array it is called on and carry_line is
    // const.
    QByteArray line = carry_line;
    // The blank after 55 is part of the match, so only the whole value is replaced and the padding
    // behind it is kept byte for byte.
    return line.replace("= 55 ", "= " + value + " ");
}

QByteArray sprint_line_with(const QByteArray& value)
{
    QByteArray line = sprint_line;
    // Same scheme as carry_line_with. "= 2.6 " with its trailing blank marks the whole value, for
    // example "2.75" gives "sprint_koef         = 2.75          ; hold shift".
    return line.replace("= 2.6 ", "= " + value + " ");
}

// The made-up actor.ltx with the veteran section (its header and nine lines) replaced.
QList<QByteArray> with_veteran_section(const QList<QByteArray>& section)
{
    // Fails silently unless the exact unaltered header text is present, so this works only on the
    // made-up file as actor_lines gives it.
    QList<QByteArray> lines = actor_lines();
    const qsizetype header = lines.indexOf("[actor_immunities_gd_veteran]");
    // Ten lines from the header: the header itself and the nine immunity lines that veteran_lines
    // returns.
    lines.remove(header, 10);
    // Inserting at header + i keeps the given lines in order where the old section stood. An empty
    // list simply drops the section.
    for (qsizetype i = 0; i < section.size(); ++i)
        lines.insert(header + i, section[i]);
    return lines;
}

QList<QByteArray> veteran_lines()
{
    const QList<QByteArray> lines = actor_lines();
    // The nine lines right after the header, without it, so rows can put any header of their own
    // before them.
    return lines.mid(lines.indexOf("[actor_immunities_gd_veteran]") + 1, 9);
}

QString veteran(int row)
{
    // Rows 0 to 8 give veteran_0 to veteran_8, which match veteran_lines and positions 18 to 26 of
    // actor_values.
    return QStringLiteral("veteran_%1").arg(row);
}

// A case of key_lines: the made-up actor.ltx with the line of one field's key in another form, or
// with another line above it. The field shows what the file holds, and a value typed into it is
// written on the key's line alone.
struct KeyLineCase {
    // The window's name for the field, such as textbox_41. key_lines turns it into an index of
    // actor_values through field_named.
    QString field;
    QByteArray made_up;        // the key's line in the made-up actor.ltx ...
    QList<QByteArray> in_file; // ... and the lines in its place, the key's line last
    QString shown;             // in the field after the Load
    // What is typed before the second Save; it can differ in form from what the field showed.
    QString typed;
    QByteArray written; // the key's line after the Save

    // Each builder returns a changed copy and leaves *this alone, so a data row can chain shows,
    // typing and writes on one temporary value.
    KeyLineCase shows(const QString& text) const
    {
        KeyLineCase row = *this;
        row.shown = text;
        return row;
    }
    KeyLineCase typing(const QString& text) const
    {
        KeyLineCase row = *this;
        row.typed = text;
        return row;
    }
    KeyLineCase writes(const QByteArray& line) const
    {
        KeyLineCase row = *this;
        row.written = line;
        return row;
    }
};

// The key's line as the file has it (`in_file`) in place of the made-up file's `made_up`.
KeyLineCase key_line_as(const QString& field, const QByteArray& made_up, const QByteArray& in_file)
{
    // One line of the file in place of one made-up line; shown, typed and written start empty and
    // are filled by the chained builders.
    return {field, made_up, {in_file}, {}, {}, {}};
}

// The made-up file's own line of the key, with `above` just before it.
KeyLineCase line_above_key(const QString& field, const QByteArray& key_line,
                           const QByteArray& above)
{
    // Two lines in place of the key's one: the distracting line first, then the unchanged key
    // line. The written line therefore replaces in_file.last(), and the line above must survive
    // the Save.
    return {field, key_line, {above, key_line}, {}, {}, {}};
}

} // namespace

// Registers KeyLineCase with Qt's meta-type system, which QTest::addColumn and QFETCH need to
// carry it as one column.
Q_DECLARE_METATYPE(KeyLineCase)

class TestSave : public QObject {
    Q_OBJECT

private slots:
    // Each slot ending in _data fills QTest's table for the slot of the same name without that
    // suffix, and QTest runs that slot once per row.
    void line_end_forms_data();
    void line_end_forms();
    void empty_files_data();
    void empty_files();
    void a_byte_order_mark_is_kept_and_hides_no_key();
    void an_lf_demo_file_is_read_line_by_line();
    void key_lines_data();
    void key_lines();
    void immunity_sections_data();
    void immunity_sections();

    void numbers_are_written_as_typed_data();
    void numbers_are_written_as_typed();
    void a_field_that_is_no_number_refuses_the_save_data();
    void a_field_that_is_no_number_refuses_the_save();
    void save_in_the_percent_view_writes_multipliers();
    void a_percent_value_loads_back_as_written();
    void percent_round_trips_change_nothing_data();
    void percent_round_trips_change_nothing();

    void carry_limit_in_system_ltx_data();
    void carry_limit_in_system_ltx();
    void actor_without_carry_limit_leaves_max_weight_alone();

    void another_programs_changes_on_other_lines_survive();
    void a_change_on_the_same_line_asks_data();
    void a_change_on_the_same_line_asks();
    void conflicts_go_into_one_question();
    void a_change_to_the_window_s_value_is_no_conflict();
    void a_vanished_file_is_not_recreated_data();
    void a_vanished_file_is_not_recreated();
    void a_removed_line_refuses_the_save_data();
    void a_removed_line_refuses_the_save();

    void the_written_bytes_are_the_loaded_state();
    void a_refused_save_in_the_percent_view_leaves_everything();
    void a_refused_save_in_the_multiplier_view_leaves_everything();
    void a_file_that_cannot_be_read_refuses_the_save();
    void a_failed_second_replacement_puts_actor_ltx_back();

    void a_linked_game_file_is_saved_at_its_target_data();
    void a_linked_game_file_is_saved_at_its_target();
};

// ---- line ends ----

void TestSave::line_end_forms_data()
{
    QTest::addColumn<int>("ends");
    QTest::addColumn<bool>("final_end");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("actor_line"); // empty: actor.ltx keeps every byte
    QTest::addColumn<QByteArray>("actor_written");
    QTest::addColumn<QByteArray>("system_line"); // empty: system.ltx keeps every byte
    QTest::addColumn<QByteArray>("system_written");

    // Four line-end forms, each with and without an end after the last line, make eight forms;
    // with four rows each, the table holds thirty-two rows.
    const struct {
        const char* name;
        LineEnds ends;
        bool final_end;
    } forms[] = {
        {"CR LF", LineEnds::crlf, true},
        {"LF", LineEnds::lf, true},
        {"CR", LineEnds::cr, true},
        {"mixed", LineEnds::mixed, true},
        {"CR LF, no final ending", LineEnds::crlf, false},
        {"LF, no final ending", LineEnds::lf, false},
        {"CR, no final ending", LineEnds::cr, false},
        {"mixed, no final ending", LineEnds::mixed, false},
    };
    for (const auto& form : forms) {
        // Stored as int because the column is declared int; line_end_forms casts it back to
        // LineEnds.
        const int ends = static_cast<int>(form.ends);
        // Typing 80 into textbox_36 changes max_item_mass in actor.ltx and max_weight in
        // system.ltx, both from 55 to 80.
        QTest::addRow("%s: carry limit in both files", form.name)
            << ends << form.final_end << "textbox_36"
            << "80" << carry_line << carry_line_with("80") << weight_line
            << QByteArray("max_weight          = 80");
        // Typed with a decimal comma and written with a point. system.ltx has nothing to change
        // here, so both of its columns stay empty.
        QTest::addRow("%s: value before a comment", form.name)
            << ends << form.final_end << "textbox_38"
            << "2,75" << sprint_line << sprint_line_with("2.75") << QByteArray() << QByteArray();
        // wound_immunity goes from 0.55 to 0.5 behind three tabs; a shorter value must not disturb
        // the tab alignment.
        QTest::addRow("%s: tab-aligned immunity", form.name)
            << ends << form.final_end << "veteran_3"
            << "0.5" << QByteArray("wound_immunity\t\t\t= 0.55")
            << QByteArray("wound_immunity\t\t\t= 0.5") << QByteArray() << QByteArray();
        // The last line of actor.ltx, so the final end, present or missing, must survive an edit
        // on that very line. .65 is written without a leading zero, as typed.
        QTest::addRow("%s: the file's last line", form.name)
            << ends << form.final_end << "master_8"
            << ".65" << QByteArray("fire_wound_immunity         =   0.6")
            << QByteArray("fire_wound_immunity         =   .65") << QByteArray() << QByteArray();
    }
}

void TestSave::line_end_forms()
{
    QFETCH(int, ends);
    QFETCH(bool, final_end);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QByteArray, actor_line);
    QFETCH(QByteArray, actor_written);
    QFETCH(QByteArray, system_line);
    QFETCH(QByteArray, system_written);
    const LineEnds form = static_cast<LineEnds>(ends);
    // Both files use the same form and final-end choice, so a Save that altered any line end in
    // either file fails the byte comparison.
    const QByteArray actor = join_lines(actor_lines(), form, final_end);
    const QByteArray system = join_lines(system_lines(), form, final_end);
    EditorSetup s(actor, system);
    s.start();
    // A Load of an unchanged pair must raise no message and show actor_values with nothing counted
    // as changed; every later check starts from that state.
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.fields(), actor_values());
    QCOMPARE(s.editor->changed_count(), 0);

    // A Save without a change writes nothing at all.
    const Files before = files_of(s);
    s.editor->save();
    QVERIFY(s.window.messages.isEmpty());
    VERIFY_UNTOUCHED(s, before);

    // One changed value: exactly its text changes; alignment, comment and every line end stay.
    s.type(field, typed);
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // The expected bytes put the written line in place of the old one and join with the same form
    // and final end, so every other byte, line ends included, must match.
    QCOMPARE(s.actor(), actor_line.isEmpty()
                            ? actor
                            : join_lines(replaced(actor_lines(), actor_line, {actor_written}), form,
                                         final_end));
    QCOMPARE(s.system(), system_line.isEmpty()
                             ? system
                             : join_lines(replaced(system_lines(), system_line, {system_written}),
                                          form, final_end));
    // When system.ltx has nothing to change, an unchanged inode shows that it was not replaced by
    // a new copy, not merely that its bytes are equal.
    if (system_line.isEmpty())
        QCOMPARE(inode_of(s.system_path()), before.system_inode);
}

void TestSave::empty_files_data()
{
    QTest::addColumn<QByteArray>("actor");
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("enabled");

    // Default form of join_lines, used by every row of this table.
    const QByteArray actor = join_lines(actor_lines());
    const QByteArray system = join_lines(system_lines());
    // With actor.ltx empty no field has a line, so even the carry limit stays disabled though
    // system.ltx holds max_weight.
    QTest::newRow("empty actor.ltx") << QByteArray() << system << "textbox_36" << false;
    QTest::newRow("empty actor.ltx, an immunity") << QByteArray() << system << "novice_0" << false;
    // An empty system.ltx leaves the carry limit enabled, since it is loaded from actor.ltx alone.
    QTest::newRow("empty system.ltx") << actor << QByteArray() << "textbox_36" << true;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << "textbox_44" << false;
}

void TestSave::empty_files()
{
    QFETCH(QByteArray, actor);
    QFETCH(QByteArray, system);
    QFETCH(QString, field);
    QFETCH(bool, enabled);
    EditorSetup s(actor, system);
    s.start();
    // Checked for the row's own field before the loop below, which covers every field only when
    // actor.ltx is empty.
    QCOMPARE(s.state(field).enabled, enabled);
    if (actor.isEmpty()) {
        // Every field is empty and disabled; the four missing sections make one message.
        for (FieldId field : all_fields) {
            const QString name = name_of(field);
            QVERIFY2(s.field(name).isEmpty() && !s.state(name).enabled, qPrintable(name));
        }
        // Only one message, even though all four immunity sections are missing at once.
        QCOMPARE(s.window.messages.size(), 1);
    }
    // A Save straight after such a Load must not write an empty file or add anything.
    const Files before = files_of(s);
    s.editor->save();
    VERIFY_UNTOUCHED(s, before);

    // Text put into a disabled field is never written; an enabled one goes into its line only,
    // and no key is created in an empty file.
    s.type(field, "80");
    s.editor->save();
    // Only the empty-system row can write: the carry limit goes into actor.ltx, and system.ltx
    // stays empty under the same inode because no max_weight key is created.
    if (enabled) {
        QCOMPARE(s.actor(),
                 join_lines(replaced(actor_lines(), carry_line, {carry_line_with("80")})));
        QCOMPARE(s.system(), QByteArray());
        QCOMPARE(inode_of(s.system_path()), before.system_inode);
    } else {
        VERIFY_UNTOUCHED(s, before);
    }
}

void TestSave::a_byte_order_mark_is_kept_and_hides_no_key()
{
    // actor.ltx starts with the novice section's header, system.ltx with max_weight.
    const QList<QByteArray> lines = actor_lines();
    const qsizetype novice = lines.indexOf("[actor_immunities_gd_novice]");
    // Rotated at the novice header, so the BOM is directly followed by a section header; the lines
    // that stood before it move to the end.
    const QList<QByteArray> actor = lines.mid(novice) + lines.mid(0, novice);
    // max_weight is taken from its place and put first, so in system.ltx the BOM is directly
    // followed by the key line.
    QList<QByteArray> system = replaced(system_lines(), weight_line, {});
    system.prepend(weight_line);
    // The UTF-8 byte order mark. A parser that kept it as part of the first line would miss the
    // header and the key.
    const QByteArray bom = "\xEF\xBB\xBF";
    EditorSetup s(bom + join_lines(actor), bom + join_lines(system));
    s.start();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.fields(), actor_values());
    QCOMPARE(s.editor->changed_count(), 0); // max_weight was found: the files agree

    // One edit right behind the BOM in each file: novice_0 sits in the first section and
    // textbox_36 also reaches max_weight.
    s.type("novice_0", "0.3");
    s.type("textbox_36", "80");
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // The BOM is kept, and only the burn_immunity line and the two carry lines change.
    QCOMPARE(s.actor(), bom + join_lines(replaced(replaced(actor, "burn_immunity          = 0.4",
                                                           {"burn_immunity          = 0.3"}),
                                                  carry_line, {carry_line_with("80")})));
    QCOMPARE(s.system(),
             bom + join_lines(replaced(system, weight_line, {"max_weight          = 80"})));
}

void TestSave::an_lf_demo_file_is_read_line_by_line()
{
    // Without arguments EditorSetup supplies its demo files. Their values, read from CR LF lines,
    // are what the LF copy must show too.
    EditorSetup s;
    s.start();
    const QStringList crlf_values = s.fields();
    QByteArray actor = s.actor();
    QByteArray system = s.system();
    // Both files are rewritten as LF only, and the next Load must see the same values line by
    // line.
    actor.replace("\r\n", "\n");
    system.replace("\r\n", "\n");
    write_bytes(s.actor_path(), actor);
    write_bytes(s.system_path(), system);
    s.editor->load();
    QCOMPARE(s.fields(), crlf_values);

    const Files before = files_of(s);
    s.editor->save();
    VERIFY_UNTOUCHED(s, before);
    // The same size confirms that a Save without an edit put no CR back.
    QCOMPARE(s.actor().size(), actor.size());

    s.type("textbox_37", "65");
    s.editor->save();
    // The leading LF anchors the match to the start of max_walk_weight's line. replace changes
    // actor in place, and that result is the expected file.
    QCOMPARE(s.actor(),
             actor.replace("\nmax_walk_weight     = 60 ", "\nmax_walk_weight     = 65 "));
    QCOMPARE(s.system(), system);
}

// ---- which line is a key's ----

void TestSave::key_lines_data()
{
    QTest::addColumn<KeyLineCase>("key_line");

    // Each row builds a KeyLineCase and chains what the field shows, what is typed and the key's
    // line after the Save.
    const QByteArray walk_back = "walk_back_coef      = 0.8";
    // The comment above names the key with another value; the field must show 0.8 from the real
    // line, and the comment must stay as it is.
    QTest::newRow("a comment naming the key")
        << line_above_key("textbox_41", walk_back, "; walk_back_coef = 0.9 (old value)")
               .shows("0.8")
               .typing("0.85")
               .writes("walk_back_coef      = 0.85");
    const QByteArray climb = "climb_coef          = 0.7";
    // climb_coef_extra begins with climb_coef, so a match on the key's prefix alone would take the
    // wrong line.
    QTest::newRow("a longer key first")
        << line_above_key("textbox_43", climb, "climb_coef_extra    = 0.9")
               .shows("0.7")
               .typing("0.75")
               .writes("climb_coef          = 0.75");
    const QByteArray walk_weight = "max_walk_weight     = 60           ; hard stop";
    // A key behind ';' is not a key line. The real line below gives 60, and its comment stays
    // after the new value.
    QTest::newRow("a key line commented out")
        << line_above_key("textbox_37", walk_weight, ";max_walk_weight     = 99")
               .shows("60")
               .typing("65")
               .writes("max_walk_weight     = 65           ; hard stop");
    // The key is found whatever its capitals are, and the file's capitals are kept in the written
    // line.
    QTest::newRow("capitals") << key_line_as("textbox_39", "run_coef            = 2.0",
                                             "Run_Coef            = 2.0")
                                     .shows("2.0")
                                     .typing("2.5")
                                     .writes("Run_Coef            = 2.5");
    // Tabs around the key, the equals sign and the value are kept; only 7.5 becomes 8.
    QTest::newRow("tabs around the key")
        << key_line_as("textbox_44",
                       "jump_speed          = 7.5          ; metres per second upwards",
                       "\tjump_speed\t=\t7.5\t; tabs")
               .shows("7.5")
               .typing("8")
               .writes("\tjump_speed\t=\t8\t; tabs");
    // Without a blank before '=' the line is still the key's, and the blank after '=' stays.
    QTest::newRow("no blank before the equals sign")
        << key_line_as("textbox_40", "run_back_coef       = 1.45", "run_back_coef= 1.45")
               .shows("1.45")
               .typing("1.5")
               .writes("run_back_coef= 1.5");
    QTest::newRow("no blank at all")
        << key_line_as("textbox_40", "run_back_coef       = 1.45", "run_back_coef=1.45")
               .shows("1.45")
               .typing("1.5")
               .writes("run_back_coef=1.5");
    // With nothing after the equals sign the field shows empty, and the typed value is put
    // directly after it with no blank added.
    QTest::newRow("an equals sign without a value")
        << key_line_as("textbox_46", "morale_v            = 0.0005", "morale_v            =")
               .shows("")
               .typing("0.001")
               .writes("morale_v            =0.001");
    // The value goes after the first of the three blanks, and the other two stay before the
    // comment.
    QTest::newRow("blanks and a comment without a value")
        << key_line_as("textbox_46", "morale_v            = 0.0005",
                       "morale_v            =   ; none yet")
               .shows("")
               .typing("0.001")
               .writes("morale_v            = 0.001  ; none yet");
    // A ';' right behind the value ends it, so 0.0005 is shown and the comment stays glued to the
    // new value.
    QTest::newRow("a comment right after the value")
        << key_line_as("textbox_46", "morale_v            = 0.0005",
                       "morale_v            = 0.0005;per second")
               .shows("0.0005")
               .typing("0.001")
               .writes("morale_v            = 0.001;per second");
    // The field shows the file's own form 3E-04, and the typed 3e-4 is written as typed rather
    // than converted.
    QTest::newRow("a value with an exponent")
        << key_line_as("textbox_54", "walk_power          = 0.0003", "walk_power          = 3E-04")
               .shows("3E-04")
               .typing("3e-4")
               .writes("walk_power          = 3e-4");
    // The field shows +0.0025, plus sign included. The new value is one character shorter than the
    // old, and the padding of six blanks stays as it was.
    QTest::newRow("a value with a sign")
        << key_line_as("textbox_53",
                       "stand_power         = -0.0025      ; stamina regained standing still",
                       "stand_power         = +0.0025      ; gained")
               .shows("+0.0025")
               .typing("-0.003")
               .writes("stand_power         = -0.003      ; gained");
    // A trailing point is part of the value as shown and as written.
    QTest::newRow("a value with a trailing point")
        << key_line_as("textbox_56", "overweight_walk_k   = 5", "overweight_walk_k   = 5.")
               .shows("5.")
               .typing("6.")
               .writes("overweight_walk_k   = 6.");
    // A line whose value is no number still gives an enabled field that shows the word; typing 8
    // replaces the word and keeps the padding after it.
    QTest::newRow("a value that is no number")
        << key_line_as("textbox_44",
                       "jump_speed          = 7.5          ; metres per second upwards",
                       "jump_speed          = fast          ; metres per second upwards")
               .shows("fast")
               .typing("8")
               .writes("jump_speed          = 8          ; metres per second upwards");
}

void TestSave::key_lines()
{
    QFETCH(KeyLineCase, key_line);
    // The file as loaded in this case; the expected bytes after the Save come from these lines,
    // not from actor_lines.
    const QList<QByteArray> lines = replaced(actor_lines(), key_line.made_up, key_line.in_file);
    EditorSetup s(join_lines(lines), join_lines(system_lines()));
    s.start();
    QStringList expected = actor_values();
    // number() is the field's index in actor_values, so only that one expected value differs from
    // the made-up file's.
    expected[field_named(key_line.field).number()] = key_line.shown;
    QCOMPARE(s.fields(), expected);
    QVERIFY(s.state(key_line.field).enabled);
    QCOMPARE(s.editor->changed_count(), 0);

    // A Save straight after the Load must leave the altered line untouched, as an unusual form is
    // no edit.
    const Files before = files_of(s);
    s.editor->save();
    VERIFY_UNTOUCHED(s, before);

    s.type(key_line.field, key_line.typed);
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // Only the key's line changes; the line above it in two-line cases is kept.
    QCOMPARE(s.actor(), join_lines(replaced(lines, key_line.in_file.last(), {key_line.written})));
    QCOMPARE(s.system(), before.system);
}

// ---- immunity sections ----

void TestSave::immunity_sections_data()
{
    QTest::addColumn<QList<QByteArray>>("section"); // in place of the veteran section
    QTest::addColumn<QStringList>("values");        // the nine veteran fields; empty: disabled
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("written");

    // Positions 18 to 26 of actor_values hold the veteran rows, in the order of keys.
    const QList<QByteArray> keys = veteran_lines();
    const QStringList values = actor_values().mid(18, 9);
    const QByteArray header = "[actor_immunities_gd_veteran]";

    QList<QByteArray> section = QList<QByteArray>{header} + keys;
    // Inserted at 2 and 3, the blank and the comment come between keys[0] and keys[1], right above
    // strike_immunity, the line row 1 edits.
    section.insert(2, "");
    section.insert(3, "; strike is lower since the patch");
    QTest::newRow("a blank and a comment line inside")
        << section << values << 1 << "0.6" << keys[1] << QByteArray("strike_immunity\t\t\t= 0.6");

    // Reversed, fire_wound_immunity follows the header first, and row 8 must still find it by key,
    // not by position.
    QList<QByteArray> reversed = keys;
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("keys in another order")
        << QList<QByteArray>{header} + reversed << values << 8 << "0.5" << keys[8]
        << QByteArray("fire_wound_immunity\t\t= 0.5");

    QStringList without_shock = values;
    without_shock[2] = "";
    // keys[2] is left out, so veteran_2 is empty and disabled while the lines around it still go
    // to their own fields.
    QTest::newRow("a missing key")
        << QList<QByteArray>{header} + keys.mid(0, 2) + keys.mid(3) << without_shock << 3 << "0.5"
        << keys[3] << QByteArray("wound_immunity\t\t\t= 0.5");

    // The master section after it has fire_wound_immunity: that is not the veteran's.
    QStringList without_fire = values;
    without_fire[8] = "";
    // Without its own fire_wound_immunity the veteran's row 8 is empty. The master section's line
    // of that key must neither be shown as the veteran's nor block row 7.
    QTest::newRow("a key only in the next section")
        << QList<QByteArray>{header} + keys.mid(0, 8) << without_fire << 7 << "0.6" << keys[7]
        << QByteArray("explosion_immunity\t\t= 0.6");

    // Text after the closing bracket, here an inheritance list and a comment, does not hide the
    // header.
    QTest::newRow("an inheritance list after the header")
        << QList<QByteArray>{"[actor_immunities_gd_veteran]:actor_immunities_base ; the hard one"} +
               keys
        << values << 0 << "0.85" << keys[0] << QByteArray("burn_immunity\t\t\t= 0.85");
    // Leading blanks and capitals in the header still find the section.
    QTest::newRow("blanks and capitals in the header")
        << QList<QByteArray>{"  [Actor_Immunities_GD_Veteran]"} + keys << values << 0 << "0.85"
        << keys[0] << QByteArray("burn_immunity\t\t\t= 0.85");

    // The key is matched regardless of capitals; its capitals and tabs are written back.
    QList<QByteArray> capitals = keys;
    capitals[4] = "RADIATION_Immunity\t\t= 0.9";
    QTest::newRow("a key with capitals")
        << QList<QByteArray>{header} + capitals << values << 4 << "0.95" << capitals[4]
        << QByteArray("RADIATION_Immunity\t\t= 0.95");

    // A comment naming burn_immunity with 0.1 must not be taken for the key; 0.85 goes into the
    // real line below it.
    QTest::newRow("a comment naming a key first")
        << QList<QByteArray>{header, "; burn_immunity = 0.1 before the patch"} + keys << values << 0
        << "0.85" << keys[0] << QByteArray("burn_immunity\t\t\t= 0.85");

    QStringList cut = values;
    // Keys after [actor_notes] belong to that section, so rows 6 to 8 are empty and disabled.
    cut[6] = cut[7] = cut[8] = "";
    QTest::newRow("another section starts inside")
        << QList<QByteArray>{header} + keys.mid(0, 6) + QList<QByteArray>{"[actor_notes]"} +
               keys.mid(6)
        << cut << 5 << "0.95" << keys[5] << QByteArray("telepatic_immunity\t\t= 0.95");

    // Only the first veteran section counts. The second one's burn_immunity = 0.1 is neither shown
    // nor written.
    QTest::newRow("the same header twice: the first counts")
        << QList<QByteArray>{header} + keys + QList<QByteArray>{header, "burn_immunity = 0.1"}
        << values << 0 << "0.85" << keys[0] << QByteArray("burn_immunity\t\t\t= 0.85");

    // With the veteran header gone, a section named hardcore gives the veteran rows their values,
    // and their edits go into its lines.
    QTest::newRow("a section of another name stands in")
        << QList<QByteArray>{"[actor_immunities_gd_hardcore]"} + keys << values << 0 << "0.85"
        << keys[0] << QByteArray("burn_immunity\t\t\t= 0.85");
}

void TestSave::immunity_sections()
{
    QFETCH(QList<QByteArray>, section);
    QFETCH(QStringList, values);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, written);
    // The file as loaded in this case; the expected bytes after the Save replace `from` in these
    // lines.
    const QList<QByteArray> lines = with_veteran_section(section);
    EditorSetup s(join_lines(lines), join_lines(system_lines()));
    s.start();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QStringList expected = actor_values();
    for (int r = 0; r < 9; ++r) {
        expected[18 + r] = values[r];
        // A row is enabled exactly when it has a value to show.
        QCOMPARE(s.state(veteran(r)).enabled, !values[r].isEmpty());
    }
    QCOMPARE(s.fields(), expected);

    const Files before = files_of(s);
    s.editor->save();
    VERIFY_UNTOUCHED(s, before);

    s.type(veteran(row), typed);
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // Only the row's line changes, whatever the section around it looks like.
    QCOMPARE(s.actor(), join_lines(replaced(lines, from, {written})));
    QCOMPARE(s.system(), before.system);
}

// ---- numbers ----

void TestSave::numbers_are_written_as_typed_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("loaded"); // what the field shows after the next Load

    // The decimal comma becomes a point in the file, and the field shows the point too once saved.
    QTest::newRow("decimal comma in a character value")
        << "textbox_38"
        << "2,5" << sprint_line << sprint_line_with("2.5") << "2.5";
    QTest::newRow("decimal comma in an immunity")
        << "novice_0"
        << "0,5" << QByteArray("burn_immunity          = 0.4")
        << QByteArray("burn_immunity          = 0.5") << "0.5";
    // Blanks and tabs around the text are dropped; the plus sign stays.
    QTest::newRow("blanks and a plus sign") << "textbox_56"
                                            << " +5\t" << QByteArray("overweight_walk_k   = 5")
                                            << QByteArray("overweight_walk_k   = +5") << "+5";
    // No digit is added before the point, and the three blanks after the equals sign stay.
    QTest::newRow("no digit before the point")
        << "master_4"
        << ".5" << QByteArray("radiation_immunity          =   1.1")
        << QByteArray("radiation_immunity          =   .5") << ".5";
    QTest::newRow("no digit after the point") << "textbox_52"
                                              << "12." << QByteArray("overweight_jump_k   = 10")
                                              << QByteArray("overweight_jump_k   = 12.") << "12.";
    // With the comma made a point, -0,004 equals the file's own text, so the expected line is the
    // loaded one.
    QTest::newRow("negative with a comma")
        << "textbox_45"
        << "-0,004" << QByteArray("radiation_v         = -0.004       ; natural decay of the dose")
        << QByteArray("radiation_v         = -0.004       ; natural decay of the dose") << "-0.004";
    // The exponent is written in the case typed, without conversion to plain decimals.
    QTest::newRow("an exponent") << "textbox_54"
                                 << "1E-05" << QByteArray("walk_power          = 0.0003")
                                 << QByteArray("walk_power          = 1E-05") << "1E-05";
    // The comma becomes a point while the sign and exponent stay. The padding after the value
    // keeps its length, so the comment moves right.
    QTest::newRow("a comma and a signed exponent")
        << "textbox_37"
        << "1,5e+2" << QByteArray("max_walk_weight     = 60           ; hard stop")
        << QByteArray("max_walk_weight     = 1.5e+2           ; hard stop") << "1.5e+2";
}

void TestSave::numbers_are_written_as_typed()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, written);
    QFETCH(QString, loaded);
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type(field, typed);
    // A form like these must not mark the field invalid, or the Save would refuse.
    QVERIFY(!s.state(field).invalid);
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.actor(), join_lines(replaced(actor_lines(), line, {written})));
    // The field shows the normalised text right after the Save, the same text the next Load shows.
    QCOMPARE(s.field(field), loaded);

    // The reload must match the field's text exactly, so no change is counted.
    s.editor->load();
    QCOMPARE(s.field(field), loaded);
    QCOMPARE(s.editor->changed_count(), 0);
}

void TestSave::a_field_that_is_no_number_refuses_the_save_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");

    const QString veteran_strike = QString::fromUtf8("Veteran – Schlag");
    QTest::newRow("letters in an immunity") << "veteran_1"
                                            << "abc" << veteran_strike;
    QTest::newRow("letters in a character value") << "textbox_38"
                                                  << "abc"
                                                  << "Sprintgeschwindigkeit";
    // An empty field counts as no number and refuses the Save rather than writing an empty value.
    QTest::newRow("empty") << "textbox_38"
                           << ""
                           << "Sprintgeschwindigkeit";
    QTest::newRow("blanks only") << "novice_0"
                                 << "  " << QString::fromUtf8("Novice – Feuer");
    // Two separators make no number, though each separator alone would pass.
    QTest::newRow("two separators") << "textbox_38"
                                    << "2,5.1"
                                    << "Sprintgeschwindigkeit";
    // A blank between digits refuses the Save, unlike blanks at the ends, which are dropped.
    QTest::newRow("grouped digits") << "textbox_36"
                                    << "1 000"
                                    << "Max. Tragegewicht (in kg)";
    QTest::newRow("an exponent without digits") << "veteran_1"
                                                << "5e" << veteran_strike;
    QTest::newRow("a sign alone") << "veteran_1"
                                  << "-" << veteran_strike;
    QTest::newRow("a point alone") << "veteran_1"
                                   << "." << veteran_strike;
    // A hex prefix is refused and not read as a number.
    QTest::newRow("hexadecimal") << "textbox_37"
                                 << "0x10"
                                 << "Max. Laufgewicht (in kg)";
    // Letters of any script refuse the Save, as do digits of a script other than 0 to 9.
    QTest::newRow("Cyrillic") << "textbox_46" << QString::fromUtf8("ноль") << "Moral";
    QTest::newRow("an umlaut") << "textbox_46" << QString::fromUtf8("ä") << "Moral";
    QTest::newRow("digits of another script") << "textbox_46" << QString::fromUtf8("٥") << "Moral";
    // A CR or LF in the text, trailing or inside, refuses the Save like letters do.
    QTest::newRow("a pasted line end") << "novice_0"
                                       << "0.5\r\n"
                                       << QString::fromUtf8("Novice – Feuer");
    QTest::newRow("a lone CR inside") << "master_8"
                                      << "0.5\r1" << QString::fromUtf8("Master – Schusswunden");
    QTest::newRow("a lone LF") << "textbox_36"
                               << "45\n"
                               << "Max. Tragegewicht (in kg)";
}

void TestSave::a_field_that_is_no_number_refuses_the_save()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, named);
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("zoziruv_2", "0.5"); // a change that would be written
    // Typed after the valid edit, so the valid edit is already pending when the Save refuses.
    s.type(field, text);
    // The window marks the field as invalid when the text is typed, before any Save.
    QVERIFY(s.state(field).invalid);
    const QStringList fields_before = s.fields();
    const Files before = files_of(s);

    s.editor->save();
    // Exactly one message, and it is the refusal, not one per file.
    QCOMPARE(s.window.messages.size(), 1);
    const QString message = s.window.messages[0];
    QVERIFY2(message.startsWith("Nichts wurde gespeichert"), qPrintable(message));
    QVERIFY2(message.contains(named), qPrintable(message));
    QVERIFY2(!message.contains(named + ":"), qPrintable(message));
    QVERIFY2(!message.contains("Schock"), qPrintable(message)); // the valid change is not named
    VERIFY_UNTOUCHED(s, before);
    // The fields keep their text and both edits stay counted, so a corrected field can be saved
    // again.
    QCOMPARE(s.fields(), fields_before);
    QCOMPARE(s.editor->changed_count(), 2);
}

void TestSave::save_in_the_percent_view_writes_multipliers()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    // Percent is (1 − multiplier) × 100, so novice_0's 0.4 shows as 60.
    s.editor->show_as_percent();
    QCOMPARE(s.field("novice_0"), QStringLiteral("60"));
    // 25 percent gives 1 − 0.25 = 0.75 as the multiplier written.
    s.type("novice_0", "25");
    QCOMPARE(s.editor->changed_count(), 1);
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.actor(), join_lines(replaced(actor_lines(), "burn_immunity          = 0.4",
                                            {"burn_immunity          = 0.75"})));
    // The fields show the values just written, still in the percent view, and as the files hold
    // them in multipliers.
    QCOMPARE(s.window.view, FieldView::percent);
    QCOMPARE(s.field("novice_0"), QStringLiteral("25"));
    // After the Save the percent text matches the file, so nothing is counted as changed.
    QCOMPARE(s.editor->changed_count(), 0);
    // Back in multipliers the fields show the file's values, 0.75 for novice_0 included, still
    // with no change counted.
    s.editor->show_as_multiplicator();
    QStringList expected = actor_values();
    expected[0] = "0.75";
    QCOMPARE(s.fields(), expected);
    QCOMPARE(s.editor->changed_count(), 0);
}

void TestSave::a_percent_value_loads_back_as_written()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.editor->show_as_percent();
    // 99.999 percent gives 1 − 0.99999 = 0.00001, five decimals against the three typed, with no
    // binary rounding digits.
    s.type("novice_0", "99.999");
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // Two decimals more than typed, and no noise.
    QCOMPARE(s.actor(), join_lines(replaced(actor_lines(), "burn_immunity          = 0.4",
                                            {"burn_immunity          = 0.00001"})));

    // The next Load shows exactly what was written, and a Save without an edit keeps it.
    s.editor->load();
    // 0.00001 loads back as 99.999 percent, as typed, so the field is not counted as changed.
    QCOMPARE(s.field("novice_0"), QStringLiteral("99.999"));
    QCOMPARE(s.editor->changed_count(), 0);
    const Files before = files_of(s);
    s.editor->save();
    VERIFY_UNTOUCHED(s, before);
    // The multiplier view shows 0.00001 exactly as written.
    s.editor->show_as_multiplicator();
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.00001"));
}

void TestSave::percent_round_trips_change_nothing_data()
{
    QTest::addColumn<QByteArray>("value"); // of the novice burn_immunity line
    QTest::addColumn<QString>("percent");

    // (1 − 0.0003) × 100 = 99.97.
    QTest::newRow("0.0003") << QByteArray("0.0003") << "99.97";
    QTest::newRow("1.0") << QByteArray("1.0") << "0";
    QTest::newRow("trailing zero") << QByteArray("0.40") << "60";
    // A multiplier above one gives a negative percent: (1 − 6) × 100 = −500.
    QTest::newRow("trailing point") << QByteArray("6.") << "-500";
    QTest::newRow("plus sign") << QByteArray("+0.5") << "50";
    QTest::newRow("no leading digit") << QByteArray(".5") << "50";
    QTest::newRow("decimal comma") << QByteArray("0,5") << "50";
    QTest::newRow("exponent") << QByteArray("1E-05") << "99.999";
    // Shows the same 99.999 as 1E-05, but its own digits must not be rewritten by a Save without
    // an edit.
    QTest::newRow("fifteen digits and an exponent")
        << QByteArray("1.00000000000477E-05") << "99.999";
    // (1 − (−0.004)) × 100 = 100.4.
    QTest::newRow("negative") << QByteArray("-0.004") << "100.4";
}

void TestSave::percent_round_trips_change_nothing()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, percent);
    // Only novice_0's value changes form; the rest of the made-up file stays.
    const QList<QByteArray> lines = replaced(actor_lines(), "burn_immunity          = 0.4",
                                             {"burn_immunity          = " + value});
    EditorSetup s(join_lines(lines), join_lines(system_lines()));
    s.start();
    QStringList expected = actor_values();
    // The field shows the file's text as it stands, trailing zero, comma or exponent included.
    expected[0] = QString::fromLatin1(value);
    QCOMPARE(s.fields(), expected);
    const Files before = files_of(s);

    // Three rounds, so no drift piles up: each switch must give back the same percent text and the
    // file's own multiplier text.
    for (int round = 0; round < 3; ++round) {
        s.editor->show_as_percent();
        QCOMPARE(s.field("novice_0"), percent);
        QCOMPARE(s.editor->changed_count(), 0);
        // A Save in the percent view without an edit writes nothing either.
        s.editor->save();
        VERIFY_UNTOUCHED(s, before);
        s.editor->show_as_multiplicator();
        QCOMPARE(s.fields(), expected);
        QCOMPARE(s.editor->changed_count(), 0);
    }
    QVERIFY(s.window.messages.isEmpty());
    s.editor->save();
    VERIFY_UNTOUCHED(s, before);
}

// ---- the carry limit ----

void TestSave::carry_limit_in_system_ltx_data()
{
    QTest::addColumn<QList<QByteArray>>("system_with"); // in place of max_weight's line
    QTest::addColumn<QString>("typed"); // into the carry limit; empty: the sprint speed instead
    QTest::addColumn<bool>("disagree");
    QTest::addColumn<QList<QByteArray>>("system_after");

    // Typing 80 while the files agree writes both carry lines.
    QTest::newRow("the files agree") << QList<QByteArray>{weight_line} << "80" << false
                                     << QList<QByteArray>{"max_weight          = 80"};
    // The carry limit the files disagree on is nobody's edit: a Save of other values leaves
    // both lines as they are.
    QTest::newRow("the files disagree, another value saved")
        << QList<QByteArray>{"max_weight          = 50"} << "" << true
        << QList<QByteArray>{"max_weight          = 50"};
    // A value typed while the files disagree goes into max_weight too, so afterwards they agree.
    QTest::newRow("the files disagree, a value typed")
        << QList<QByteArray>{"max_weight          = 50"} << "60" << true
        << QList<QByteArray>{"max_weight          = 60"};
    // Typing the value already shown still counts as an edit while the files disagree, and it
    // writes 55 into max_weight.
    QTest::newRow("the files disagree, the value shown typed again")
        << QList<QByteArray>{"max_weight          = 50"} << "55" << true
        << QList<QByteArray>{"max_weight          = 55"};
    // An empty max_weight also disagrees with 55, but with no edit of the carry limit its line
    // stays.
    QTest::newRow("an empty max_weight, another value saved")
        << QList<QByteArray>{"max_weight          ="} << "" << true
        << QList<QByteArray>{"max_weight          ="};
    // As in key_lines, a value after a bare '=' is written with no blank before it.
    QTest::newRow("an empty max_weight, the value shown typed again")
        << QList<QByteArray>{"max_weight          ="} << "55" << true
        << QList<QByteArray>{"max_weight          =55"};
    // Without a max_weight line nothing disagrees, and no key is created.
    QTest::newRow("no max_weight") << QList<QByteArray>{} << "80" << false << QList<QByteArray>{};
    // A commented-out key is not a key: no disagreement, and the comment stays.
    QTest::newRow("max_weight commented out") << QList<QByteArray>{"; max_weight = 50"} << "80"
                                              << false << QList<QByteArray>{"; max_weight = 50"};
}

void TestSave::carry_limit_in_system_ltx()
{
    QFETCH(QList<QByteArray>, system_with);
    QFETCH(QString, typed);
    QFETCH(bool, disagree);
    QFETCH(QList<QByteArray>, system_after);
    // system.ltx as loaded in this case; system_after is compared against the same replacement.
    const QList<QByteArray> system = replaced(system_lines(), weight_line, system_with);
    EditorSetup s(join_lines(actor_lines()), join_lines(system));
    s.start();
    // The field always shows actor.ltx's max_item_mass, whatever system.ltx holds.
    QCOMPARE(s.field("textbox_36"), QStringLiteral("55"));
    // Disagreement is shown on the field, yet the field is not counted as changed.
    QCOMPARE(s.state("textbox_36").disagreeing, disagree);
    QVERIFY(!s.state("textbox_36").changed);
    QCOMPARE(s.editor->changed_count(), 0);
    const QString tooltip = s.state("textbox_36").tooltip;
    if (disagree) {
        // The tooltip names both values.
        const QString weight = system_with[0].mid(system_with[0].indexOf('=') + 1).trimmed();
        QVERIFY2(tooltip.contains("max_item_mass") && tooltip.contains("55"), qPrintable(tooltip));
        QVERIFY2(tooltip.contains("max_weight") && tooltip.contains(weight), qPrintable(tooltip));
    } else {
        QVERIFY2(!tooltip.contains("max_weight"), qPrintable(tooltip));
    }

    const Files before = files_of(s);
    // With typed empty the sprint speed gets 3 instead, so the Save has some edit while the carry
    // limit stays unedited.
    s.type(typed.isEmpty() ? "textbox_38" : "textbox_36", typed.isEmpty() ? "3" : typed);
    QCOMPARE(s.editor->changed_count(), 1);
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    // A file in which no byte changes is not written; a key a file lacks is not created.
    QCOMPARE(
        s.actor(),
        join_lines(typed.isEmpty()
                       ? replaced(actor_lines(), sprint_line, {sprint_line_with("3")})
                       : replaced(actor_lines(), carry_line, {carry_line_with(typed.toLatin1())})));
    // Whether system.ltx changes or not, its expected bytes come from the row's system_after.
    QCOMPARE(s.system(), join_lines(replaced(system_lines(), weight_line, system_after)));
    // An unchanged system.ltx keeps its inode, so it was not written at all.
    if (system_after == system_with)
        QCOMPARE(inode_of(s.system_path()), before.system_inode);

    // The files agree now, or system.ltx has no key, or nobody changed the value they disagree on.
    QCOMPARE(s.editor->changed_count(), 0);
    // Only a disagreement that no edit touched is still shown after the Save.
    QCOMPARE(s.state("textbox_36").disagreeing, disagree && typed.isEmpty());
    QCOMPARE(s.state("textbox_36").tooltip.contains("max_weight"), disagree && typed.isEmpty());
    // A second Save in this state must write nothing, disagreement or not.
    const Files after = files_of(s);
    s.editor->save();
    VERIFY_UNTOUCHED(s, after);
}

void TestSave::actor_without_carry_limit_leaves_max_weight_alone()
{
    // actor.ltx without max_item_mass: the carry limit has no line of its own.
    const QList<QByteArray> lines = replaced(actor_lines(), carry_line, {});
    EditorSetup s(join_lines(lines), join_lines(system_lines()));
    s.start();
    QVERIFY(s.field("textbox_36").isEmpty());
    QVERIFY(!s.state("textbox_36").enabled);
    // The tooltip of the disabled field names the missing key.
    QVERIFY2(s.state("textbox_36").tooltip.contains("max_item_mass"),
             qPrintable(s.state("textbox_36").tooltip));
    QCOMPARE(s.editor->changed_count(), 0);
    const Files before = files_of(s);

    // An edit elsewhere in actor.ltx must not reach system.ltx's max_weight.
    s.type("textbox_38", "3");
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QCOMPARE(s.actor(), join_lines(replaced(lines, sprint_line, {sprint_line_with("3")})));
    // The bytes are equal and the inode stays, so system.ltx was not written.
    QCOMPARE(s.system(), before.system);
    QCOMPARE(inode_of(s.system_path()), before.system_inode);

    // The demo default copy has a carry limit; the field stays disabled all the same.
    s.editor->load_default_values();
    QVERIFY(s.field("textbox_36").isEmpty());
    QVERIFY(!s.state("textbox_36").enabled);
    s.editor->save();
    QCOMPARE(s.system(), before.system);
    QCOMPARE(inode_of(s.system_path()), before.system_inode);
}

// ---- another program's changes ----

void TestSave::another_programs_changes_on_other_lines_survive()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    // Two edits made before the other program writes: one character value and one immunity.
    s.type("textbox_38", "3");
    s.type("novice_0", "0.3");

    // A mod manager puts lines in at the top, changes a comment and the line of a field the user
    // did not touch, and writes a new file in place of the old one.
    QList<QByteArray> theirs = actor_lines();
    // Lines prepended in front of everything shift every line, so edits must be found by key, not
    // by position.
    theirs.prepend("; patched by the mod manager");
    theirs.prepend("; ------------------------------");
    // A field the user did not touch takes the other program's value and comment.
    theirs = replaced(theirs, "run_coef            = 2.0", {"run_coef            = 2.2 ; patched"});
    theirs =
        replaced(theirs, ";  Keep the columns aligned when you touch a line.", {";  Aligned."});
    theirs.append("; end of the patch");
    // The other program's copy uses LF ends, which the Save must keep.
    write_bytes(s.game.path() + "/actor.new", join_lines(theirs, LineEnds::lf));
#ifdef Q_OS_WIN
    // rename() does not replace an existing file on Windows.
    const QString from = native(s.game.path() + "/actor.new");
    const QString to = native(s.actor_path());
    // MoveFileExW with MOVEFILE_REPLACE_EXISTING replaces the file in one step.
    QVERIFY(::MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()),
                          reinterpret_cast<const wchar_t*>(to.utf16()), MOVEFILE_REPLACE_EXISTING));
#else
    // POSIX rename replaces actor.ltx in one step, so the file the editor loaded is gone and a new
    // inode stands under its name.
    QVERIFY(::rename(QFile::encodeName(s.game.path() + "/actor.new").constData(),
                     QFile::encodeName(s.actor_path()).constData()) == 0);
#endif
    QList<QByteArray> their_system =
        replaced(system_lines(), "slot_knife          = 0", {"slot_knife          = 9"});
    // system.ltx is written in place. Its inode is read afterwards, so the check below shows the
    // Save did not replace it.
    write_bytes(s.system_path(), join_lines(their_system));
    const quint64 system_inode = inode_of(s.system_path());

    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QVERIFY(s.window.questions.isEmpty());
    // The expected file is the other program's version with only the two edits put in.
    theirs = replaced(theirs, sprint_line, {sprint_line_with("3")});
    theirs = replaced(theirs, "burn_immunity          = 0.4", {"burn_immunity          = 0.3"});
    // The other program's LF ends are kept in the written file.
    QCOMPARE(s.actor(), join_lines(theirs, LineEnds::lf));
    QCOMPARE(s.system(), join_lines(their_system));
    // No edit goes into system.ltx, so its inode, and with it the other program's slot_knife
    // change, stays.
    QCOMPARE(inode_of(s.system_path()), system_inode);
    // The window shows the files as they are now, the other program's value too.
    QCOMPARE(s.field("textbox_39"), QStringLiteral("2.2"));
    // The edited field keeps the saved text, and nothing is counted as changed.
    QCOMPARE(s.field("textbox_38"), QStringLiteral("3"));
    QCOMPARE(s.editor->changed_count(), 0);
}

void TestSave::a_change_on_the_same_line_asks_data()
{
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("in_system");    // the other program changed system.ltx
    QTest::addColumn<QByteArray>("line");   // the line the other program changed ...
    QTest::addColumn<QByteArray>("theirs"); // ... into this
    QTest::addColumn<QByteArray>("ours");   // what an Overwrite makes of it
    QTest::addColumn<QStringList>("asked"); // what the question says

    // Each answer with three rows makes six rows.
    for (bool overwrite : {true, false}) {
        const char* answer = overwrite ? "Overwrite" : "Cancel";
        // Loaded 2.6, the other program wrote 2.9, the user typed 3; the question must name all
        // three values with the file, the key and the field's label.
        QTest::addRow("character value, %s", answer)
            << overwrite << "textbox_38"
            << "3" << false << sprint_line << sprint_line_with("2.9") << sprint_line_with("3")
            << QStringList{"actor.ltx", "sprint_koef", "Sprintgeschwindigkeit", "2.6", "2.9", "3"};
        // An immunity row names the file, the row's label and three values, but no key.
        QTest::addRow("immunity, %s", answer)
            << overwrite << "veteran_1"
            << "0.6" << false << QByteArray("strike_immunity\t\t\t= 0.7")
            << QByteArray("strike_immunity\t\t\t= 0.65") << QByteArray("strike_immunity\t\t\t= 0.6")
            << QStringList{"actor.ltx", QString::fromUtf8("Veteran – Schlag"), "0.7", "0.65",
                           "0.6"};
        // max_weight conflicts in system.ltx while actor.ltx's max_item_mass line has no conflict.
        QTest::addRow("max_weight of system.ltx, %s", answer)
            << overwrite << "textbox_36"
            << "80" << true << weight_line << QByteArray("max_weight          = 65")
            << QByteArray("max_weight          = 80")
            << QStringList{"system.ltx", "max_weight", "Max. Tragegewicht (in kg)",
                           "55",         "65",         "80"};
    }
}

void TestSave::a_change_on_the_same_line_asks()
{
    QFETCH(bool, overwrite);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, in_system);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, theirs);
    QFETCH(QByteArray, ours);
    QFETCH(QStringList, asked);
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type(field, typed);
    // The other program changes one line in one file; the other file is written back unchanged.
    const QList<QByteArray> their_actor =
        in_system ? actor_lines() : replaced(actor_lines(), line, {theirs});
    const QList<QByteArray> their_system =
        in_system ? replaced(system_lines(), line, {theirs}) : system_lines();
    write_bytes(s.actor_path(), join_lines(their_actor));
    write_bytes(s.system_path(), join_lines(their_system));
    // Taken after the other program's writes, so a Cancel must leave exactly these bytes.
    const Files before = files_of(s);

    // The window's answer queue; true stands for Overwrite.
    s.window.answers = {overwrite};
    s.editor->save();
    // One question for the one conflict, with every expected part in it.
    QCOMPARE(s.window.questions.size(), 1);
    for (const QString& part : asked)
        QVERIFY2(s.window.questions[0].contains(part),
                 qPrintable(part + " in: " + s.window.questions[0]));
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    if (overwrite) {
        // An Overwrite replaces the other program's value with ours, and the carry line in
        // actor.ltx, which had no conflict, is written too.
        if (in_system) {
            QCOMPARE(s.system(), join_lines(replaced(their_system, theirs, {ours})));
            // actor.ltx gets the carry limit even though the conflict was only in system.ltx.
            QCOMPARE(s.actor(),
                     join_lines(replaced(actor_lines(), carry_line, {carry_line_with("80")})));
        } else {
            QCOMPARE(s.actor(), join_lines(replaced(their_actor, theirs, {ours})));
            QCOMPARE(s.system(), before.system);
        }
        // After an Overwrite the field shows the typed value as saved, with nothing counted.
        QCOMPARE(s.field(field), typed);
        QCOMPARE(s.editor->changed_count(), 0);
    } else {
        // A Cancel writes neither file, not even the lines without a conflict.
        VERIFY_UNTOUCHED(s, before);
        QCOMPARE(s.field(field), typed);
        // The edit stays pending after a Cancel, so a later Save can still write it.
        QVERIFY(s.state(field).changed);
        QCOMPARE(s.editor->changed_count(), 1);
    }
}

void TestSave::conflicts_go_into_one_question()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    // Three edits: two whose lines the other program changes, and master_0 on a line it leaves
    // alone.
    s.type("textbox_38", "3");
    s.type("textbox_36", "80");
    s.type("master_0", "0.9");
    const QList<QByteArray> their_actor =
        replaced(actor_lines(), sprint_line, {sprint_line_with("2.9")});
    const QList<QByteArray> their_system =
        replaced(system_lines(), weight_line, {"max_weight          = 65"});
    write_bytes(s.actor_path(), join_lines(their_actor));
    write_bytes(s.system_path(), join_lines(their_system));

    // Two answers are queued, yet exactly one question must come.
    s.window.answers = {true, true};
    s.editor->save();
    QCOMPARE(s.window.questions.size(), 1);
    const QString question = s.window.questions[0];
    QVERIFY2(question.contains("Sprintgeschwindigkeit") && question.contains("max_weight"),
             qPrintable(question));
    // master_0 has no conflict, so the question does not name it.
    QVERIFY2(!question.contains("Master"), qPrintable(question)); // no conflict there
    QList<QByteArray> actor =
        replaced(their_actor, sprint_line_with("2.9"), {sprint_line_with("3")});
    actor = replaced(actor, carry_line, {carry_line_with("80")});
    // master_0 is index 27, the first master row. Its burn_immunity goes from 1.0 to 0.9, written
    // with the Overwrite.
    actor = replaced(actor, "burn_immunity               =   1.0",
                     {"burn_immunity               =   0.9"});
    QCOMPARE(s.actor(), join_lines(actor));
    // system.ltx gets 80 over the other program's 65.
    QCOMPARE(s.system(),
             join_lines(replaced(system_lines(), weight_line, {"max_weight          = 80"})));
}

void TestSave::a_change_to_the_window_s_value_is_no_conflict()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("textbox_38", "3");
    // The file already holds the typed value, so a different line on disk is no conflict.
    write_bytes(s.actor_path(),
                join_lines(replaced(actor_lines(), sprint_line, {sprint_line_with("3")})));
    const Files before = files_of(s);
    s.editor->save();
    // No question, no message and no write: the edit is simply recorded as saved.
    QVERIFY(s.window.questions.isEmpty());
    QVERIFY(s.window.messages.isEmpty());
    VERIFY_UNTOUCHED(s, before);
    // The file now matches the field, so the edit is no longer counted.
    QCOMPARE(s.editor->changed_count(), 0);
}

void TestSave::a_vanished_file_is_not_recreated_data()
{
    QTest::addColumn<QString>("removed"); // below the game folder
    QTest::addColumn<QString>("named");

    QTest::newRow("actor.ltx") << "/gamedata/config/creatures/actor.ltx"
                               << "actor.ltx";
    QTest::newRow("system.ltx") << "/gamedata/config/system.ltx"
                                << "system.ltx";
    // The folder takes both files with it, and the message names actor.ltx.
    QTest::newRow("the gamedata folder") << "/gamedata"
                                         << "actor.ltx";
}

void TestSave::a_vanished_file_is_not_recreated()
{
    QFETCH(QString, removed);
    QFETCH(QString, named);
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("textbox_38", "3");
    s.type("novice_0", "0.3");
    const Files before = files_of(s);
    const QString path = s.game.path() + removed;
    // A folder is removed with its contents, a file with QFile::remove.
    if (QFileInfo(path).isDir())
        QVERIFY(QDir(path).removeRecursively());
    else
        QVERIFY(QFile::remove(path));

    // The Save refuses with one message and creates neither the file nor the folder again.
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY2(s.window.messages[0].startsWith("Nichts wurde gespeichert") &&
                 s.window.messages[0].contains(named),
             qPrintable(s.window.messages[0]));
    QVERIFY(!QFileInfo::exists(path));
    // The file that is left keeps its bytes and its inode; a missing file is only checked to stay
    // missing.
    if (QFileInfo::exists(s.actor_path())) {
        QCOMPARE(s.actor(), before.actor);
        QCOMPARE(inode_of(s.actor_path()), before.actor_inode);
    }
    if (QFileInfo::exists(s.system_path())) {
        QCOMPARE(s.system(), before.system);
        QCOMPARE(inode_of(s.system_path()), before.system_inode);
    }
    // The edits stay in the window and counted, ready for a Save once the files are back.
    QCOMPARE(s.field("textbox_38"), QStringLiteral("3"));
    QCOMPARE(s.editor->changed_count(), 2);
}

void TestSave::a_removed_line_refuses_the_save_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("in_system");
    QTest::addColumn<QByteArray>("line"); // the line another program removes
    QTest::addColumn<QString>("named");

    QTest::newRow("a character value's line")
        << "textbox_38"
        << "3" << false << sprint_line << "Sprintgeschwindigkeit";
    QTest::newRow("an immunity's line")
        << "veteran_1"
        << "0.6" << false << QByteArray("strike_immunity\t\t\t= 0.7")
        << QString::fromUtf8("Veteran – Schlag");
    // Removing the header leaves strike_immunity's line on disk but outside any veteran section.
    QTest::newRow("the immunity's section header")
        << "veteran_1"
        << "0.6" << false << QByteArray("[actor_immunities_gd_veteran]")
        << QString::fromUtf8("Veteran – Schlag");
    // The max_weight line goes, while actor.ltx keeps max_item_mass.
    QTest::newRow("max_weight of system.ltx")
        << "textbox_36"
        << "80" << true << weight_line << "Max. Tragegewicht (in kg)";
}

void TestSave::a_removed_line_refuses_the_save()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, in_system);
    QFETCH(QByteArray, line);
    QFETCH(QString, named);
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type(field, typed);
    // A second, valid edit, so the refusal must cover it as well.
    s.type("novice_0", "0.3");
    // The other program removes the line after the Load, before the Save.
    if (in_system)
        write_bytes(s.system_path(), join_lines(replaced(system_lines(), line, {})));
    else
        write_bytes(s.actor_path(), join_lines(replaced(actor_lines(), line, {})));
    const Files before = files_of(s);

    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    const QString message = s.window.messages[0];
    QVERIFY2(message.startsWith("Nichts wurde gespeichert") && message.contains(named),
             qPrintable(message));
    // The valid novice_0 edit, labelled with Feuer in these data rows, must not be named in the
    // refusal.
    QVERIFY2(!message.contains("Feuer"), qPrintable(message));
    // A removed line refuses the Save outright instead of asking.
    QVERIFY(s.window.questions.isEmpty());
    VERIFY_UNTOUCHED(s, before);
    QCOMPARE(s.field(field), typed);
    QCOMPARE(s.editor->changed_count(), 2);
}

// ---- the state after a Save ----

void TestSave::the_written_bytes_are_the_loaded_state()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    // Longer and shorter values, several in one file, so that every value behind them moves.
    s.type("textbox_36", " 8,5 ");
    s.type("textbox_37", "100");
    s.type("textbox_38", "2,75");
    s.type("novice_2", "1");
    // The edits change lengths in both directions in one Save. " 8,5 " is trimmed and its comma
    // becomes a point, in both carry lines.
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QStringList expected = actor_values();
    // The indices are the fields' numbers: textbox_36 is 36, novice_2 is 2.
    expected[36] = "8.5";
    expected[37] = "100";
    expected[38] = "2.75";
    expected[2] = "1";
    QCOMPARE(s.fields(), expected);
    QCOMPARE(s.editor->changed_count(), 0);
    // Every field state is no longer marked as changed, not only the count.
    for (FieldId field : all_fields)
        QVERIFY(!s.window.states.value(name_of(field)).changed);

    // A second Save right after writes nothing.
    const Files saved = files_of(s);
    // The second Save finds nothing changed and leaves the saved bytes alone.
    s.editor->save();
    VERIFY_UNTOUCHED(s, saved);

    // Values behind the earlier edits, and one of them again, go into their own lines.
    s.type("textbox_56", "6");
    s.type("master_8", "0.65");
    // textbox_37 again, from 100 down to 7; its line is found anew after the earlier shifts.
    s.type("textbox_37", "7");
    s.editor->save();
    QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
    QList<QByteArray> lines = actor_lines();
    // The expected file joins both Saves' edits; the first Save's lines must still hold their
    // values.
    lines = replaced(lines, carry_line, {carry_line_with("8.5")});
    lines = replaced(lines, "max_walk_weight     = 60           ; hard stop",
                     {"max_walk_weight     = 7           ; hard stop"});
    lines = replaced(lines, sprint_line, {sprint_line_with("2.75")});
    lines = replaced(lines, "shock_immunity         = 0.45", {"shock_immunity         = 1"});
    lines = replaced(lines, "overweight_walk_k   = 5", {"overweight_walk_k   = 6"});
    lines = replaced(lines, "fire_wound_immunity         =   0.6",
                     {"fire_wound_immunity         =   0.65"});
    QCOMPARE(s.actor(), join_lines(lines));
    // The carry limit of the first Save keeps 8.5 in max_weight.
    QCOMPARE(s.system(),
             join_lines(replaced(system_lines(), weight_line, {"max_weight          = 8.5"})));
    expected[37] = "7";
    expected[56] = "6";
    // master_8 is index 35: novice, zoziruv, veteran and master rows take nine indices each from
    // 0.
    expected[35] = "0.65";
    QCOMPARE(s.fields(), expected);
    QCOMPARE(s.editor->changed_count(), 0);
}

void TestSave::a_refused_save_in_the_percent_view_leaves_everything()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("novice_0", "0.3"); // changed before the switch: its kept text is changed
    s.editor->show_as_percent();
    // (1 − 0.3) × 100 = 70.
    QCOMPARE(s.field("novice_0"), QStringLiteral("70"));
    // Letters typed while the percent view is shown, so the field is invalid there.
    s.type("novice_1", "abc");
    // 50 percent of zoziruv_0 means the multiplier 0.5, expected at index 9 below.
    s.type("zoziruv_0", "50");
    // Three pending edits: novice_0 before the switch, plus the invalid and the valid one after
    // it.
    QCOMPARE(s.editor->changed_count(), 3);
    const QStringList fields_before = s.fields();
    const Files before = files_of(s);

    // The refusal names the invalid field and leaves the view, the texts and the count as they
    // were.
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY2(s.window.messages[0].contains(QString::fromUtf8("Novice – Schlag")),
             qPrintable(s.window.messages[0]));
    VERIFY_UNTOUCHED(s, before);
    QCOMPARE(s.window.view, FieldView::percent);
    QCOMPARE(s.fields(), fields_before);
    QVERIFY(s.state("novice_1").invalid);
    QCOMPARE(s.editor->changed_count(), 3);

    // The kept texts survived: with the bad field put back, the way back gives them exactly.
    s.type("novice_1", "60");
    // novice_1's 60 percent is its loaded 0.4 again, so only two changes remain after the switch.
    s.editor->show_as_multiplicator();
    // The switch back adds no message; the one from the refused Save is still the only one.
    QVERIFY(s.window.messages.size() == 1);
    QStringList expected = actor_values();
    expected[0] = "0.3";
    // zoziruv_0 at index 9 shows 0.5, from the 50 percent typed.
    expected[9] = "0.5";
    QCOMPARE(s.fields(), expected);
    QCOMPARE(s.editor->changed_count(), 2);
}

void TestSave::a_refused_save_in_the_multiplier_view_leaves_everything()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    s.type("novice_1", "abc");
    s.type("textbox_38", "3");
    // An empty field refuses the Save just as letters do.
    s.type("textbox_55", "");
    const QStringList fields_before = s.fields();
    const Files before = files_of(s);
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    // Every field that holds no number is named, and only those.
    const QString message = s.window.messages[0];
    // Both invalid fields are named in the one message.
    QVERIFY2(message.contains(QString::fromUtf8("Novice – Schlag")), qPrintable(message));
    QVERIFY2(message.contains(QString::fromUtf8("Gehen - (außerhalb des max. Tragegewichts)")),
             qPrintable(message));
    // The valid sprint edit is not named.
    QVERIFY2(!message.contains("Sprintgeschwindigkeit"), qPrintable(message));
    VERIFY_UNTOUCHED(s, before);
    QCOMPARE(s.window.view, FieldView::multiplier);
    // A refused Save leaves every text in the window as typed.
    QCOMPARE(s.fields(), fields_before);
    QCOMPARE(s.editor->changed_count(), 3);

    // Put right, the same Save goes through.
    s.type("novice_1", "0.45");
    // 0.0006 restores textbox_55's loaded value: the expected file below shows no change on its
    // line.
    s.type("textbox_55", "0.0006");
    s.editor->save();
    // Still one message, the refusal from before; the successful Save adds none.
    QCOMPARE(s.window.messages.size(), 1);
    QCOMPARE(s.actor(), join_lines(replaced(replaced(actor_lines(), "strike_immunity        = 0.4",
                                                     {"strike_immunity        = 0.45"}),
                                            sprint_line, {sprint_line_with("3")})));
}

void TestSave::a_file_that_cannot_be_read_refuses_the_save()
{
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    s.start();
    // The status text must stay as it was after a refused Save.
    const QString status_before = s.window.status();
    const QByteArray actor_before = s.actor();
    const quint64 actor_inode = inode_of(s.actor_path());
    // The system file becomes a folder: it cannot be read, nor written.
    const QString config = s.game.path() + "/gamedata/config";
    // The file is moved aside and a folder takes its name, so system.ltx can be neither read nor
    // replaced.
    QVERIFY(QDir(config).rename("system.ltx", "system.moved"));
    QVERIFY(QDir(config).mkdir("system.ltx"));

    // The edit goes only to actor.ltx, yet the Save must still refuse because it cannot read
    // system.ltx.
    s.type("novice_0", "0.1");
    s.editor->save();
    QCOMPARE(s.window.messages.size(), 1);
    QVERIFY2(s.window.messages[0].startsWith("Nichts wurde gespeichert"),
             qPrintable(s.window.messages[0]));
    QVERIFY(s.window.messages[0].contains("system.ltx"));
    // actor.ltx keeps its bytes and its inode, so nothing was written before the refusal.
    QCOMPARE(s.actor(), actor_before);
    QCOMPARE(inode_of(s.actor_path()), actor_inode);
    QCOMPARE(s.window.status(), status_before);
    // The edit stays in the field.
    QCOMPARE(s.field("novice_0"), QStringLiteral("0.1"));
}

void TestSave::a_failed_second_replacement_puts_actor_ltx_back()
{
    if (!can_drop_privileges())
        QSKIP("cannot run as an unprivileged user here");
#ifdef Q_OS_UNIX
    // In a sticky folder the user may create the temporary file and may write system.ltx, but
    // may not rename over a file that root owns: system.ltx fails after actor.ltx was replaced.
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    // Hands the program and game folders to the unprivileged user that run_editor_as_nobody runs
    // the editor as.
    give_tree(s.program.path());
    give_tree(s.game.path());
    // Mode 01777: anyone may create files here, but the sticky bit keeps the user from renaming
    // over the root-owned system.ltx.
    give(s.game.path() + "/gamedata/config", false, 01777);
    // World-writable but owned by root: writable in place, yet not replaceable by rename in the
    // sticky folder.
    give(s.system_path(), false, 0666);
    const Files before = files_of(s);

    // The arguments type two values, one per file, so actor.ltx is replaced before system.ltx
    // fails.
    const QStringList out =
        run_editor_as_nobody({s.program.path(), "textbox_36=80", "novice_0=0.3"});
    const QString all = out.join('\n');
    // The editor's output lines start with a kind such as "message: ", "changed: " or "field ".
    const QStringList messages = out.filter(QRegularExpression("^message: "));
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains("Nichts wurde gespeichert"), qPrintable(all));
    QVERIFY2(messages[0].contains("system.ltx"), qPrintable(all));
    QVERIFY2(messages[0].contains("wiederhergestellt, wie es war"), qPrintable(all));
    // QStringList::contains matches whole entries, so the line must be exactly "changed: 2".
    QVERIFY2(out.contains("changed: 2"), qPrintable(all));
    QVERIFY2(out.contains("field textbox_36=80") && out.contains("field novice_0=0.3"),
             qPrintable(all));
    // Both files hold their bytes from before: actor.ltx was put back.
    QCOMPARE(s.actor(), before.actor);
    QCOMPARE(s.system(), before.system);
    // Only the game files are left in their folders, with no temporary or leftover file beside
    // them.
    QCOMPARE(QDir(s.game.path() + "/gamedata/config").entryList(QDir::Files | QDir::Hidden),
             QStringList{"system.ltx"});
    QCOMPARE(
        QDir(s.game.path() + "/gamedata/config/creatures").entryList(QDir::Files | QDir::Hidden),
        QStringList{"actor.ltx"});
#endif
}

// ---- linked game files ----

void TestSave::a_linked_game_file_is_saved_at_its_target_data()
{
    // A mod manager deploys a game file as a link into its own folder, or as a second name of
    // its own copy.
    QTest::addColumn<QString>("file"); // the linked game file
    // The link kind: symbolic, relative, two links or hard.
    QTest::addColumn<QString>("link");
    QTest::newRow("actor.ltx, a link") << "actor.ltx"
                                       << "symbolic";
    QTest::newRow("system.ltx, a relative link") << "system.ltx"
                                                 << "relative";
    QTest::newRow("actor.ltx, a link to a link") << "actor.ltx"
                                                 << "two links";
    // A hard link makes the game file a second name of the deployed copy.
    QTest::newRow("actor.ltx, a second name") << "actor.ltx"
                                              << "hard";
    QTest::newRow("system.ltx, a second name") << "system.ltx"
                                               << "hard";
}

// A link stays a link and its target takes the new values, with its permissions; the backup holds
// what the game read; no temporary file is left beside the link or the target. A file with a
// second name is replaced under the game's name, and the message says the other name keeps the
// old values.
void TestSave::a_linked_game_file_is_saved_at_its_target()
{
#ifndef Q_OS_UNIX
    // symlink, link and readlink are POSIX calls.
    QSKIP("links are made with the POSIX calls");
#else
    QFETCH(QString, file);
    QFETCH(QString, link);
    EditorSetup s(join_lines(actor_lines()), join_lines(system_lines()));
    QTemporaryDir mods;
    // The game file the row links; the other file stays an ordinary file.
    const QString game_file = file == "actor.ltx" ? s.actor_path() : s.system_path();
    // The target stands in a folder outside the game's tree, where the temporary file check below
    // also looks.
    const QString target = mods.path() + "/deployed/" + file;
    write_bytes(target, read_bytes(game_file));
    // Owner read and write, group read: permissions a new file would not have by default, so the
    // check below sees whether the target kept them.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    // Read back from the file, so the comparison uses the same flags QFile reports after the Save.
    const QFile::Permissions permissions = QFile::permissions(target);
    QVERIFY(QFile::remove(game_file));
    QString leads_to = target;
    // The link text is relative to the game file's folder, and readlink must return exactly that
    // text afterwards.
    if (link == "relative")
        leads_to = QDir(QFileInfo(game_file).path()).relativeFilePath(target);
    if (link == "two links") {
        leads_to = mods.path() + "/current-" + file;
        QCOMPARE(::symlink(QFile::encodeName(target).constData(),
                           QFile::encodeName(leads_to).constData()),
                 0);
    }
    // A hard link gives the target a second name at the game file's path; the other kinds make a
    // symbolic link there.
    if (link == "hard")
        QCOMPARE(
            ::link(QFile::encodeName(target).constData(), QFile::encodeName(game_file).constData()),
            0);
    else
        QCOMPARE(::symlink(QFile::encodeName(leads_to).constData(),
                           QFile::encodeName(game_file).constData()),
                 0);
    // Read through the target, so it is what the game read before the Save.
    const QByteArray before = read_bytes(target);

    s.start();
    s.type("textbox_36", "80"); // a line of each file
    s.editor->save();
    QCOMPARE(s.editor->changed_count(), 0);
    // Read through the game's path, which follows a symbolic link to its target.
    const QByteArray saved = read_bytes(game_file);
    QVERIFY(saved != before);
    QVERIFY(saved.contains("= 80"));
    // Replacing the game's name gives it a new inode, which ends the hard link.
    if (link == "hard") {
        // The game's name has the new file; the other name keeps the old one, and says so.
        QVERIFY(!QFileInfo(game_file).isSymLink());
        // The target, the other name, keeps the old bytes.
        QCOMPARE(read_bytes(target), before);
        // The one message names the game file in quotes with native separators.
        QCOMPARE(s.window.messages,
                 QStringList{text_of("[msg_other_names_keep_old_one]")
                                 .arg(QStringLiteral("\"%1\"").arg(native(game_file)))});
    } else {
        QVERIFY2(s.window.messages.isEmpty(), qPrintable(s.window.messages.join('\n')));
        // The link stays a link and is not replaced by a plain file.
        QVERIFY(QFileInfo(game_file).isSymLink());
        // One byte short of the buffer size, so the zero-filled buffer keeps a terminating NUL,
        // which readlink does not write.
        char written[4096] = {};
        QVERIFY(::readlink(QFile::encodeName(game_file).constData(), written, sizeof written - 1) >
                0);
        // The link's text is unchanged, relative or absolute, as it was made.
        QCOMPARE(QFile::decodeName(written), leads_to);
        // The target holds the new bytes, so the Save wrote through the link.
        QCOMPARE(read_bytes(target), saved);
        // The target's permissions are those set before the Save.
        QCOMPARE(QFile::permissions(target), permissions);
    }
    // The backup holds what the game read before.
    QCOMPARE(s.backups().size(), 1);
    // The single backup holds the file as the game read it before.
    QCOMPARE(read_bytes(s.backups()[0] + "/" + file), before);
    // No temporary file is left, beside the link or beside its target.
    for (const QString& folder : {s.game.path(), mods.path()}) {
        // Temporary files are searched by this name pattern in both trees, subfolders, hidden and
        // system files included.
        QDirIterator it(folder, {"*.ferrowin-*"}, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        // On failure the message names the first leftover found.
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    }
#endif
}

// QTest's main without a GUI application.
QTEST_GUILESS_MAIN(TestSave)
#include "test_save.moc"
