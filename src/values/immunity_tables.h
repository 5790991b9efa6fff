#pragma once

#include "platform/program_texts.h"
#include "values/usual_range.h"

#include <array>

namespace ferrowin {

// The game's difficulty levels, always handled in this order. Each keeps the player's immunities
// in a section of actor.ltx and has a column of nine fields of the same name in the window.
struct Difficulty {
    const char* name;    // also the name of its field array
    const char* header;  // what the section's header line starts with in actor.ltx
    const char* caption; // the caption of its frame
};

inline constexpr std::array<Difficulty, 4> difficulties{{
    {"novice", "[actor_immunities_gd_novice]", "Novice"},
    {"zoziruv", "[actor_immunities_gd_zoziruv]", "Zoziruv"},
    {"veteran", "[actor_immunities_gd_veteran]", "Veteran"},
    {"master", "[actor_immunities_gd_master]", "Master"},
}};

// What every immunity section's header starts with. Game versions and modifications name some
// difficulty sections differently; such a section can stand in for a missing one.
inline constexpr const char* immunity_header_prefix = "[actor_immunities_gd_";

// The nine immunity kinds, in the order of the rows of each difficulty's column.
struct ImmunityRow {
    const char* key;
    TextKey label;    // the row's caption, in all four difficulty frames
    UsualRange usual; // from taking no damage to taking twice the damage
};

inline constexpr int immunity_row_count = 9;

inline constexpr std::array<ImmunityRow, immunity_row_count> immunity_rows{{
    {"burn_immunity", "[immunities_fire]", {0, 2}},
    {"strike_immunity", "[immunities_strike]", {0, 2}},
    {"shock_immunity", "[immunities_shock]", {0, 2}},
    {"wound_immunity", "[immunities_wound]", {0, 2}},
    {"radiation_immunity", "[immunities_radiation]", {0, 2}},
    {"telepatic_immunity", "[immunities_telepatic]", {0, 2}},
    {"chemical_burn_immunity", "[immunities_cemical_burn]", {0, 2}},
    {"explosion_immunity", "[immunities_explosion]", {0, 2}},
    {"fire_wound_immunity", "[immunities_fire_wound]", {0, 2}},
}};

} // namespace ferrowin
