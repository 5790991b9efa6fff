/*
 * Checks the program's number texts, which use "," as the decimal separator: format_general must
 * match C's "%.15G" character for character, format_decimals rounds to a given count of decimals,
 * parse_decimal_comma accepts or refuses texts, and normalized_number rewrites a typed number with
 * "." while keeping its form. printf_general is the reference for format_general; it turns the
 * output of snprintf into the same "," form. Every test function runs once for each global row
 * added by add_process_locale_rows, with init entering that row's locale first, so every result
 * must be the same whatever the process locale; cleanupTestCase leaves that locale at the end.
 * Random sweeps use fixed seeds, so their failures can be repeated.
 */
#include "platform/number_text.h"
#include "values/process_locale.h"

#include <QTest>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>

using ferrowin::format_decimals;
using ferrowin::format_general;
using ferrowin::normalized_number;
using ferrowin::parse_decimal_comma;

namespace {

// What C's "%.15G" writes, with "," as the decimal separator whatever the process locale, and
// zero always unsigned.
QString printf_general(double value)
{
    // "%.15G" writes -0.0 as "-0"; returning early makes both zeros "0", the same as
    // format_general.
    if (value == 0)
        return QStringLiteral("0");
    // The longest "%.15G" text, such as "-1.79769313486232E+308", has 22 characters, so 64 bytes
    // leave room.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    QString text = QString::fromLatin1(buffer);
    // snprintf follows the C locale that the locale rows may change; whether it wrote "." or ",",
    // the result has ",".
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace

class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { ferrowin::test::add_process_locale_rows(); }
    void init() { FERROWIN_ENTER_LOCALE_ROW(); }
    void cleanupTestCase() { ferrowin::test::leave_process_locale(); }

    void formats_like_printf_general_data();
    void formats_like_printf_general();
    void switches_to_exponent_form_where_printf_does();
    void never_writes_negative_zero();
    void formats_with_decimals_data();
    void formats_with_decimals();
    void parses_decimal_comma_data();
    void parses_decimal_comma();
    void refuses_what_is_no_number_data();
    void refuses_what_is_no_number();
    void reads_back_what_it_writes();

    void normalizes_what_is_a_number_data();
    void normalizes_what_is_a_number();
    void refuses_to_normalize_what_is_no_number_data();
    void refuses_to_normalize_what_is_no_number();
};

void TestNumberText::formats_like_printf_general_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("integer") << 80.0 << "80";
    QTest::newRow("one decimal") << 12.5 << "12,5";
    // 80.00000000000001 has 16 significant digits; rounding to 15 gives 80.0000000000000, and %G
    // drops the trailing zeros and the separator.
    QTest::newRow("noise past 15 digits dropped") << 80.00000000000001 << "80";
    QTest::newRow("rounded at the 15th digit") << 9.900000000000006 << "9,90000000000001";
    // 0.29 * 100 is 28.999999999999996 as a double; the 15th digit rounds it up to 29.
    QTest::newRow("0.29 x 100") << 0.29 * 100 << "29";
    QTest::newRow("third") << 1.0 / 3 << "0,333333333333333";
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0,3";
    QTest::newRow("negative") << -50.0 << "-50";
    QTest::newRow("negative fraction") << -0.125 << "-0,125";
    QTest::newRow("smallest fixed: 1e-4") << 0.0001 << "0,0001";
    // In fixed form the 15 significant digits start after the leading zeros, giving 18 decimals
    // here.
    QTest::newRow("fixed with 15 digits below 1e-3")
        << 0.00012345678901234567 << "0,000123456789012346";
    // %G switches to exponent form when the decimal exponent is below -4 or at least the precision
    // 15, and writes at least two exponent digits.
    QTest::newRow("exponent below -4: 1e-5") << 1e-5 << "1E-05";
    QTest::newRow("5e-5") << 5e-5 << "5E-05";
    QTest::newRow("negative 1e-5") << -1e-5 << "-1E-05";
    // The exponent is decided after rounding: this value rounds at 15 digits to 1E-04, and
    // exponent -4 is fixed form.
    QTest::newRow("rounds up into fixed") << 0.0000999999999999999995 << "0,0001";
    QTest::newRow("just below rounding into fixed")
        << 0.0000999999999999994 << "9,99999999999994E-05";
    QTest::newRow("largest 15-digit integer") << 999999999999999.0 << "999999999999999";
    // 123456789012345.6 rounds to 123456789012346, exponent 14, still below 15, so fixed with no
    // fraction.
    QTest::newRow("15 digits with fraction") << 123456789012345.6 << "123456789012346";
    QTest::newRow("1e14") << 1e14 << "100000000000000";
    QTest::newRow("exponent 15: 1e15") << 1e15 << "1E+15";
    // Rounding to 15 digits carries over to 1E+15, so exponent form is used.
    QTest::newRow("rounds up into exponent") << 999999999999999.5 << "1E+15";
    QTest::newRow("16 nines") << 9999999999999999.0 << "1E+16";
    QTest::newRow("1.5e20") << 1.5e20 << "1,5E+20";
    QTest::newRow("negative 1.5e20") << -1.5e20 << "-1,5E+20";
    QTest::newRow("three exponent digits") << 1e100 << "1E+100";
    QTest::newRow("tiny") << 1e-100 << "1E-100";
    // DBL_MAX, 1.7976931348623157E+308, rounds up to a text above DBL_MAX itself;
    // parse_decimal_comma must still read this text back.
    QTest::newRow("largest double") << DBL_MAX << "1,79769313486232E+308";
    // DBL_MIN, 2.2250738585072014E-308, rounds to 2.22507385850720 and loses its trailing zero.
    QTest::newRow("smallest normal") << DBL_MIN << "2,2250738585072E-308";
    QTest::newRow("smallest subnormal")
        << std::numeric_limits<double>::denorm_min() << "4,94065645841247E-324";
}

void TestNumberText::formats_like_printf_general()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(format_general(value), expected);
    // The reference is checked against the row as well, so a row that misstates what "%.15G"
    // writes fails too.
    QCOMPARE(printf_general(value), expected);
}

// Around every power of ten from 1e-8 to 1e18: the last doubles that still round below it and
// the first that round up to it, where fixed and exponent form and the digit count change.
void TestNumberText::switches_to_exponent_form_where_printf_does()
{
    // Exponents -8 to 18 cross both points where the form changes, 1e-4 and 1e15, with margin on
    // both sides.
    for (int exponent = -8; exponent <= 18; ++exponent) {
        const double power = std::pow(10.0, exponent);
        // 10^e times (1 - 5e-16) is the 16-digit halfway point where 15-digit rounding turns from
        // 9.99999999999999 x 10^(e-1) into 10^e.
        const double edge = power * (1 - 5e-16); // near 9.999999999999995 x 10^(exponent-1)
        double value = edge;
        // 40 steps down, then 80 steps up, cover the doubles on both sides of that halfway point.
        for (int step = 0; step < 40; ++step)
            value = std::nextafter(value, 0.0);
        for (int step = 0; step < 80; ++step) {
            for (double signed_value : {value, -value}) {
                const QString written = format_general(signed_value);
                // QFAIL stops at the first mismatch and shows the value with 17 digits, enough to
                // tell neighbouring doubles apart.
                if (written != printf_general(signed_value))
                    QFAIL(qPrintable(QStringLiteral("%1 written as %2, expected %3")
                                         .arg(signed_value, 0, 'g', 17)
                                         .arg(written, printf_general(signed_value))));
            }
            value = std::nextafter(value, 1e300);
        }
    }

    // A spread of magnitudes and digit patterns.
    std::mt19937_64 random(20240229);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 20000; ++i) {
        // Magnitudes run from 1e-30 to just under 1e31.
        double value = mantissa(random) * std::pow(10.0, exponent(random));
        if (i % 3 == 0)
            value = std::round(value * 100) / 100; // short decimals, as typed
        if (i % 2 == 0)
            value = -value;
        if (format_general(value) != printf_general(value))
            QFAIL(qPrintable(QStringLiteral("%1 written as %2, expected %3")
                                 .arg(value, 0, 'g', 17)
                                 .arg(format_general(value), printf_general(value))));
    }
}

void TestNumberText::never_writes_negative_zero()
{
    QCOMPARE(format_general(0.0), QStringLiteral("0"));
    QCOMPARE(format_general(-0.0), QStringLiteral("0"));
    QCOMPARE(format_general(-1.0 * 0.0), QStringLiteral("0"));
    // "-1E-400" underflows to zero, which may be negative; multiplying or dividing by 100 keeps
    // that sign, so each result must still print "0".
    for (const char* text : {"-0", "-0,0", " -0 ", "-0E+05", "-1E-400"}) {
        const std::optional<double> value = parse_decimal_comma(QString::fromLatin1(text));
        QVERIFY2(value.has_value(), text);
        QCOMPARE(format_general(*value), QStringLiteral("0"));
        QCOMPARE(format_general(*value * 100), QStringLiteral("0"));
        QCOMPARE(format_general(*value / 100), QStringLiteral("0"));
    }
}

void TestNumberText::formats_with_decimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");

    QTest::newRow("noise past the decimals dropped") << 9.900000000000006 << 1 << "9,9";
    // The quotient is about 0.09900000000000006; three decimals give 0.099.
    QTest::newRow("0.099 from 9.9 / 100") << 9.900000000000006 / 100 << 3 << "0,099";
    QTest::newRow("trailing zeros dropped") << 0.5 << 3 << "0,5";
    QTest::newRow("no decimals") << 80.00000000000001 << 0 << "80";
    QTest::newRow("rounds to the decimals") << 12.26 << 1 << "12,3";
    // 9.96 to one decimal is 10.0; the trailing zero and the separator are both dropped.
    QTest::newRow("rounds up into the next digit") << 9.96 << 1 << "10";
    // A negative count acts like 0: 12.6 gives 13, not 0 as rounding to hundreds would.
    QTest::newRow("fewer than no decimals") << 12.6 << -2 << "13";
    QTest::newRow("small, fixed notation") << 0.00001 << 5 << "0,00001";
    QTest::newRow("small, rounded to zero") << 0.00001 << 2 << "0";
    // Rounding -0.00001 to two decimals gives a negative zero, written unsigned.
    QTest::newRow("negative, rounded to zero") << -0.00001 << 2 << "0";
    QTest::newRow("negative") << -0.505 << 3 << "-0,505";
    // Fifteen decimals are asked for, but only 15 significant digits are kept, so
    // 87.65432109876543 keeps 13 decimals.
    QTest::newRow("at most 15 significant digits") << 87.65432109876543 << 15 << "87,6543210987654";
    QTest::newRow("15 digits of a whole number") << 999999999999999.0 << 2 << "999999999999999";
    // Like %G, a whole number that needs more than 15 digits goes to exponent form.
    QTest::newRow("16 digits of a whole number")
        << 1234567890123456.0 << 0 << "1,23456789012346E+15";
    // With enough decimals even 1e-300 stays in fixed form: the 300th decimal is the 1, after 299
    // zeros.
    QTest::newRow("tiny, as many decimals as wanted")
        << 1e-300 << 310 << "0," + QString(299, '0') + "1";
    QTest::newRow("zero") << 0.0 << 3 << "0";
    QTest::newRow("negative zero") << -0.0 << 3 << "0";
}

void TestNumberText::formats_with_decimals()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(format_decimals(value, decimals), expected);
}

void TestNumberText::parses_decimal_comma_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer") << "80" << 80.0;
    QTest::newRow("decimal comma") << "12,5" << 12.5;
    QTest::newRow("leading zeros") << "007,50" << 7.5;
    QTest::newRow("comma first") << ",5" << 0.5;
    QTest::newRow("comma last") << "5," << 5.0;
    QTest::newRow("blanks around") << "  12,5  " << 12.5;
    QTest::newRow("tabs around") << "\t-3\t" << -3.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("minus sign") << "-0,25" << -0.25;
    QTest::newRow("exponent as written") << "1,5E+20" << 1.5e20;
    QTest::newRow("negative exponent") << "5E-05" << 5e-5;
    QTest::newRow("lower-case exponent") << "2e3" << 2000.0;
    QTest::newRow("exponent without sign") << "1E10" << 1e10;
    QTest::newRow("exponent with leading zeros") << "1e0010" << 1e10;
    QTest::newRow("comma and exponent") << "-9,87e-2" << -0.0987;
    QTest::newRow("many digits") << "0,0990000000000001" << 0.0990000000000001;
    // All 17 digits count; the text is not cut to 15 before it is read.
    QTest::newRow("17 digits") << "9,900000000000006" << 9.900000000000006;
    QTest::newRow("more digits than a double holds") << "0,1000000000000000000000000000001" << 0.1;
    QTest::newRow("largest double") << "1,7976931348623157E+308" << DBL_MAX;
    // How the largest double is written with 15 digits: it rounds up past it, but must read back.
    QTest::newRow("largest double as written") << "1,79769313486232E+308" << DBL_MAX;
    QTest::newRow("largest double as written, negative") << "-1,79769313486232E+308" << -DBL_MAX;
    // 309 digits that read as about 1.79769313486231999E+308, below the 15-digit text above, also
    // give DBL_MAX.
    QTest::newRow("largest double written long")
        << "179769313486231999" + QString(291, QLatin1Char('0')) << DBL_MAX;
    QTest::newRow("subnormal") << "1E-310" << 1e-310;
    // Underflow gives zero, not a refusal, while overflow below is refused.
    QTest::newRow("tiny exponent is zero") << "1E-400" << 0.0;
    QTest::newRow("tiny by long fraction is zero")
        << "0," + QString(400, QLatin1Char('0')) + "1" << 0.0;
    // An exponent with more digits than any integer type holds still reads as zero.
    QTest::newRow("huge negative exponent is zero") << "7e-99999999999999999999" << 0.0;
    QTest::newRow("zero with huge exponent") << "0e99999" << 0.0;
}

void TestNumberText::parses_decimal_comma()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const std::optional<double> value = parse_decimal_comma(text);
    QVERIFY2(value.has_value(), qPrintable(text));
    // Exact comparison, not a tolerance: parsing must give the same double the literal does.
    QVERIFY2(*value == expected, qPrintable(QString::number(*value, 'g', 17)));
}

void TestNumberText::refuses_what_is_no_number_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("number then letters") << "12a";
    QTest::newRow("letters then number") << "a12";
    QTest::newRow("two commas") << "1,2,3";
    QTest::newRow("two commas in a row") << "1,,2";
    // Only "," is a separator, under every locale row, even one whose own separator is ".".
    QTest::newRow("full stop is not the separator here") << "1.5";
    QTest::newRow("grouping with full stop") << "1.000";
    QTest::newRow("grouping with blank") << "1 000";
    QTest::newRow("blank after sign") << "- 5";
    QTest::newRow("two signs") << "+-1";
    QTest::newRow("sign only") << "-";
    QTest::newRow("comma only") << ",";
    QTest::newRow("exponent without digits") << "1e";
    QTest::newRow("exponent with sign only") << "1e+";
    QTest::newRow("exponent without mantissa") << "e5";
    QTest::newRow("comma in exponent") << "1e2,5";
    QTest::newRow("blank before exponent") << "1,5 e3";
    QTest::newRow("hexadecimal") << "0x10";
    QTest::newRow("infinity") << "inf";
    QTest::newRow("not a number") << "nan";
    QTest::newRow("other digits") << QString::fromUtf8("\u0661\u0662");
    QTest::newRow("huge exponent") << "1e400";
    QTest::newRow("huge negative value") << "-1e400";
    QTest::newRow("just above the largest double") << "1,8e308";
    // Just above the 15-digit text of DBL_MAX is refused, so the limit accepted at the row above
    // is exact.
    QTest::newRow("just above the largest double as written") << "1,797693134862321E+308";
    QTest::newRow("huge by digits") << "1" + QString(400, QLatin1Char('0'));
    QTest::newRow("endless exponent") << "1e99999999999999999999";
}

void TestNumberText::refuses_what_is_no_number()
{
    QFETCH(QString, text);
    const std::optional<double> value = parse_decimal_comma(text);
    // On failure, the message shows the value that was wrongly accepted.
    QVERIFY2(!value.has_value(), qPrintable(QString::number(value.value_or(0), 'g', 17)));
}

// Every text the program writes is read back as the same number, to the 15 digits written.
void TestNumberText::reads_back_what_it_writes()
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    // Texts, not doubles, are compared: 15 digits cannot carry every double, but reading a written
    // text and writing it again must give the same text.
    for (int i = 0; i < 5000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        const QString written = format_general(value);
        const std::optional<double> read = parse_decimal_comma(written);
        QVERIFY2(read.has_value(), qPrintable(written));
        QCOMPARE(format_general(*read), written);
    }
}

void TestNumberText::normalizes_what_is_a_number_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    // normalized_number changes only the separator and the blanks and tabs around the number;
    // sign, leading and trailing zeros, exponent letter case and "-0" stay as typed.
    QTest::newRow("point first") << ".5"
                                 << ".5";
    QTest::newRow("point last") << "5."
                                << "5.";
    QTest::newRow("comma first") << ",5"
                                 << ".5";
    QTest::newRow("comma last") << "5,"
                                << "5.";
    QTest::newRow("plus sign kept") << "+5"
                                    << "+5";
    QTest::newRow("negative with point") << "-0.004"
                                         << "-0.004";
    QTest::newRow("negative zero kept") << "-0"
                                        << "-0";
    QTest::newRow("blanks and comma") << " 2,5 "
                                      << "2.5";
    QTest::newRow("comma in an immunity") << "0,5"
                                          << "0.5";
    QTest::newRow("tabs around") << "\t7\t"
                                 << "7";
    QTest::newRow("blanks and tabs mixed") << " \t-3 \t "
                                           << "-3";
    QTest::newRow("exponent with sign") << "1e-3"
                                        << "1e-3";
    QTest::newRow("exponent with plus") << "2E+10"
                                        << "2E+10";
    QTest::newRow("exponent without sign") << "4e5"
                                           << "4e5";
    QTest::newRow("as the percent view writes it") << "1.00000000000477E-05"
                                                   << "1.00000000000477E-05";
    QTest::newRow("comma and exponent") << "1,5E+20"
                                        << "1.5E+20";
    QTest::newRow("point and exponent") << "5.e2"
                                        << "5.e2";
    QTest::newRow("leading zeros kept") << "007"
                                        << "007";
    QTest::newRow("trailing zeros kept") << "1.500"
                                         << "1.500";
    QTest::newRow("many digits kept") << "0.000300000000000011"
                                      << "0.000300000000000011";
    // The rule is about the form alone; how large a value the game can take is the game's affair.
    QTest::newRow("exponent beyond a double") << "1e400"
                                              << "1e400";
}

void TestNumberText::normalizes_what_is_a_number()
{
    QFETCH(QString, text);
    QFETCH(QString, written);

    const std::optional<QString> normalized = normalized_number(text);
    QVERIFY2(normalized.has_value(), qPrintable(text));
    QCOMPARE(*normalized, written);
    // The written form is a number again, written the same way.
    QCOMPARE(normalized_number(*normalized), std::optional<QString>(written));
    // Writing changes the form, never the value: the reader that takes "." as "," sees the same
    // number in both.
    QString typed = text;
    QString out = written;
    typed.replace(QLatin1Char('.'), QLatin1Char(','));
    out.replace(QLatin1Char('.'), QLatin1Char(','));
    // For "1e400" both sides are empty optionals, so the comparison still holds.
    QCOMPARE(parse_decimal_comma(out), parse_decimal_comma(typed));
}

void TestNumberText::refuses_to_normalize_what_is_no_number_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("one blank") << " ";
    QTest::newRow("tabs only") << "\t\t";
    QTest::newRow("letters") << "abc";
    QTest::newRow("two points") << "1.2.3";
    QTest::newRow("two commas") << "1,2,3";
    QTest::newRow("point and comma") << "1.000,5";
    QTest::newRow("two separators in a row") << "1.,5";
    QTest::newRow("separator only") << ".";
    QTest::newRow("sign and separator only") << "-,";
    QTest::newRow("sign only") << "+";
    QTest::newRow("exponent without mantissa") << "e5";
    QTest::newRow("point and exponent without digits") << ".e5";
    QTest::newRow("exponent without digits") << "5e";
    QTest::newRow("exponent with sign only") << "5e-";
    QTest::newRow("separator in the exponent") << "1e2.5";
    QTest::newRow("two exponents") << "1e2e3";
    QTest::newRow("blank inside") << "1 2";
    QTest::newRow("blank after the sign") << "- 5";
    QTest::newRow("blank before the exponent") << "1 e5";
    QTest::newRow("two signs") << "--5";
    QTest::newRow("sign after the digits") << "5-";
    QTest::newRow("hexadecimal") << "0x10";
    QTest::newRow("comment left in") << "5;";
    QTest::newRow("number then letters") << "12a";
    QTest::newRow("percent sign") << "50%";
    QTest::newRow("infinity") << "inf";
    QTest::newRow("not a number") << "nan";
    // No-break spaces and line ends are not trimmed like blanks and tabs, so these texts are
    // refused.
    QTest::newRow("no-break space around") << QString::fromUtf8("\u00a05\u00a0");
    QTest::newRow("line end around") << "5\n";
    QTest::newRow("other digits") << QString::fromUtf8("\u0661\u0662");
    QTest::newRow("full-width digits") << QString::fromUtf8("\uff15");
}

void TestNumberText::refuses_to_normalize_what_is_no_number()
{
    QFETCH(QString, text);
    const std::optional<QString> normalized = normalized_number(text);
    // On failure, the message shows the text normalized_number wrongly returned.
    QVERIFY2(!normalized.has_value(), qPrintable(normalized.value_or(QString())));
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "test_number_text.moc"
