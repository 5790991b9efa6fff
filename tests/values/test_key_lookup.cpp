#include "store/game_files.h"
#include "support/fake_window.h"
#include "values/key_lookup.h"

#include <QTest>

using namespace ferrowin;
using ferrowin::test::FakeWindow;

namespace {

const QString textbox = QStringLiteral("textbox");
const QString actor_selector = QStringLiteral("actor_file_array");

GameLines lines_with(const char* selector, const QByteArray& bytes) {
    GameLines lines;
    lines.set(QLatin1String(selector),
              LineArray::from_bytes(bytes, QLatin1String(selector)).value());
    return lines;
}

} // namespace

class KeyLookupTest : public QObject {
    Q_OBJECT

private slots:
    void value_is_digits_points_and_minus_before_the_comment_data();
    void value_is_digits_points_and_minus_before_the_comment();
    void first_line_holding_the_key_is_read_and_rewritten_data();
    void first_line_holding_the_key_is_read_and_rewritten();
    void saving_twice_gives_the_same_lines();
    void writes_into_the_selected_array_only_data();
    void writes_into_the_selected_array_only();
    void field_text_outside_the_code_page_is_refused();
};

void KeyLookupTest::value_is_digits_points_and_minus_before_the_comment_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("value");

    QTest::newRow("comment after value")
        << "max_item_mass" << QByteArray("max_item_mass = 60 ; kg") << "60";
    QTest::newRow("decimal") << "run_coef" << QByteArray("run_coef = 2.1") << "2.1";
    QTest::newRow("negative") << "stand_power" << QByteArray("stand_power = -0.5") << "-0.5";
    QTest::newRow("decimal comma") << "run_coef" << QByteArray("run_coef = 1,5") << "15";
    QTest::newRow("exponent") << "bleeding_v" << QByteArray("bleeding_v = 1e-3") << "1-3";
    QTest::newRow("plus sign") << "jump_speed" << QByteArray("jump_speed = +6") << "6";
    QTest::newRow("no blanks") << "jump_speed" << QByteArray("jump_speed=6") << "6";
    QTest::newRow("blanks, tab before comment")
        << "jump_speed" << QByteArray("   jump_speed   =\t 6  \t; was 5") << "6";
    QTest::newRow("comment with no blank") << "jump_speed" << QByteArray("jump_speed = 6;5") << "6";
    QTest::newRow("second semicolon")
        << "jump_speed" << QByteArray("jump_speed = 6 ; 5 ; 4") << "6";
    QTest::newRow("commented line") << "max_item_mass" << QByteArray("; max_item_mass = 50") << "";
    QTest::newRow("no value") << "max_item_mass" << QByteArray("max_item_mass =") << "";
    QTest::newRow("digits of a longer key")
        << "max_item_mass" << QByteArray("max_item_mass2 = 7") << "27";
    QTest::newRow("high bytes dropped") << "run_coef" << QByteArray("run_coef = \xb2\xbd 3") << "3";
}

void KeyLookupTest::value_is_digits_points_and_minus_before_the_comment() {
    QFETCH(QString, key);
    QFETCH(QByteArray, line);
    QFETCH(QString, value);
    QCOMPARE(key_value_text(line), value);

    // The same through a lookup of the key, in a file where the line is not the first.
    GameLines lines = lines_with("actor_file_array", "[actor]\r\n" + line + "\r\n");
    FakeWindow window;
    window.set_field_text(textbox, 40, QStringLiteral("old"));
    load_key_value(key, textbox, 40, actor_selector, lines, window);
    QCOMPARE(window.field_text(textbox, 40), value);
}

// Loading and saving one key, field 36, on the same lines: what the field shows after a load,
// and the file after a save with field text "45".
void KeyLookupTest::first_line_holding_the_key_is_read_and_rewritten_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("key in capitals") << QByteArray("[actor]\r\nMAX_ITEM_MASS=40 ; kg\r\n") << "40"
                                     << QByteArray("[actor]\r\nmax_item_mass = 45\r\n");
    QTest::newRow("key in mixed case, indented")
        << QByteArray("\tMax_Item_Mass = 40\r\n") << "40" << QByteArray("max_item_mass = 45\r\n");
    QTest::newRow("comment line above the real key")
        << QByteArray("; max_item_mass = 50 before the patch\r\nmax_item_mass = 60\r\n") << ""
        << QByteArray("max_item_mass = 45\r\nmax_item_mass = 60\r\n");
    QTest::newRow("longer key earlier in the file")
        << QByteArray("max_item_mass_bonus = 70\r\nmax_item_mass = 60\r\n") << "70"
        << QByteArray("max_item_mass = 45\r\nmax_item_mass = 60\r\n");
    QTest::newRow("key inside a section header")
        << QByteArray("[max_item_mass_table]\r\nmax_item_mass = 60\r\n") << ""
        << QByteArray("max_item_mass = 45\r\nmax_item_mass = 60\r\n");
    QTest::newRow("key in two sections")
        << QByteArray("[a]\r\nmax_item_mass = 1\r\n[b]\r\nmax_item_mass = 2\r\n") << "1"
        << QByteArray("[a]\r\nmax_item_mass = 45\r\n[b]\r\nmax_item_mass = 2\r\n");
    QTest::newRow("tab before comment") << QByteArray("max_item_mass = 60\t; kg\r\n") << "60"
                                        << QByteArray("max_item_mass = 45\r\n");
    QTest::newRow("last line without line end") << QByteArray("a = 1\r\nmax_item_mass = 60") << "60"
                                                << QByteArray("a = 1\r\nmax_item_mass = 45\r\n");
    QTest::newRow("key missing") << QByteArray("[actor]\r\nmax_walk_weight = 60\r\n") << "user"
                                 << QByteArray("[actor]\r\nmax_walk_weight = 60\r\n");
    QTest::newRow("key split by a line end") << QByteArray("max_item\r\n_mass = 60\r\n") << "user"
                                             << QByteArray("max_item\r\n_mass = 60\r\n");
    QTest::newRow("key split by a lone LF") << QByteArray("max_item\n_mass = 60\r\n") << "user"
                                            << QByteArray("max_item\n_mass = 60\r\n");
    QTest::newRow("file without lines") << QByteArray() << "user" << QByteArray();
    QTest::newRow("only an empty line") << QByteArray("\r\n") << "user" << QByteArray("\r\n");
}

void KeyLookupTest::first_line_holding_the_key_is_read_and_rewritten() {
    QFETCH(QByteArray, before);
    QFETCH(QString, loaded);
    QFETCH(QByteArray, saved);

    GameLines lines = lines_with("actor_file_array", before);
    const int count = lines.array(actor_selector)->count();
    FakeWindow window;
    window.set_field_text(textbox, 36, QStringLiteral("user"));
    load_key_value(QStringLiteral("max_item_mass"), textbox, 36, actor_selector, lines, window);
    QCOMPARE(window.field_text(textbox, 36), loaded);
    QCOMPARE(window.fields.size(), 1);

    window.set_field_text(textbox, 36, QStringLiteral("45"));
    QVERIFY(
        save_key_value(QStringLiteral("max_item_mass"), textbox, 36, actor_selector, lines, window)
            .ok());
    QCOMPARE(lines.array(actor_selector)->to_bytes(), saved);
    QCOMPARE(lines.array(actor_selector)->count(), count);
}

// The rewritten line still holds the key, so the next save finds the same line.
void KeyLookupTest::saving_twice_gives_the_same_lines() {
    GameLines lines =
        lines_with("actor_file_array", "; JUMP_SPEED old\r\n[actor]\r\njump_speed = 6 ; m\r\n");
    FakeWindow window;
    for (const char* text : {"7", "", "7"}) {
        window.set_field_text(textbox, 44, QString::fromLatin1(text));
        QVERIFY(
            save_key_value(QStringLiteral("jump_speed"), textbox, 44, actor_selector, lines, window)
                .ok());
        QCOMPARE(lines.array(actor_selector)->to_bytes(),
                 "jump_speed = " + QByteArray(text) + "\r\n[actor]\r\njump_speed = 6 ; m\r\n");
    }
    load_key_value(QStringLiteral("jump_speed"), textbox, 44, actor_selector, lines, window);
    QCOMPARE(window.field_text(textbox, 44), QStringLiteral("7"));
}

void KeyLookupTest::writes_into_the_selected_array_only_data() {
    QTest::addColumn<QString>("selector");
    QTest::newRow("actor") << "actor_file_array";
    QTest::newRow("system") << "system_file_array";
    QTest::newRow("fsgame") << "fsgame_file_array";
    QTest::newRow("unknown") << "other_file_array";
    QTest::newRow("selector in capitals") << "ACTOR_FILE_ARRAY";
}

void KeyLookupTest::writes_into_the_selected_array_only() {
    QFETCH(QString, selector);

    const QByteArray bytes = "max_weight = 40\r\n";
    GameLines lines;
    for (const GameFileKind& kind : game_file_kinds)
        lines.set(QLatin1String(kind.selector), LineArray::from_bytes(bytes, "f").value());
    FakeWindow window;
    window.set_field_text(textbox, 36, QStringLiteral("45"));

    QVERIFY(
        save_key_value(QStringLiteral("max_weight"), textbox, 36, selector, lines, window).ok());

    for (const GameFileKind& kind : game_file_kinds)
        QCOMPARE(lines.array(QLatin1String(kind.selector))->to_bytes(),
                 selector == QLatin1String(kind.selector) ? QByteArray("max_weight = 45\r\n")
                                                          : bytes);
}

void KeyLookupTest::field_text_outside_the_code_page_is_refused() {
    const QByteArray bytes = "[actor]\r\nrun_coef = 2\r\n";
    GameLines lines = lines_with("actor_file_array", bytes);
    FakeWindow window;
    window.set_field_text(textbox, 39, QStringLiteral("2\u03b1"));

    const Outcome saved =
        save_key_value(QStringLiteral("run_coef"), textbox, 39, actor_selector, lines, window);

    QVERIFY(!saved.ok());
    QVERIFY2(saved.error().contains(QLatin1String("run_coef")), qPrintable(saved.error()));
    QCOMPARE(lines.array(actor_selector)->to_bytes(), bytes);

    window.set_field_text(textbox, 39, QStringLiteral("2\u00bd")); // "½" is in the code page
    QVERIFY(save_key_value(QStringLiteral("run_coef"), textbox, 39, actor_selector, lines, window)
                .ok());
    QCOMPARE(lines.array(actor_selector)->to_bytes(),
             QByteArray("[actor]\r\nrun_coef = 2\xbd\r\n"));
}

QTEST_GUILESS_MAIN(KeyLookupTest)
#include "test_key_lookup.moc"
