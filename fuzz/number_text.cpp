// Numbers as text: reading any text as a number, writing any finite number, a typed number in
// the form a Save writes it, and the display conversions of the immunity fields.

#include "platform/number_text.h"
#include "fuzz_support.h"
#include "values/display_modes.h"
#include "values/key_lookup.h"

#include <cmath>
#include <cstring>

using namespace ferrowin;

namespace {

int significant_digit_count(const QString& text)
{
    // Digits of the mantissa without the leading zeros.
    const qsizetype e = text.indexOf(QLatin1Char('E'));
    const QString mantissa = e < 0 ? text : text.left(e);
    int count = 0;
    bool leading = true;
    for (QChar c : mantissa) {
        if (!c.isDigit())
            continue;
        if (leading && c == QLatin1Char('0'))
            continue;
        leading = false;
        ++count;
    }
    return count;
}

void check_formatted(double x)
{
    const QString text = format_general(x);
    FUZZ_CHECK(!text.isEmpty());
    FUZZ_CHECK(!text.contains(QLatin1Char('.')));
    FUZZ_CHECK(text != QStringLiteral("-0"));
    FUZZ_CHECK(significant_digit_count(text) <= 15);
    const std::optional<double> back = parse_decimal_comma(text);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(format_general(*back) == text);
    // With a count of decimals, as the display conversions write: as many at most, never more
    // than 15 significant digits, and a number that reads back.
    for (int decimals : {0, 2, 5, 20}) {
        const QString fixed = format_decimals(x, decimals);
        FUZZ_CHECK(fixed != QStringLiteral("-0"));
        FUZZ_CHECK(significant_digit_count(fixed) <= 15);
        const qsizetype comma = fixed.indexOf(QLatin1Char(','));
        FUZZ_CHECK(fixed.contains(QLatin1Char('E')) || comma < 0 ||
                   fixed.size() - comma - 1 <= decimals);
        FUZZ_CHECK(parse_decimal_comma(fixed).has_value());
    }
}

// A typed number as a Save writes it: no blanks, "." as separator, the same when normalized again,
// read back from a line exactly as written, and a number for the conversions unless it is too
// large for them.
void check_written(const QString& text)
{
    const std::optional<QString> written = normalized_number(text);
    QString comma_form = text;
    comma_form.replace(QLatin1Char('.'), QLatin1Char(','));
    if (parse_decimal_comma(comma_form))
        FUZZ_CHECK(written.has_value());
    if (!written)
        return;
    FUZZ_CHECK(!written->isEmpty());
    FUZZ_CHECK(!written->contains(QLatin1Char(',')) && !written->contains(QLatin1Char(' ')) &&
               !written->contains(QLatin1Char('\t')));
    FUZZ_CHECK(normalized_number(*written) == written);
    const QByteArray line = "k = " + written->toLatin1() + " ; was 1";
    const ValueSpan span = value_span(line);
    FUZZ_CHECK(line.mid(span.start, span.length) == written->toLatin1());
    QString written_comma = *written;
    written_comma.replace(QLatin1Char('.'), QLatin1Char(','));
    if (!parse_decimal_comma(written_comma)) {
        int digits = 0;
        for (QChar c : *written)
            digits += c.isDigit() ? 1 : 0;
        FUZZ_CHECK(written->contains(QLatin1Char('e')) || written->contains(QLatin1Char('E')) ||
                   digits > 300);
    }
}

void check_text(const QString& text)
{
    check_written(text);
    const std::optional<double> number = parse_decimal_comma(text);
    if (number) {
        FUZZ_CHECK(std::isfinite(*number));
        check_formatted(*number);
    }
    // The display conversions leave "." in the fields and give text that reads back.
    for (auto convert : {&percent_text, &multiplier_text}) {
        const std::optional<QString> shown = convert(text);
        if (!shown)
            continue;
        FUZZ_CHECK(!shown->contains(QLatin1Char(',')));
        QString comma_form = *shown;
        comma_form.replace(QLatin1Char('.'), QLatin1Char(','));
        FUZZ_CHECK(parse_decimal_comma(comma_form).has_value());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input = fuzz::bytes_of(data, size);
    check_text(QString::fromLatin1(input));
    check_text(QString::fromUtf8(input));

    // Every eight bytes are a double as the machine holds it.
    for (size_t at = 0; at + sizeof(double) <= size; at += sizeof(double)) {
        double x;
        std::memcpy(&x, data + at, sizeof x);
        if (std::isfinite(x))
            check_formatted(x);
        else
            (void)format_general(x);
    }
    return 0;
}
