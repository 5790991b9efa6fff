#include "values/display_modes.h"

#include "platform/number_text.h"

#include <cmath>
#include <functional>

namespace ferrowin {

namespace {

constexpr double hundred = 100.0;

std::optional<double> read_number(QString text)
{
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return parse_decimal_comma(text);
}

std::optional<QString> write_number(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return format_general(value);
}

// One conversion: two arithmetic steps, the text of the first step read again for the second.
std::optional<QString> convert(const QString& text, const std::function<double(double)>& first,
                               const std::function<double(double)>& second)
{
    const std::optional<double> start = read_number(text);
    if (!start)
        return std::nullopt;
    const std::optional<QString> step_one = write_number(first(*start));
    if (!step_one)
        return std::nullopt;
    const std::optional<double> middle = read_number(*step_one);
    if (!middle)
        return std::nullopt;
    std::optional<QString> step_two = write_number(second(*middle));
    if (step_two)
        step_two->replace(QLatin1Char(','), QLatin1Char('.'));
    return step_two;
}

} // namespace

std::optional<QString> percent_text(const QString& multiplier)
{
    return convert(
        multiplier, [](double m) { return m * hundred; }, [](double v) { return hundred - v; });
}

std::optional<QString> multiplier_text(const QString& percent)
{
    return convert(
        percent, [](double p) { return hundred - p; }, [](double v) { return v / hundred; });
}

} // namespace ferrowin
