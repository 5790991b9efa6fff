#include "support/printed_values.h"
#include "values/field_catalogue.h"
#include "values/key_lookup.h"
#include "values/value_fields.h"

#include <QSet>
#include <QTest>

using namespace ferrowin;

class TestFieldCatalogue : public QObject {
    Q_OBJECT

private slots:
    void fields_data();
    void fields();
    void every_slot_is_one_field();
    void keys_and_headers_can_be_found();
};

void TestFieldCatalogue::fields_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("object_name");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");

    QTest::newRow("first immunity") << 0 << "novice_0"
                                    << "burn_immunity"
                                    << "Feuer";
    QTest::newRow("last novice row") << 8 << "novice_8"
                                     << "fire_wound_immunity"
                                     << "Schusswunden";
    QTest::newRow("second difficulty") << 10 << "zoziruv_1"
                                       << "strike_immunity"
                                       << "Schlag";
    QTest::newRow("veteran") << 22 << "veteran_4"
                             << "radiation_immunity"
                             << "Strahlung";
    QTest::newRow("last immunity") << 35 << "master_8"
                                   << "fire_wound_immunity"
                                   << "Schusswunden";
    QTest::newRow("carry limit") << 36 << "textbox_36"
                                 << "max_item_mass"
                                 << "Max. Tragegewicht (in kg)";
    QTest::newRow("umlaut in the label")
        << 40 << "textbox_40"
        << "run_back_coef" << QStringLiteral("Laufgeschwindigkeit (rück.)");
    QTest::newRow("key that a longer key starts with") << 43 << "textbox_43"
                                                       << "climb_coef"
                                                       << "Klettergeschwindigkeit";
    QTest::newRow("sharp s in the label")
        << 51 << "textbox_51"
        << "jump_weight_power" << QStringLiteral("Sprung - (außerhalb des max. Tragegewichts)");
    QTest::newRow("last field") << 56 << "textbox_56"
                                << "overweight_walk_k"
                                << "Gehen - (außerhalb des max. Laufgewichts)";
}

void TestFieldCatalogue::fields()
{
    QFETCH(int, slot);
    QFETCH(QString, object_name);
    QFETCH(QString, key);
    QFETCH(QString, label);

    const FieldId field = field_at(slot);
    QCOMPARE(field_object_name(field), object_name);
    QCOMPARE(array_name(field.array), object_name.section(QLatin1Char('_'), 0, 0));
    QCOMPARE(field_key(slot), key);
    QCOMPARE(default_label(slot), label);
}

// Slots, fields and catalogue rows map one to one, in the window's order.
void TestFieldCatalogue::every_slot_is_one_field()
{
    QCOMPARE(field_count, 57);
    QSet<QString> names;
    for (int slot = 0; slot < field_count; ++slot) {
        const FieldId field = field_at(slot);
        QCOMPARE(slot_of(field), slot);
        names.insert(field_object_name(field));
        if (is_immunity(slot)) {
            QCOMPARE(static_cast<int>(field.array), difficulty_of(slot));
            QCOMPARE(field.index, row_of(slot));
        } else {
            QCOMPARE(field.array, FieldArray::textbox);
            QCOMPARE(character_row_of(slot).field, slot);
        }
    }
    QCOMPARE(names.size(), field_count);
    QCOMPARE(immunity_field_count, first_textbox_field);
    QCOMPARE(last_textbox_field, field_count - 1);
}

// The lookups compare against keys and headers in lower case, and a stand-in section is told by
// the shared start of the headers: a catalogue entry that breaks this could never be found.
void TestFieldCatalogue::keys_and_headers_can_be_found()
{
    QSet<QString> keys;
    for (int slot = 0; slot < field_count; ++slot) {
        const QByteArray key = field_key(slot).toLatin1();
        QCOMPARE(key, key.toLower());
        QVERIFY2(is_key_line(key + " = 1", key), key.constData());
        keys.insert(field_key(slot));
    }
    keys.insert(QLatin1String(carry_limit_system_key));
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
