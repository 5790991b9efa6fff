#pragma once

#include <limits>

namespace ferrowin {

// The values a field usually holds, as the game files write them (an immunity as a multiplier):
// from `low` to `high`, both included. A value outside is the user's to choose, but a Save asks
// before it writes a changed one.
struct UsualRange {
    double low;
    double high = std::numeric_limits<double>::infinity(); // none above `low`

    constexpr bool holds(double value) const { return value >= low && value <= high; }
};

} // namespace ferrowin
