#pragma once

#include <QString>

#include <optional>

namespace ferrowin {

// The immunity fields show either the multipliers the game stores or percentages
// (100 - 100 x multiplier). A conversion goes through text in two steps, each rounded to 15
// significant digits, and reads "." or "," as the decimal separator; the result has ".".

// The percent text of a multiplier text: T(100 - N(T(m x 100))). Nothing when it is no number.
std::optional<QString> percent_text(const QString& multiplier);

// The multiplier text of a percent text: T(N(T(100 - p)) / 100). Nothing when it is no number.
std::optional<QString> multiplier_text(const QString& percent);

} // namespace ferrowin
