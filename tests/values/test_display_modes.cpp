#include "platform/number_text.h"
#include "values/display_modes.h"
#include "values/process_locale.h"

#include <QTest>

using namespace ferrowin;

namespace {

// A field text read as a number the way both conversions read it: "." counts as ",".
double read(QString text)
{
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    const std::optional<double> value = parse_decimal_comma(text);
    if (!value)
        qFatal("not a number: %s", qPrintable(text));
    return *value;
}

// The multiplier as the program writes it back: trailing zeros and a bare "." dropped.
QString without_trailing_zeros(QString text)
{
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

class TestDisplayModes : public QObject {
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
};

// Each step's text comes from the number text functions; the shown text from the conversion.
void TestDisplayModes::multiplier_to_percent_data()
{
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
    // Forms a field may hold as a number: they are converted like any other.
    QTest::newRow("trailing point") << "6."
                                    << "600"
                                    << "-500"
                                    << "-500";
    QTest::newRow("leading point") << ".5"
                                   << "50"
                                   << "50"
                                   << "50";
    QTest::newRow("plus sign") << "+0.25"
                               << "25"
                               << "75"
                               << "75";
    QTest::newRow("0.0003") << "0.0003"
                            << "0,03"
                            << "99,97"
                            << "99.97";
}

void TestDisplayModes::multiplier_to_percent()
{
    QFETCH(QString, before);
    QFETCH(QString, step_one);
    QFETCH(QString, step_two);
    QFETCH(QString, shown);

    QCOMPARE(format_general(read(before) * 100), step_one);
    QCOMPARE(format_general(100 - read(step_one)), step_two);
    QCOMPARE(percent_text(before), std::optional<QString>(shown));
}

void TestDisplayModes::percent_to_multiplier_data()
{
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
    // The percent of 0.0003 does not come back as 0.0003, which is why switching back gives an
    // unedited field its multiplier text instead of converting it.
    QTest::newRow("99.97 (the percent of 0.0003)") << "99.97"
                                                   << "0,0300000000000011"
                                                   << "0,000300000000000011"
                                                   << "0.000300000000000011";
}

void TestDisplayModes::percent_to_multiplier()
{
    QFETCH(QString, before);
    QFETCH(QString, step_one);
    QFETCH(QString, step_two);
    QFETCH(QString, shown);

    QCOMPARE(format_general(100 - read(before)), step_one);
    QCOMPARE(format_general(read(step_one) / 100), step_two);
    QCOMPARE(multiplier_text(before), std::optional<QString>(shown));
}

void TestDisplayModes::no_number_is_not_converted_data()
{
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

void TestDisplayModes::no_number_is_not_converted()
{
    QFETCH(QString, text);
    QCOMPARE(percent_text(text), std::nullopt);
    if (text != QLatin1String("1e307")) // 100 - 1e307 is a fine percent
        QCOMPARE(multiplier_text(text), std::nullopt);
}

// Every multiplier with at most two decimals from 0 to 2, as typed with and without trailing
// zeros and with either separator, returns as the same number; only trailing zeros are lost.
void TestDisplayModes::multipliers_come_back_after_a_round_trip()
{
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

QTEST_GUILESS_MAIN(TestDisplayModes)
#include "test_display_modes.moc"
