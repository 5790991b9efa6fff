#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace ferrowin {

namespace {

constexpr int significant_digits = 15;

bool is_blank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool is_digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

void strip_trailing_zeros(std::string& digits)
{
    const std::size_t point = digits.find('.');
    if (point == std::string::npos)
        return;
    std::size_t last = digits.find_last_not_of('0');
    if (last == point)
        --last;
    digits.erase(last + 1);
}

// The decimal exponent of the leading digit of a number written as digits, an optional "." and an
// optional exponent: 2 for "123", -3 for "0.001", 7 for "1e7". Saturates instead of overflowing.
long long decimal_magnitude(const std::string& number)
{
    const std::size_t e = number.find('e');
    const std::string mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        std::size_t i = e + 1;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '-' || number[i] == '+'))
            ++i;
        for (; i < number.size() && exponent < 1'000'000'000; ++i)
            exponent = exponent * 10 + (number[i] - '0');
        if (negative)
            exponent = -exponent;
    }
    const std::size_t point = mantissa.find('.');
    const std::string whole = mantissa.substr(0, point);
    const std::size_t first_whole = whole.find_first_not_of('0');
    if (first_whole != std::string::npos)
        return static_cast<long long>(whole.size() - first_whole) - 1 + exponent;
    const std::string fraction =
        point == std::string::npos ? std::string() : mantissa.substr(point + 1);
    const std::size_t first_fraction = fraction.find_first_not_of('0');
    if (first_fraction == std::string::npos)
        return -1'000'000'000; // zero
    return -static_cast<long long>(first_fraction) - 1 + exponent;
}

// Whether a number that is too large for a double is no larger than the largest double written
// with 15 significant digits, 1.79769313486232E+308: format_general writes it so, and what it
// writes must read back.
bool is_largest_double_written_short(const std::string& number)
{
    if (decimal_magnitude(number) != 308)
        return false;
    std::string digits;
    for (char c : number.substr(0, number.find('e'))) {
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0'))
            digits += c;
    }
    std::string limit = "179769313486232";
    // Compared digit by digit, the shorter one filled up with zeros.
    const std::size_t length = std::max(digits.size(), limit.size());
    digits.append(length - digits.size(), '0');
    limit.append(length - limit.size(), '0');
    return digits <= limit;
}

// The number a text holds, as one string without the blanks around it and with its decimal
// separator as ".", when it is one: an optional sign, at least one digit with at most one
// separator among or after them, and an optional exponent ("e" or "E", a sign, digits). The
// separator is "," or, with `point_too`, also ".". Everything else is kept as it stands.
std::optional<std::string> scanned_number(QStringView text, bool point_too)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_blank(text[begin]))
        ++begin;
    while (end > begin && is_blank(text[end - 1]))
        --end;
    std::string number;
    qsizetype i = begin;
    auto take_sign = [&] {
        if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            number += static_cast<char>(text[i++].unicode());
    };
    take_sign();
    int digits = 0;
    bool separator_seen = false;
    for (; i < end; ++i) {
        const QChar c = text[i];
        const bool separator = c == QLatin1Char(',') || (point_too && c == QLatin1Char('.'));
        if (is_digit(c)) {
            number += static_cast<char>(c.unicode());
            ++digits;
        } else if (separator && !separator_seen) {
            separator_seen = true;
            number += '.';
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < end && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        number += static_cast<char>(text[i++].unicode());
        take_sign();
        int exponent_digits = 0;
        for (; i < end && is_digit(text[i]); ++i, ++exponent_digits)
            number += static_cast<char>(text[i].unicode());
        if (exponent_digits == 0)
            return std::nullopt;
    }
    if (i != end)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<double> parse_decimal_comma(QStringView text)
{
    std::optional<std::string> scanned = scanned_number(text, false);
    if (!scanned)
        return std::nullopt;
    // In the form std::from_chars reads: no sign in front, a small "e".
    std::string plain = *scanned;
    const bool negative = plain.front() == '-';
    if (plain.front() == '-' || plain.front() == '+')
        plain.erase(0, 1);
    for (char& c : plain) {
        if (c == 'E')
            c = 'e';
    }

    double value = 0;
    const char* first = plain.data();
    const char* last = first + plain.size();
    const auto [stop, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (stop != last)
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large to hold is no number this program can work with,
        // except the largest double as written with 15 digits, which rounds up past it.
        if (decimal_magnitude(plain) > 0) {
            if (!is_largest_double_written_short(plain))
                return std::nullopt;
            value = std::numeric_limits<double>::max();
        } else {
            value = 0;
        }
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

namespace {

// A finite number other than zero in scientific notation, rounded to 15 significant digits.
std::string scientific_text(double value)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                       std::chars_format::scientific, significant_digits - 1);
    return std::string(buffer, written.ptr);
}

// The decimal exponent of a scientific_text(): that of its leading digit after the rounding.
int exponent_of(const std::string& scientific)
{
    return std::stoi(scientific.substr(scientific.find('e') + 1));
}

// Fixed notation with `places` decimals, trailing zeros dropped, "," as decimal separator; "0" for
// a value that rounds to zero, never "-0".
QString fixed_text(double value, int places)
{
    // The widest text this is asked for: over 300 zeros after the point of a tiny number.
    char buffer[400];
    const auto fixed =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, places);
    std::string out(buffer, fixed.ptr);
    strip_trailing_zeros(out);
    if (out == "-0")
        out = "0";
    std::replace(out.begin(), out.end(), '.', ',');
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace

QString format_general(double value)
{
    if (value == 0 || !std::isfinite(value))
        return std::isnan(value)   ? QStringLiteral("NaN")
               : std::isinf(value) ? (value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf"))
                                   : QStringLiteral("0");

    // The scientific form rounded to 15 significant digits tells the decimal exponent after
    // rounding, which decides between fixed and exponent notation as %G does.
    const std::string scientific = scientific_text(value);
    const int exponent = exponent_of(scientific);
    if (exponent >= -4 && exponent < significant_digits)
        return fixed_text(value, significant_digits - 1 - exponent);

    std::string mantissa = scientific.substr(0, scientific.find('e'));
    strip_trailing_zeros(mantissa);
    std::replace(mantissa.begin(), mantissa.end(), '.', ',');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const std::string out = mantissa + 'E' + (exponent < 0 ? '-' : '+') +
                            (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString format_decimals(double value, int decimals)
{
    if (value == 0 || !std::isfinite(value))
        return format_general(value);
    const int exponent = exponent_of(scientific_text(value));
    if (exponent >= significant_digits)
        return format_general(value);
    return fixed_text(value, std::clamp(decimals, 0, significant_digits - 1 - exponent));
}

std::optional<QString> normalized_number(QStringView text)
{
    const std::optional<std::string> number = scanned_number(text, true);
    if (!number)
        return std::nullopt;
    return QString::fromLatin1(number->data(), static_cast<qsizetype>(number->size()));
}

std::optional<double> parse_number(QStringView text)
{
    std::optional<QString> number = normalized_number(text);
    if (!number)
        return std::nullopt;
    number->replace(QLatin1Char('.'), QLatin1Char(','));
    return parse_decimal_comma(*number);
}

} // namespace ferrowin
