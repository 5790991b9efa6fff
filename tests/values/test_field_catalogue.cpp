/*
 * Checks the field catalogue. Each field's number, key, default label and usual range must match
 * known rows, and the numbers 0 to field_count − 1 and the FieldIds must map one to one. Every key
 * and difficulty header must also be matchable by the key and section lookups. Immunity fields are
 * numbered by difficulty and row, and the character fields follow them, starting with the carry
 * limit.
 */
#include "support/printed_values.h"
#include "values/field_catalogue.h"
#include "values/key_lookup.h"

#include <QSet>

#include <QTest>
#include <cmath>

using namespace ferrowin;

// Lets FieldId serve as a QTest column type, which addColumn and QFETCH need.
Q_DECLARE_METATYPE(ferrowin::FieldId)

class TestFieldCatalogue : public QObject {
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void every_number_is_one_field();
    void keys_and_headers_can_be_found();
};

void TestFieldCatalogue::fields_data()
{
    QTest::addColumn<FieldId>("field");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("usual"); // "low..high", "low.." without a top; empty: none

    // Immunity numbers are difficulty × 9 + row: (1, 1) gives 10, (2, 4) gives 22 and (3, 8) gives
    // 35, so the four difficulties fill 0 to 35.
    QTest::newRow("first immunity") << FieldId::immunity(0, 0) << 0 << "burn_immunity"
                                    << "Feuer"
                                    << "0..2";
    QTest::newRow("last novice row") << FieldId::immunity(0, 8) << 8 << "fire_wound_immunity"
                                     << "Schusswunden"
                                     << "0..2";
    QTest::newRow("second difficulty") << FieldId::immunity(1, 1) << 10 << "strike_immunity"
                                       << "Schlag"
                                       << "0..2";
    QTest::newRow("veteran") << FieldId::immunity(2, 4) << 22 << "radiation_immunity"
                             << "Strahlung"
                             << "0..2";
    QTest::newRow("last immunity") << FieldId::immunity(3, 8) << 35 << "fire_wound_immunity"
                                   << "Schusswunden"
                                   << "0..2";
    // The character fields start at 36 with the carry limit, whose range has no top.
    QTest::newRow("carry limit") << carry_limit_field << 36 << "max_item_mass"
                                 << "Max. Tragegewicht (in kg)"
                                 << "0..";
    QTest::newRow("umlaut in the label") << FieldId::character(40) << 40 << "run_back_coef"
                                         << QStringLiteral("Laufgeschwindigkeit (rück.)") << "0..";
    QTest::newRow("key that a longer key starts with")
        << FieldId::character(43) << 43 << "climb_coef"
        << "Klettergeschwindigkeit"
        << "0..";
    QTest::newRow("sharp s in the label")
        << FieldId::character(51) << 51 << "jump_weight_power"
        << QStringLiteral("Sprung - (außerhalb des max. Tragegewichts)") << "";
    QTest::newRow("last field") << FieldId::character(56) << 56 << "overweight_walk_k"
                                << "Gehen - (außerhalb des max. Laufgewichts)"
                                << "";
    QTest::newRow("a regeneration") << FieldId::character(45) << 45 << "radiation_v"
                                    << "Strahlung"
                                    << "";
}

void TestFieldCatalogue::fields()
{
    QFETCH(FieldId, field);
    QFETCH(int, number);
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(QString, usual);

    // numbered must give back the same FieldId, so number() and numbered() undo each other for
    // this row.
    QCOMPARE(field.number(), number);
    QVERIFY(FieldId::numbered(number) == field);
    QCOMPARE(field_key(field), key);
    QCOMPARE(default_label(field), label);
    const std::optional<UsualRange> range = usual_range(field);
    // The range is written as "low..high", with the high part left out when it is infinite, and a
    // field without a range compares as an empty text; low 0 and high 2 give "0..2".
    QCOMPARE(range ? QStringLiteral("%1..%2")
                         .arg(range->low)
                         .arg(std::isinf(range->high) ? QString() : QString::number(range->high))
                   : QString(),
             usual);
}

// Numbers, fields and catalogue rows map one to one, in the window's order.
void TestFieldCatalogue::every_number_is_one_field()
{
    // There are 57 fields: 4 difficulties of 9 immunity rows, then 21 character fields.
    QCOMPARE(field_count, 57);
    // Numbers just outside the range give no field.
    QVERIFY(!FieldId::numbered(-1));
    QVERIFY(!FieldId::numbered(field_count));
    for (int number = 0; number < field_count; ++number) {
        const FieldId field = all_fields[static_cast<size_t>(number)];
        QCOMPARE(field.number(), number);
        if (field.is_immunity()) {
            QCOMPARE(FieldId::immunity(field.difficulty(), field.row()), field);
            QVERIFY(field.difficulty() < static_cast<int>(difficulties.size()));
        } else {
            QCOMPARE(FieldId::character(field.character_row().field), field);
        }
    }
    // The immunity block ends where the text-box fields begin, and the last text-box field is the
    // last field.
    QCOMPARE(immunity_field_count, first_textbox_field);
    QCOMPARE(last_textbox_field, field_count - 1);
}

// The lookups compare against keys and headers in lower case, and a stand-in section is told by
// the shared start of the headers: a catalogue entry that breaks this could never be found.
void TestFieldCatalogue::keys_and_headers_can_be_found()
{
    QSet<QString> keys;
    for (FieldId field : all_fields) {
        const QByteArray key = field_key(field).toLatin1();
        QCOMPARE(key, key.toLower());
        // Each key must be recognised on a plain "key = 1" line.
        QVERIFY2(is_key_line(key + " = 1", key), key.constData());
        keys.insert(field_key(field));
    }
    keys.insert(QLatin1String(carry_limit_system_key));
    // Immunity keys repeat across the difficulties, so the distinct keys are one set of immunity
    // rows, every character row and carry_limit_system_key. A smaller set would mean two fields
    // share a key.
    QCOMPARE(keys.size(), immunity_row_count + static_cast<int>(character_rows.size()) + 1);

    for (const Difficulty& difficulty : difficulties) {
        const QByteArray header = difficulty.header;
        QCOMPARE(header, header.toLower());
        QVERIFY(starts_section(header));
        QVERIFY(header.startsWith(immunity_header_prefix));
        QVERIFY(header.endsWith(']'));
        for (const Difficulty& other : difficulties)
            QCOMPARE(starts_with_after_blanks(header, other.header), &other == &difficulty);
    }
}

QTEST_GUILESS_MAIN(TestFieldCatalogue)
#include "test_field_catalogue.moc"
