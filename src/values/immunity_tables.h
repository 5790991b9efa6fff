#pragma once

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
    const char* label; // the row's caption in the window's own (German) texts
};

inline constexpr int immunity_row_count = 9;

inline constexpr std::array<ImmunityRow, immunity_row_count> immunity_rows{{
    {"burn_immunity", "Feuer"},
    {"strike_immunity", "Schlag"},
    {"shock_immunity", "Schock"},
    {"wound_immunity", "Wunde"},
    {"radiation_immunity", "Strahlung"},
    {"telepatic_immunity", "Telepathie"},
    {"chemical_burn_immunity", "Chemie"},
    {"explosion_immunity", "Explosion"},
    {"fire_wound_immunity", "Schusswunden"},
}};

} // namespace ferrowin
