#include "values/display_modes.h"

#include "platform/number_text.h"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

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

using Converter = std::optional<QString> (*)(const QString&);

// Converts every field of the found sections, or none: a field that is no number stops the
// conversion before any field changes. With `apply` false it only checks.
Outcome convert_fields(ValueFields& fields, const ImmunityTables& tables, Converter converter,
                       const QString& target, bool apply = true)
{
    struct Change {
        QString array;
        int row;
        QString text;
    };
    std::vector<Change> changes;
    for (int row = 0; row < immunity_row_count; ++row) {
        for (const Difficulty& difficulty : difficulties) {
            const QString name = QLatin1String(difficulty.name);
            if (!tables.section_found(name))
                continue;
            const QString text = fields.field_text(name, row);
            const std::optional<QString> converted = converter(text);
            if (!converted)
                return Failure{QStringLiteral("The values cannot be shown as %1: the field in row "
                                              "%2 (%3) of %4 holds \"%5\", which is not a number "
                                              "that can be converted. Nothing was changed.")
                                   .arg(target, QString::number(row + 1), immunity_key(row),
                                        QLatin1String(difficulty.caption), text)};
            changes.push_back({name, row, *converted});
        }
    }
    if (!apply)
        return {};
    for (const Change& change : changes)
        fields.set_field_text(change.array, change.row, change.text);
    return {};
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

Outcome convert_to_percent(ValueFields& fields, const ImmunityTables& tables)
{
    return convert_fields(fields, tables, &percent_text, QStringLiteral("percent"));
}

Outcome convert_to_multiplicator(ValueFields& fields, const ImmunityTables& tables)
{
    return convert_fields(fields, tables, &multiplier_text, QStringLiteral("multipliers"));
}

void check_multiplicator(DisplayMarks& marks)
{
    marks.set_checked(show_as_multiplicator, true);
    marks.set_checked(show_as_percent, false);
}

Outcome show_as_percent_click(ValueFields& fields, DisplayMarks& marks, ImmunityTables& tables,
                              LineArray& actor_lines)
{
    if (marks.is_checked(show_as_percent))
        return {};
    // Checked first, so that a refused switch leaves the actor lines untouched as well.
    Outcome convertible =
        convert_fields(fields, tables, &percent_text, QStringLiteral("percent"), false);
    if (!convertible)
        return convertible;
    for (const Difficulty& difficulty : difficulties) {
        const QString name = QLatin1String(difficulty.name);
        if (tables.section_found(name))
            tables.save_immunities(name, fields, actor_lines);
    }
    Outcome converted = convert_to_percent(fields, tables);
    if (!converted)
        return converted;
    marks.set_checked(show_as_multiplicator, false);
    marks.set_checked(show_as_percent, true);
    return {};
}

Outcome show_as_multiplicator_click(ValueFields& fields, DisplayMarks& marks,
                                    const ImmunityTables& tables)
{
    if (marks.is_checked(show_as_multiplicator))
        return {};
    Outcome converted = convert_to_multiplicator(fields, tables);
    if (!converted)
        return converted;
    check_multiplicator(marks);
    return {};
}

} // namespace ferrowin
