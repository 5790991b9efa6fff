#include "values/display_modes.h"

#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace ferrowin {

namespace {

constexpr double hundred = 100.0;

// How many decimals a normalized number stands for: those of its mantissa, less its exponent
// ("0.125": 3, "5E-05": 5, "1.5e3": 0, as 1500 has none), at most `most`.
int decimals_of(const QString& number, int most)
{
    const qsizetype e = number.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    const QStringView mantissa = QStringView(number).left(e < 0 ? number.size() : e);
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    long long decimals = point < 0 ? 0 : mantissa.size() - point - 1;
    if (e >= 0) {
        // The exponent's digits, saturated far beyond what a double holds.
        long long exponent = 0;
        const QStringView digits = QStringView(number).mid(e + 1);
        for (QChar c : digits) {
            if (c.isDigit() && exponent < 100'000)
                exponent = exponent * 10 + c.digitValue();
        }
        decimals += digits.startsWith(QLatin1Char('-')) ? exponent : -exponent;
    }
    return static_cast<int>(std::clamp<long long>(decimals, 0, most));
}

// A conversion moves the decimal point by two places and adds or takes away 100, so that its exact
// result has `shift` decimals more than the text (fewer where it is negative): the result of the
// arithmetic in doubles is rounded to those.
std::optional<QString> convert(const QString& text, int shift,
                               const std::function<double(double)>& arithmetic)
{
    // More decimals than a double tells apart; 15 significant digits come first anyway.
    constexpr int most_decimals = 400;
    const std::optional<QString> number = normalized_number(text);
    const std::optional<double> value = number ? parse_number(*number) : std::nullopt;
    if (!value)
        return std::nullopt;
    const double result = arithmetic(*value);
    if (!std::isfinite(result))
        return std::nullopt;
    return format_decimals(result, decimals_of(*number, most_decimals) + shift)
        .replace(QLatin1Char(','), QLatin1Char('.'));
}

} // namespace

std::optional<QString> percent_text(const QString& multiplier)
{
    return convert(multiplier, -2, [](double m) { return hundred - m * hundred; });
}

std::optional<QString> multiplier_text(const QString& percent)
{
    return convert(percent, 2, [](double p) { return (hundred - p) / hundred; });
}

} // namespace ferrowin
