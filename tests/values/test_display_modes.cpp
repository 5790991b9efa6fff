#include "platform/number_text.h"
#include "store/line_array.h"
#include "support/fake_window.h"
#include "support/test_files.h"
#include "values/display_modes.h"
#include "values/immunity_tables.h"
#include "values/process_locale.h"

#include <QTest>

using namespace ferrowin;
using ferrowin::test::FakeWindow;

namespace {

// A field text read as a number the way both conversions read it: "." counts as ",".
double read(QString text) {
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    const std::optional<double> value = parse_decimal_comma(text);
    if (!value)
        qFatal("not a number: %s", qPrintable(text));
    return *value;
}

// The multiplier as the program writes it back: trailing zeros and a bare "." dropped.
QString without_trailing_zeros(QString text) {
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

// actor.ltx with the four immunity sections, each value line made from its difficulty and row
// so that a misplaced line shows. Sections listed in `left_out` are missing.
QByteArray actor_bytes(const QStringList& left_out = {}) {
    QByteArray bytes = "[actor]\r\nmax_item_mass = 50\r\n";
    const char* values[4][9] = {
        {"0.5", "0.8", "1", "0.05", "0", "1.5", "0.125", "0.29", "0.901"},
        {"0.6", "0.7", "0.9", "0.1", "0.2", "0.3", "0.4", "0.45", "0.55"},
        {"0.75", "0.85", "0.95", "1.25", "2", "0.01", "0.02", "0.03", "0.99"},
        {"1", "1", "1", "1", "1", "1", "1", "1", "1"},
    };
    for (int d = 0; d < 4; ++d) {
        if (left_out.contains(QLatin1String(difficulties[d].name)))
            continue;
        bytes += QByteArray(difficulties[d].header) + "\r\n";
        for (int row = 0; row < immunity_row_count; ++row)
            bytes += QByteArray(immunity_rows[row].line_start) + values[d][row] + "\r\n";
    }
    bytes += "[other]\r\nx = 1\r\n";
    return bytes;
}

// The window, the actor lines and the section tables as they are right after a load.
struct Loaded {
    FakeWindow window;
    LineArray actor;
    ImmunityTables tables;

    explicit Loaded(const QByteArray& bytes) {
        actor = LineArray::from_bytes(bytes, QStringLiteral("actor.ltx")).value();
        for (const Difficulty& d : difficulties)
            tables.read_immunity_section(actor, QLatin1String(d.header), QLatin1String(d.name));
        for (const Difficulty& d : difficulties)
            tables.load_immunities(tables.values(QLatin1String(d.name)), QLatin1String(d.name),
                                   window);
        for (int field = 36; field <= 56; ++field)
            window.set_field_text(QStringLiteral("textbox"), field,
                                  QStringLiteral("%1.50").arg(field));
        check_multiplicator(window);
    }

    Outcome to_percent() { return show_as_percent_click(window, window, tables, actor); }
    Outcome to_multiplier() { return show_as_multiplicator_click(window, window, tables); }
    bool percent_checked() const {
        return window.is_checked(show_as_percent) && !window.is_checked(show_as_multiplicator);
    }
    bool multiplier_checked() const {
        return window.is_checked(show_as_multiplicator) && !window.is_checked(show_as_percent);
    }
};

} // namespace

class DisplayModesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { ferrowin::test::add_process_locale_rows(); }
    void init() { FERROWIN_ENTER_LOCALE_ROW(); }
    void cleanupTestCase() { ferrowin::test::leave_process_locale(); }

    void multiplier_to_percent_data();
    void multiplier_to_percent();
    void percent_to_multiplier_data();
    void percent_to_multiplier();
    void no_number_is_not_converted_data();
    void no_number_is_not_converted();
    void multipliers_come_back_after_a_round_trip();

    void switch_to_percent_stores_the_multipliers_first();
    void switch_back_restores_the_multipliers();
    void switch_with_a_field_that_is_no_number_changes_nothing_data();
    void switch_with_a_field_that_is_no_number_changes_nothing();
    void switch_back_with_a_field_that_is_no_number_changes_nothing();
    void missing_section_keeps_its_fields_and_does_not_block();
    void choosing_the_checked_mode_changes_nothing();
};

// Each step's text comes from the number text functions; the shown text from the conversion.
void DisplayModesTest::multiplier_to_percent_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("step_one");
    QTest::addColumn<QString>("step_two");
    QTest::addColumn<QString>("shown");

    QTest::newRow("0.8") << "0.8"
                         << "80"
                         << "20"
                         << "20";
    QTest::newRow("0.05") << "0.05"
                          << "5"
                          << "95"
                          << "95";
    QTest::newRow("0.29 (28.999999999999996 in between)") << "0.29"
                                                          << "29"
                                                          << "71"
                                                          << "71";
    QTest::newRow("1") << "1"
                       << "100"
                       << "0"
                       << "0";
    QTest::newRow("0") << "0"
                       << "0"
                       << "100"
                       << "100";
    QTest::newRow("1.5") << "1.5"
                         << "150"
                         << "-50"
                         << "-50";
    QTest::newRow("0.125") << "0.125"
                           << "12,5"
                           << "87,5"
                           << "87.5";
    QTest::newRow("decimal comma 0,8") << "0,8"
                                       << "80"
                                       << "20"
                                       << "20";
    QTest::newRow("0.901 (rounded between the steps)") << "0.901"
                                                       << "90,1"
                                                       << "9,90000000000001"
                                                       << "9.90000000000001";
    QTest::newRow("blanks around") << " 0.5 "
                                   << "50"
                                   << "50"
                                   << "50";
    QTest::newRow("negative multiplier") << "-0.25"
                                         << "-25"
                                         << "125"
                                         << "125";
    QTest::newRow("trailing zeros") << "1.0"
                                    << "100"
                                    << "0"
                                    << "0";
    QTest::newRow("exponent") << "5E-05"
                              << "0,005"
                              << "99,995"
                              << "99.995";
    QTest::newRow("percent in exponent form") << "0.9999999"
                                              << "99,99999"
                                              << "1,00000000031741E-05"
                                              << "1.00000000031741E-05";
}

void DisplayModesTest::multiplier_to_percent() {
    QFETCH(QString, before);
    QFETCH(QString, step_one);
    QFETCH(QString, step_two);
    QFETCH(QString, shown);

    QCOMPARE(format_general(read(before) * 100), step_one);
    QCOMPARE(format_general(100 - read(step_one)), step_two);
    QCOMPARE(percent_text(before), std::optional<QString>(shown));
}

void DisplayModesTest::percent_to_multiplier_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("step_one");
    QTest::addColumn<QString>("step_two");
    QTest::addColumn<QString>("shown");

    QTest::newRow("20") << "20"
                        << "80"
                        << "0,8"
                        << "0.8";
    QTest::newRow("87.5") << "87.5"
                          << "12,5"
                          << "0,125"
                          << "0.125";
    QTest::newRow("-50") << "-50"
                         << "150"
                         << "1,5"
                         << "1.5";
    QTest::newRow("100") << "100"
                         << "0"
                         << "0"
                         << "0";
    QTest::newRow("0") << "0"
                       << "100"
                       << "1"
                       << "1";
    QTest::newRow("33.3") << "33.3"
                          << "66,7"
                          << "0,667"
                          << "0.667";
    QTest::newRow("90.1") << "90.1"
                          << "9,90000000000001"
                          << "0,0990000000000001"
                          << "0.0990000000000001";
    QTest::newRow("90.13 (rounded between the steps)") << "90.13"
                                                       << "9,87"
                                                       << "0,0987"
                                                       << "0.0987";
    QTest::newRow("decimal comma") << "87,5"
                                   << "12,5"
                                   << "0,125"
                                   << "0.125";
    QTest::newRow("multiplier in exponent form") << "99.999"
                                                 << "0,00100000000000477"
                                                 << "1,00000000000477E-05"
                                                 << "1.00000000000477E-05";
}

void DisplayModesTest::percent_to_multiplier() {
    QFETCH(QString, before);
    QFETCH(QString, step_one);
    QFETCH(QString, step_two);
    QFETCH(QString, shown);

    QCOMPARE(format_general(100 - read(before)), step_one);
    QCOMPARE(format_general(read(step_one) / 100), step_two);
    QCOMPARE(multiplier_text(before), std::optional<QString>(shown));
}

void DisplayModesTest::no_number_is_not_converted_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("blank") << " ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("number and letters") << "0.5x";
    QTest::newRow("two full stops") << "0.5.1";
    QTest::newRow("full stop and comma") << "1,2.3";
    QTest::newRow("digits of a commented line") << "0.50.7";
    QTest::newRow("too large for a double") << "1e400";
    QTest::newRow("too large after x 100") << "1e307";
}

void DisplayModesTest::no_number_is_not_converted() {
    QFETCH(QString, text);
    QCOMPARE(percent_text(text), std::nullopt);
    if (text != QLatin1String("1e307")) // 100 - 1e307 is a fine percent
        QCOMPARE(multiplier_text(text), std::nullopt);
}

// Every multiplier with at most two decimals from 0 to 2, as typed with and without trailing
// zeros and with either separator, returns as the same number; only trailing zeros are lost.
void DisplayModesTest::multipliers_come_back_after_a_round_trip() {
    for (int hundredths = 0; hundredths <= 200; ++hundredths) {
        const QString typed = QStringLiteral("%1.%2")
                                  .arg(hundredths / 100)
                                  .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
        const QString expected = without_trailing_zeros(typed);
        for (const QString& multiplier : {typed, expected, QString(typed).replace('.', ',')}) {
            const std::optional<QString> percent = percent_text(multiplier);
            QVERIFY2(percent.has_value(), qPrintable(multiplier));
            const std::optional<QString> back = multiplier_text(*percent);
            QVERIFY2(back.has_value(), qPrintable(*percent));
            if (*back != expected)
                QFAIL(qPrintable(QStringLiteral("%1 -> %2 -> %3, expected %4")
                                     .arg(multiplier, *percent, *back, expected)));
        }
    }
}

void DisplayModesTest::switch_to_percent_stores_the_multipliers_first() {
    Loaded loaded(actor_bytes());
    loaded.window.fields["veteran_3"] = QStringLiteral("0.6"); // typed by the user
    loaded.window.fields["master_8"] = QStringLiteral("0,4");

    QVERIFY(loaded.to_percent().ok());

    QVERIFY(loaded.percent_checked());
    QCOMPARE(loaded.window.fields["novice_0"], QStringLiteral("50"));
    QCOMPARE(loaded.window.fields["novice_6"], QStringLiteral("87.5"));
    QCOMPARE(loaded.window.fields["novice_7"], QStringLiteral("71"));
    QCOMPARE(loaded.window.fields["novice_8"], QStringLiteral("9.90000000000001"));
    QCOMPARE(loaded.window.fields["veteran_3"], QStringLiteral("40"));
    QCOMPARE(loaded.window.fields["master_8"], QStringLiteral("60"));
    // The multipliers went into the actor lines, as typed; the file itself is not written here.
    const int veteran = loaded.tables.section_line(QStringLiteral("veteran"));
    QCOMPARE(loaded.actor.line(veteran + 4), QByteArrayView("wound_immunity = 0.6"));
    const int master = loaded.tables.section_line(QStringLiteral("master"));
    QCOMPARE(loaded.actor.line(master + 9), QByteArrayView("fire_wound_immunity = 0,4"));
    QCOMPARE(loaded.tables.values(QStringLiteral("master"))[8], QStringLiteral("0,4"));
    for (int field = 36; field <= 56; ++field)
        QCOMPARE(loaded.window.field_text(QStringLiteral("textbox"), field),
                 QStringLiteral("%1.50").arg(field));
}

void DisplayModesTest::switch_back_restores_the_multipliers() {
    Loaded loaded(actor_bytes());
    const QHash<QString, QString> multipliers = loaded.window.fields;
    QVERIFY(loaded.to_percent().ok());
    const QByteArray lines_in_percent = loaded.actor.to_bytes();

    loaded.window.fields["zoziruv_2"] = QStringLiteral("25"); // typed as a percent

    QVERIFY(loaded.to_multiplier().ok());

    QVERIFY(loaded.multiplier_checked());
    for (auto it = multipliers.begin(); it != multipliers.end(); ++it) {
        const QString expected = it.key() == QLatin1String("zoziruv_2") ? QStringLiteral("0.75")
                                 : it.key().startsWith(QLatin1String("textbox"))
                                     ? it.value()
                                     : without_trailing_zeros(it.value());
        QCOMPARE(loaded.window.fields.value(it.key()), expected);
    }
    // Going back to multipliers only changes the fields; Save writes them.
    QCOMPARE(loaded.actor.to_bytes(), lines_in_percent);
}

void DisplayModesTest::switch_with_a_field_that_is_no_number_changes_nothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("key");

    QTest::newRow("empty, first field") << "novice_0"
                                        << ""
                                        << "Novice"
                                        << "burn_immunity";
    QTest::newRow("letters, last field") << "master_8"
                                         << "abc"
                                         << "Master"
                                         << "fire_wound_immunity";
    QTest::newRow("two separators") << "veteran_3"
                                    << "0.7.5"
                                    << "Veteran"
                                    << "wound_immunity";
    QTest::newRow("comma and full stop") << "zoziruv_6"
                                         << "0,7.5"
                                         << "Zoziruv"
                                         << "chemical_burn_immunity";
}

void DisplayModesTest::switch_with_a_field_that_is_no_number_changes_nothing() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QString, key);

    Loaded loaded(actor_bytes());
    loaded.window.fields[field] = text;
    loaded.window.fields["novice_1"] = QStringLiteral("0.3"); // an edit that must not be stored
    const QHash<QString, QString> fields = loaded.window.fields;
    const QByteArray lines = loaded.actor.to_bytes();
    const ImmunityValues novice = loaded.tables.values(QStringLiteral("novice"));

    const Outcome switched = loaded.to_percent();

    QVERIFY(!switched.ok());
    QVERIFY2(switched.error().contains(caption), qPrintable(switched.error()));
    QVERIFY2(switched.error().contains(key), qPrintable(switched.error()));
    QCOMPARE(loaded.window.fields, fields);
    QCOMPARE(loaded.actor.to_bytes(), lines);
    QCOMPARE(loaded.tables.values(QStringLiteral("novice")), novice);
    QVERIFY(loaded.multiplier_checked());
}

void DisplayModesTest::switch_back_with_a_field_that_is_no_number_changes_nothing() {
    Loaded loaded(actor_bytes());
    QVERIFY(loaded.to_percent().ok());
    loaded.window.fields["zoziruv_4"] = QStringLiteral("20%");
    const QHash<QString, QString> fields = loaded.window.fields;
    const QByteArray lines = loaded.actor.to_bytes();

    const Outcome switched = loaded.to_multiplier();

    QVERIFY(!switched.ok());
    QVERIFY2(switched.error().contains(QLatin1String("Zoziruv")), qPrintable(switched.error()));
    QVERIFY2(switched.error().contains(QLatin1String("radiation_immunity")),
             qPrintable(switched.error()));
    QCOMPARE(loaded.window.fields, fields);
    QCOMPARE(loaded.actor.to_bytes(), lines);
    QVERIFY(loaded.percent_checked());
}

// A section missing from actor.ltx cannot be shown anew or written; its fields take no part in
// the conversions, whatever they hold, and the other difficulties still switch.
void DisplayModesTest::missing_section_keeps_its_fields_and_does_not_block() {
    Loaded loaded(actor_bytes({QStringLiteral("zoziruv")}));
    QVERIFY(!loaded.tables.section_found(QStringLiteral("zoziruv")));
    QCOMPARE(loaded.window.fields.value("zoziruv_0"), QString()); // never read: empty
    loaded.window.fields["zoziruv_1"] = QStringLiteral("abc");
    loaded.window.fields["zoziruv_2"] = QStringLiteral("0.5");
    const QByteArray lines = loaded.actor.to_bytes();

    QVERIFY(loaded.to_percent().ok());

    QVERIFY(loaded.percent_checked());
    QCOMPARE(loaded.window.fields["zoziruv_1"], QStringLiteral("abc"));
    QCOMPARE(loaded.window.fields["zoziruv_2"], QStringLiteral("0.5"));
    QCOMPARE(loaded.window.fields["master_0"], QStringLiteral("0"));
    // The found sections were written back in canonical form, which they already had.
    QCOMPARE(loaded.actor.to_bytes(), lines);

    QVERIFY(loaded.to_multiplier().ok());
    QVERIFY(loaded.multiplier_checked());
    QCOMPARE(loaded.window.fields["zoziruv_1"], QStringLiteral("abc"));
    QCOMPARE(loaded.window.fields["zoziruv_2"], QStringLiteral("0.5"));
    QCOMPARE(loaded.window.fields["master_0"], QStringLiteral("1"));
}

void DisplayModesTest::choosing_the_checked_mode_changes_nothing() {
    Loaded loaded(actor_bytes());
    loaded.window.fields["novice_0"] = QStringLiteral("0.25");
    loaded.window.fields["novice_1"] = QStringLiteral("abc"); // would refuse any conversion
    QHash<QString, QString> fields = loaded.window.fields;
    QByteArray lines = loaded.actor.to_bytes();

    QVERIFY(loaded.to_multiplier().ok());
    QCOMPARE(loaded.window.fields, fields);
    QCOMPARE(loaded.actor.to_bytes(), lines);
    QVERIFY(loaded.multiplier_checked());

    loaded.window.fields["novice_1"] = QStringLiteral("0.5");
    QVERIFY(loaded.to_percent().ok());
    loaded.window.fields["novice_1"] = QStringLiteral("abc");
    fields = loaded.window.fields;
    lines = loaded.actor.to_bytes();

    QVERIFY(loaded.to_percent().ok());
    QCOMPARE(loaded.window.fields, fields);
    QCOMPARE(loaded.actor.to_bytes(), lines);
    QVERIFY(loaded.percent_checked());
}

QTEST_GUILESS_MAIN(DisplayModesTest)
#include "test_display_modes.moc"
