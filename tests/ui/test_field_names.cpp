// The names the main window gives the controls of the value fields, by which tests find them.

#include "ui/field_names.h"

#include <QSet>
#include <QTest>

using namespace ferrowin;

// QTest::addColumn needs a registered meta type to hold FieldId values in the data table.
Q_DECLARE_METATYPE(ferrowin::FieldId)

class TestFieldNames : public QObject {
    Q_OBJECT

private slots:
    void names_data();
    void names();
    void every_field_has_names_of_its_own();
};

void TestFieldNames::names_data()
{
    QTest::addColumn<FieldId>("field");
    QTest::addColumn<QString>("object_name");
    QTest::addColumn<QString>("label_name");

    // The label numbers run on across difficulties, nine rows each: difficulty 1 row 1 gives 1*9+1
    // = 10, difficulty 3 row 8 gives 35, and the character fields go on from 36.
    QTest::newRow("first immunity") << FieldId::immunity(0, 0) << "novice_0"
                                    << "Label1_0";
    QTest::newRow("last novice row") << FieldId::immunity(0, 8) << "novice_8"
                                     << "Label1_8";
    QTest::newRow("second difficulty") << FieldId::immunity(1, 1) << "zoziruv_1"
                                       << "Label1_10";
    QTest::newRow("veteran") << FieldId::immunity(2, 4) << "veteran_4"
                             << "Label1_22";
    QTest::newRow("last immunity") << FieldId::immunity(3, 8) << "master_8"
                                   << "Label1_35";
    QTest::newRow("carry limit") << carry_limit_field << "textbox_36"
                                 << "Label1_36";
    QTest::newRow("last field") << FieldId::character(56) << "textbox_56"
                                << "Label1_56";
}

void TestFieldNames::names()
{
    QFETCH(FieldId, field);
    QFETCH(QString, object_name);
    QFETCH(QString, label_name);

    QCOMPARE(field_object_name(field), object_name);
    QCOMPARE(label_object_name(field), label_name);
}

void TestFieldNames::every_field_has_names_of_its_own()
{
    QSet<QString> names;
    // A duplicate name would leave the set with fewer than two entries per field, so a size of 2 *
    // field_count shows that no two object or label names coincide.
    for (FieldId field : all_fields)
        names << field_object_name(field) << label_object_name(field);
    QCOMPARE(names.size(), 2 * field_count);
    // Frame names count from 1 while difficulties count from 0.
    QCOMPARE(difficulty_frame_name(0), QStringLiteral("Frame1"));
    QCOMPARE(difficulty_frame_name(3), QStringLiteral("Frame4"));
}

// The names are only computed, so the test runs on a core application without widgets.
QTEST_GUILESS_MAIN(TestFieldNames)
#include "test_field_names.moc"
