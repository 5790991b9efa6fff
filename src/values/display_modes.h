#pragma once

#include "platform/result.h"
#include "store/line_array.h"
#include "values/immunity_tables.h"
#include "values/value_fields.h"

#include <QString>

#include <optional>

namespace ferrowin {

// The immunity fields show either the multipliers the game stores or percentages
// (100 - 100 x multiplier). A conversion goes through text in two steps, each rounded to 15
// significant digits, and reads "." or "," as the decimal separator; the fields always get ".".

// The percent text of a multiplier text: T(100 - N(T(m x 100))). Nothing when it is no number.
std::optional<QString> percent_text(const QString& multiplier);

// The multiplier text of a percent text: T(N(T(100 - p)) / 100). Nothing when it is no number.
std::optional<QString> multiplier_text(const QString& percent);

// Converts the immunity fields of every difficulty whose section was found, all or nothing: when
// one field is no number, no field changes and the message names the difficulty and the row.
// Difficulties whose section was not found keep their fields as they are.
Outcome convert_to_percent(ValueFields& fields, const ImmunityTables& tables);
Outcome convert_to_multiplicator(ValueFields& fields, const ImmunityTables& tables);

// The Options menu's "Prozent": stores the multipliers into the actor lines (in memory only),
// converts the fields and moves the check mark. Nothing happens when percent is already shown;
// nothing at all changes when a field is no number.
Outcome show_as_percent_click(ValueFields& fields, DisplayMarks& marks, ImmunityTables& tables,
                              LineArray& actor_lines);

// The Options menu's "Multiplikator": converts the fields back and moves the check mark.
Outcome show_as_multiplicator_click(ValueFields& fields, DisplayMarks& marks,
                                    const ImmunityTables& tables);

// Moves the check mark to "Multiplikator" without touching the fields.
void check_multiplicator(DisplayMarks& marks);

} // namespace ferrowin
