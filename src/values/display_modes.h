#pragma once

#include <QString>

#include <optional>

namespace ferrowin {

// The immunity fields show either the multipliers the game stores or percentages
// (100 - 100 x multiplier). A conversion reads "." or "," as the decimal separator; the result
// has ".". It is exact for what a user types: a percent carries two decimals fewer than the
// multiplier it stands for (0.901 is 9.9), a multiplier two more than its percent (90.1 is
// 0.099), where an exponent counts as a shift of the decimal point ("5E-05" has five decimals);
// trailing zeros are dropped, and at most 15 significant digits are kept.

// The percent text of a multiplier text. Nothing when it is no number.
std::optional<QString> percent_text(const QString& multiplier);

// The multiplier text of a percent text. Nothing when it is no number.
std::optional<QString> multiplier_text(const QString& percent);

} // namespace ferrowin
