/*
 * Builds actor.ltx and system.ltx in memory with lines_of, then either loads their values into a
 * FakeWindow's textbox fields with load_character_values or sets field texts and writes them back
 * with save_character_values, and compares the resulting bytes. Each value in actor_bytes carries
 * its field number, so a value that lands in the wrong field or key shows which one went astray.
 * The carry limit in field 36 is read from actor.ltx but also written to max_weight in system.ltx,
 * and the tests check that only the weight group writes that second file.
 */
#include "store/game_files.h"
#include "support/fake_window.h"
#include "values/character_values.h"

#include <QTest>

using namespace ferrowin;
using ferrowin::test::FakeWindow;

namespace {

// Field n is addressed as this prefix plus n, e.g. "textbox_36", as the lookup in
// each_group_fills_its_own_fields spells out.
const QString textbox = QStringLiteral("textbox");

// Every key of the tab, each with a value that tells its field ("36.5" belongs in field 36),
// among lines that must not be touched.
const QByteArray actor_bytes = "; made-up actor\r\n"
                               "[actor]\r\n"
                               "max_item_mass = 36.5\r\n"
                               "max_walk_weight = 37.5 ; kg\r\n"
                               "sprint_koef = 38.5\r\n"
                               "run_coef = 39.5\r\n"
                               "run_back_coef = 40.5\r\n"
                               "walk_back_coef = 41.5\r\n"
                               "crouch_coef = 42.5\r\n"
                               "climb_coef = 43.5\r\n"
                               "jump_speed = 44.5\r\n"
                               "[actor_condition]\r\n"
                               "radiation_v = -45.5\r\n"
                               "morale_v = -46.5\r\n"
                               "psy_health_v = -47.5\r\n"
                               "radiation_health_v = 48.5\r\n"
                               "bleeding_v = 49.5\r\n"
                               "jump_power = 50.5\r\n"
                               "jump_weight_power = 51.5\r\n"
                               "overweight_jump_k = 52.5\r\n"
                               "stand_power = -53.5\r\n"
                               "walk_power = 54.5\r\n"
                               "walk_weight_power = 55.5\r\n"
                               "overweight_walk_k = 56.5\r\n"
                               "max_weight = 99\r\n";

// max_weight here is 80 while actor's max_item_mass is 36.5, so loading 36.5 into field 36 proves
// the carry limit comes from actor.ltx.
const QByteArray system_bytes = "[inventory]\r\nmax_weight = 80 ; differs\r\nslots = 3\r\n";

// Takes each parsed array with value(), so the bytes given must parse; each file is stored under
// its selector, the key the save and load code use to find it.
GameLines lines_of(const QByteArray& actor, const QByteArray& system) {
    GameLines lines;
    lines.set(QLatin1String(actor_file.selector),
              LineArray::from_bytes(actor, QStringLiteral("actor.ltx")).value());
    lines.set(QLatin1String(system_file.selector),
              LineArray::from_bytes(system, QStringLiteral("system.ltx")).value());
    return lines;
}

// The actor file's bytes as they stand after any save, for comparison with the expected text.
QByteArray actor_of(const GameLines& lines) {
    return lines.array(QLatin1String(actor_file.selector))->to_bytes();
}

QByteArray system_of(const GameLines& lines) {
    return lines.array(QLatin1String(system_file.selector))->to_bytes();
}

void load_all(const GameLines& lines, FakeWindow& window) {
    for (const char* group : character_groups)
        load_character_values(QLatin1String(group), lines, window);
}

// QVERIFY returns from this helper on the first failing group, so later groups go unsaved while
// the test is still marked failed.
void save_all(GameLines& lines, const FakeWindow& window) {
    for (const char* group : character_groups)
        QVERIFY(save_character_values(QLatin1String(group), lines, window).ok());
}

} // namespace

class CharacterValuesTest : public QObject {
    Q_OBJECT

private slots:
    void each_group_fills_its_own_fields_data();
    void each_group_fills_its_own_fields();
    void save_writes_each_field_to_its_key();
    void carry_limit_is_read_from_actor_and_written_to_both_files();
    void carry_limit_without_max_weight_in_system();
    void load_after_editing_keeps_fields_whose_key_is_missing();
    void emptied_field_is_saved_with_nothing_after_the_equals_sign();
    void save_stops_at_a_field_outside_the_code_page();
};

// Each row gives the inclusive field range a group fills; "Weight" differs from "weight" only in
// case, and its range 0..-1 holds no field and makes the expected count last - first + 1 zero.
void CharacterValuesTest::each_group_fills_its_own_fields_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("weight") << "weight" << 36 << 37;
    QTest::newRow("movements_speed") << "movements_speed" << 38 << 44;
    QTest::newRow("modifier") << "modifier" << 45 << 47;
    QTest::newRow("damage_bleeding_radiation") << "damage_bleeding_radiation" << 48 << 49;
    QTest::newRow("stamina_costs") << "stamina_costs" << 50 << 56;
    QTest::newRow("unknown group") << "Weight" << 0 << -1;
}

void CharacterValuesTest::each_group_fills_its_own_fields() {
    QFETCH(QString, group);
    QFETCH(int, first);
    QFETCH(int, last);

    const GameLines lines = lines_of(actor_bytes, system_bytes);
    FakeWindow window;
    load_character_values(group, lines, window);

    for (int field = 36; field <= 56; ++field) {
        const bool in_group = field >= first && field <= last;
        // These are the fields whose values in actor_bytes carry a minus sign: 45 to 47 and 53.
        const bool negative = (field >= 45 && field <= 47) || field == 53;
        const QString expected = QStringLiteral("%1%2.5").arg(negative ? "-" : "").arg(field);
        // A field the load never set yields the default "<untouched>", so fields outside the group
        // must keep it.
        QCOMPARE(window.fields.value(QStringLiteral("textbox_%1").arg(field), "<untouched>"),
                 in_group ? expected : QStringLiteral("<untouched>"));
    }
    // Checks that the group set no field beyond its range, not even outside 36..56.
    QCOMPARE(window.fields.size(), last - first + 1);
}

void CharacterValuesTest::save_writes_each_field_to_its_key() {
    GameLines lines = lines_of(actor_bytes, system_bytes);
    FakeWindow window;
    for (int field = 36; field <= 56; ++field)
        window.set_field_text(textbox, field, QStringLiteral("v%1").arg(field));
    save_all(lines, window);

    // Builds the expected text from actor_bytes: for field 37, "37.5" is found, the line start
    // after the previous "\n" and its end at "\r\n" bound "max_walk_weight = 37.5 ; kg", the key
    // runs to the first space, and the line becomes "max_walk_weight = v37".
    QByteArray expected = actor_bytes;
    for (int field = 36; field <= 56; ++field) {
        // The line that held field's value now holds its key, " = " and the field's text.
        const QByteArray old = QByteArray::number(field) + ".5";
        const qsizetype at = expected.indexOf(old);
        const qsizetype start = expected.lastIndexOf("\n", at) + 1;
        const qsizetype end = expected.indexOf("\r\n", at);
        const QByteArray key = expected.mid(start, expected.indexOf(" ", start) - start);
        expected.replace(start, end - start, key + " = v" + QByteArray::number(field));
    }
    QCOMPARE(actor_of(lines), expected);
    QVERIFY(actor_of(lines).contains("max_walk_weight = v37\r\n")); // its comment is gone
    // actor's own max_weight belongs to no field, so saving leaves its value 99 as it was.
    QVERIFY(actor_of(lines).endsWith("max_weight = 99\r\n"));       // only system.ltx's is written
}

void CharacterValuesTest::carry_limit_is_read_from_actor_and_written_to_both_files() {
    GameLines lines = lines_of(actor_bytes, system_bytes);
    FakeWindow window;
    load_all(lines, window);
    QCOMPARE(window.field_text(textbox, 36), QStringLiteral("36.5"));

    window.set_field_text(textbox, 36, QStringLiteral("120"));
    window.set_field_text(textbox, 37, QStringLiteral("130"));
    save_all(lines, window);

    // The two fields' lines are rewritten in place and stay adjacent, with their CRLF endings
    // kept.
    QVERIFY(actor_of(lines).contains("\r\nmax_item_mass = 120\r\nmax_walk_weight = 130\r\n"));
    QCOMPARE(system_of(lines), QByteArray("[inventory]\r\nmax_weight = 120\r\nslots = 3\r\n"));

    // Saving the group alone does the same; no other group writes system.ltx.
    GameLines weight_only = lines_of(actor_bytes, system_bytes);
    QVERIFY(save_character_values(QStringLiteral("weight"), weight_only, window).ok());
    QCOMPARE(system_of(weight_only), system_of(lines));
    GameLines others = lines_of(actor_bytes, system_bytes);
    for (const char* group : character_groups)
        if (QByteArrayView(group) != "weight")
            QVERIFY(save_character_values(QLatin1String(group), others, window).ok());
    QCOMPARE(system_of(others), system_bytes);
}

void CharacterValuesTest::carry_limit_without_max_weight_in_system() {
    // system.ltx has no max_weight line, only a max_walk_weight key that is field 37's key in
    // actor.ltx; the save must leave the whole file unchanged and must not add the key.
    const QByteArray system = "[inventory]\r\nmax_walk_weight = 3\r\nslots = 3\r\n";
    GameLines lines = lines_of(actor_bytes, system);
    FakeWindow window;
    load_all(lines, window);
    window.set_field_text(textbox, 36, QStringLiteral("120"));
    save_all(lines, window);

    QCOMPARE(system_of(lines), system);
    QVERIFY(actor_of(lines).contains("\r\nmax_item_mass = 120\r\n"));
}

void CharacterValuesTest::load_after_editing_keeps_fields_whose_key_is_missing() {
    QByteArray actor = actor_bytes;
    // Two ways a key goes missing: run_coef (field 39) loses its line, while morale_v (field 46)
    // becomes a comment line.
    actor.replace("run_coef = 39.5\r\n", "");
    actor.replace("morale_v", "; morale_v");
    const GameLines lines = lines_of(actor, system_bytes);
    FakeWindow window;
    for (int field = 36; field <= 56; ++field)
        window.set_field_text(textbox, field, QStringLiteral("typed"));

    load_all(lines, window);

    // A key with no line leaves the typed text, but a commented-out key empties its field, so the
    // two cases are handled differently.
    QCOMPARE(window.field_text(textbox, 39), QStringLiteral("typed")); // no key: kept
    QCOMPARE(window.field_text(textbox, 46), QString());               // commented: emptied
    QCOMPARE(window.field_text(textbox, 38), QStringLiteral("38.5"));
    QCOMPARE(window.field_text(textbox, 40), QStringLiteral("40.5"));
    QCOMPARE(window.field_text(textbox, 56), QStringLiteral("56.5"));
}

void CharacterValuesTest::emptied_field_is_saved_with_nothing_after_the_equals_sign() {
    GameLines lines = lines_of(actor_bytes, system_bytes);
    FakeWindow window;
    load_all(lines, window);
    // Field 36 is emptied so that both its actor key and system.ltx's max_weight are written with
    // an empty value.
    window.set_field_text(textbox, 36, QString());
    window.set_field_text(textbox, 53, QString());
    save_all(lines, window);

    QVERIFY(actor_of(lines).contains("\r\nmax_item_mass = \r\n"));
    QVERIFY(actor_of(lines).contains("\r\nstand_power = \r\n"));
    QVERIFY(system_of(lines).contains("\r\nmax_weight = \r\n"));
}

// A text that the code page cannot hold stops the save with a message that names the key.
void CharacterValuesTest::save_stops_at_a_field_outside_the_code_page() {
    GameLines lines = lines_of(actor_bytes, system_bytes);
    FakeWindow window;
    load_all(lines, window);
    // U+221E cannot be held by the files' code page, so the save of field 51's group has to fail.
    window.set_field_text(textbox, 51, QStringLiteral("\u221e"));

    const Outcome saved = save_character_values(QStringLiteral("stamina_costs"), lines, window);

    QVERIFY(!saved.ok());
    QVERIFY2(saved.error().contains(QLatin1String("jump_weight_power")), qPrintable(saved.error()));
    // The failed save leaves the failing key's line with its old value.
    QVERIFY(actor_of(lines).contains("jump_weight_power = 51.5\r\n"));
}

// QTEST_GUILESS_MAIN starts a QCoreApplication, enough here because FakeWindow stands in for the
// window and needs no widgets.
QTEST_GUILESS_MAIN(CharacterValuesTest)
#include "test_character_values.moc"
