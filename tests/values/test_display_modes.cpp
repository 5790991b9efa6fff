/*
 * Checks the two text conversions between a multiplier and the percent shown for it. percent_text
 * maps a multiplier m to (1 − m) × 100 and multiplier_text maps back, and each gives no value when
 * the text is not a usable number. Table rows pin down single conversions, including decimal
 * commas, signs, exponents and floating-point noise. Two loops check that every multiplier with up
 * to three decimals and every percent with up to two survive a round trip. Every test function
 * runs once for each process locale row that initTestCase_data adds.
 */
#include "values/display_modes.h"
#include "values/process_locale.h"

#include <QTest>

using namespace ferrowin;

namespace {

// The multiplier as the program writes it back: trailing zeros and a bare "." dropped.
QString without_trailing_zeros(QString text)
{
    // The comma becomes a point first, so "1,250" and "1.250" both give "1.25".
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    // Zeros are only chopped after a point, so a whole number such as "100" keeps its zeros, while
    // "2.000" loses its zeros and then the bare point, giving "2".
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

} // namespace

// How many decimals a number's text has ("0.125": 3, "5": 0).
int decimals_of(const QString& text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
}

class TestDisplayModes : public QObject {
    Q_OBJECT

private slots:
    // initTestCase_data adds global rows, so QTest runs every test function once per row. init
    // runs FERROWIN_ENTER_LOCALE_ROW before each run, and cleanupTestCase calls
    // leave_process_locale once after the last.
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
    void percents_come_back_after_a_round_trip();
};

void TestDisplayModes::multiplier_to_percent_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("shown");

    // Each row gives a multiplier and the percent expected for it, (1 − m) × 100: 0.8 gives 20,
    // 1.5 gives −50 and 0 gives 100.
    QTest::newRow("0.8") << "0.8"
                         << "20";
    QTest::newRow("0.05") << "0.05"
                          << "95";
    // 0.29 times 100 is computed as 28.999999999999996, yet the expected percent is 71. The
    // expected text has at most two decimals fewer than the multiplier, here none, so the binary
    // rounding noise does not show.
    QTest::newRow("0.29 (28.999999999999996 times 100)") << "0.29"
                                                         << "71";
    QTest::newRow("1") << "1"
                       << "0";
    QTest::newRow("0") << "0"
                       << "100";
    QTest::newRow("1.5") << "1.5"
                         << "-50";
    QTest::newRow("0.125") << "0.125"
                           << "87.5";
    QTest::newRow("decimal comma 0,8") << "0,8"
                                       << "20";
    // Not 9.90000000000001: two decimals fewer than the multiplier's three.
    QTest::newRow("0.901") << "0.901"
                           << "9.9";
    QTest::newRow("0.123 (12.299999999999997 times 100)") << "0.123"
                                                          << "87.7";
    // Blanks around the number are ignored.
    QTest::newRow("blanks around") << " 0.5 "
                                   << "50";
    QTest::newRow("negative multiplier") << "-0.25"
                                         << "125";
    QTest::newRow("trailing zeros") << "1.0"
                                    << "0";
    // 0.5000 has four decimals, which allows two in the percent, but the zeros of 50.00 are still
    // dropped.
    QTest::newRow("trailing zeros kept to the hundredth") << "0.5000"
                                                          << "50";
    // Seven decimals in the multiplier leave five for the percent: 1 − 0.9999999 = 0.0000001, and
    // times 100 that is 0.00001.
    QTest::newRow("a small percent") << "0.9999999"
                                     << "0.00001";
    // Forms a field may hold as a number: they are converted like any other.
    QTest::newRow("trailing point") << "6."
                                    << "-500";
    QTest::newRow("leading point") << ".5"
                                   << "50";
    QTest::newRow("plus sign") << "+0.25"
                               << "75";
    QTest::newRow("0.0003") << "0.0003"
                            << "99.97";
    // The result keeps 15 significant digits: 87.6543210987654 has 15, however many digits the
    // multiplier was typed with.
    QTest::newRow("many decimals: 15 significant digits") << "0.12345678901234567"
                                                          << "87.6543210987654";
    // 100 − 12345678901200 = −12345678901100, so a whole multiplier gives a whole percent.
    QTest::newRow("a large multiplier") << "123456789012"
                                        << "-12345678901100";
    // An exponent shifts the decimal point.
    QTest::newRow("exponent 5E-05") << "5E-05"
                                    << "99.995";
    // 1e-3 is 0.001, which has three decimals, so the percent may have at most one: 99.9.
    QTest::newRow("exponent 1e-3") << "1e-3"
                                   << "99.9";
    QTest::newRow("exponent 9.01e-1") << "9.01e-1"
                                      << "9.9";
    // 1.5E+1 is 15, so the percent is (1 − 15) × 100 = −1400.
    QTest::newRow("exponent 1.5E+1") << "1.5E+1"
                                     << "-1400";
    // When the result has too many digits for fixed notation, it comes back in exponent form with
    // 15 significant digits.
    QTest::newRow("too many digits for fixed notation") << "12345678901234567"
                                                        << "-1.23456789012346E+18";
}

void TestDisplayModes::multiplier_to_percent()
{
    QFETCH(QString, before);
    QFETCH(QString, shown);
    // The result is compared as an optional, so an absent value fails against every row.
    QCOMPARE(percent_text(before), std::optional<QString>(shown));
}

void TestDisplayModes::percent_to_multiplier_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("shown");

    // The reverse map is 1 − p / 100 with up to two decimals more than the percent: 33.3 gives
    // 0.667 and 90.13 gives 0.0987.
    QTest::newRow("20") << "20"
                        << "0.8";
    QTest::newRow("87.5") << "87.5"
                          << "0.125";
    QTest::newRow("-50") << "-50"
                         << "1.5";
    QTest::newRow("100") << "100"
                         << "0";
    QTest::newRow("0") << "0"
                       << "1";
    QTest::newRow("33.3") << "33.3"
                          << "0.667";
    // Not 0.0990000000000001: two decimals more than typed.
    QTest::newRow("90.1") << "90.1"
                          << "0.099";
    QTest::newRow("90.13") << "90.13"
                           << "0.0987";
    QTest::newRow("decimal comma") << "87,5"
                                   << "0.125";
    // 99.999 has three decimals, so up to five are allowed: 1 − 0.99999 = 0.00001.
    QTest::newRow("a small multiplier") << "99.999"
                                        << "0.00001";
    QTest::newRow("99.97 (the percent of 0.0003)") << "99.97"
                                                   << "0.0003";
    QTest::newRow("exponent 9.9999e1") << "9.9999e1"
                                       << "0.00001";
    QTest::newRow("exponent 1E+2") << "1E+2"
                                   << "0";
    // A percent above 100 gives a negative multiplier: 1 − 1.505 = −0.505.
    QTest::newRow("a negative multiplier") << "150.5"
                                           << "-0.505";
}

void TestDisplayModes::percent_to_multiplier()
{
    QFETCH(QString, before);
    QFETCH(QString, shown);
    QCOMPARE(multiplier_text(before), std::optional<QString>(shown));
}

void TestDisplayModes::no_number_is_not_converted_data()
{
    QTest::addColumn<QString>("text");

    // None of these texts is a number, so neither conversion may return a value.
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << " ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("number and letters") << "0.5x";
    QTest::newRow("two full stops") << "0.5.1";
    QTest::newRow("full stop and comma") << "1,2.3";
    QTest::newRow("digits of a commented line") << "0.50.7";
    QTest::newRow("too large for a double") << "1e400";
    // 1e307 is a valid double, but (1 − 1e307) × 100 overflows, so only percent_text must refuse
    // it.
    QTest::newRow("too large after x 100") << "1e307";
}

void TestDisplayModes::no_number_is_not_converted()
{
    QFETCH(QString, text);
    QCOMPARE(percent_text(text), std::nullopt);
    if (text != QLatin1String("1e307")) // 100 - 1e307 is a fine percent
        QCOMPARE(multiplier_text(text), std::nullopt);
}

// Every multiplier with at most three decimals from 0 to 2, as typed with and without trailing
// zeros and with either separator, returns as the same number; only trailing zeros are lost. Its
// percent carries two decimals fewer.
void TestDisplayModes::multipliers_come_back_after_a_round_trip()
{
    // thousandths covers 0.000 to 2.000 in steps of 0.001: 1250 gives the typed "1.250" and the
    // expected "1.25".
    for (int thousandths = 0; thousandths <= 2000; ++thousandths) {
        const QString typed = QStringLiteral("%1.%2")
                                  .arg(thousandths / 1000)
                                  .arg(thousandths % 1000, 3, 10, QLatin1Char('0'));
        const QString expected = without_trailing_zeros(typed);
        // Each multiplier is tried as typed with padded zeros, without them and with a decimal
        // comma, and all three must come back as the same expected text.
        for (const QString& multiplier : {typed, expected, QString(typed).replace('.', ',')}) {
            const std::optional<QString> percent = percent_text(multiplier);
            QVERIFY2(percent.has_value(), qPrintable(multiplier));
            // The percent may carry at most two decimals fewer than the multiplier and never fewer
            // than zero, so "1.25" allows "-25" with no decimal.
            QVERIFY2(decimals_of(*percent) <= std::max(0, decimals_of(expected) - 2),
                     qPrintable(multiplier + " -> " + *percent));
            const std::optional<QString> back = multiplier_text(*percent);
            QVERIFY2(back.has_value(), qPrintable(*percent));
            // QFAIL is used here so that the message shows the whole chain of multiplier, percent
            // and multiplier.
            if (*back != expected)
                QFAIL(qPrintable(QStringLiteral("%1 -> %2 -> %3, expected %4")
                                     .arg(multiplier, *percent, *back, expected)));
        }
    }
}

// Every percent with at most two decimals from -100 to 100 returns as the same number; its
// multiplier carries two decimals more.
void TestDisplayModes::percents_come_back_after_a_round_trip()
{
    // The sign is prepended on its own because both parts are built from the absolute value, so −5
    // hundredths becomes "-0.05".
    for (int hundredths = -10000; hundredths <= 10000; ++hundredths) {
        const QString typed = (hundredths < 0 ? QStringLiteral("-") : QString()) +
                              QStringLiteral("%1.%2")
                                  .arg(std::abs(hundredths) / 100)
                                  .arg(std::abs(hundredths) % 100, 2, 10, QLatin1Char('0'));
        const QString expected = without_trailing_zeros(typed);
        const std::optional<QString> multiplier = multiplier_text(typed);
        QVERIFY2(multiplier.has_value(), qPrintable(typed));
        // A percent's multiplier has at most two decimals more: "-0.05" gives 1.0005, which has
        // four.
        QVERIFY2(decimals_of(*multiplier) <= decimals_of(expected) + 2,
                 qPrintable(typed + " -> " + *multiplier));
        const std::optional<QString> back = percent_text(*multiplier);
        QVERIFY2(back.has_value(), qPrintable(*multiplier));
        if (*back != expected)
            QFAIL(qPrintable(QStringLiteral("%1 -> %2 -> %3, expected %4")
                                 .arg(typed, *multiplier, *back, expected)));
    }
}

QTEST_GUILESS_MAIN(TestDisplayModes)
#include "test_display_modes.moc"
