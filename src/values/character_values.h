#pragma once

#include "platform/result.h"
#include "store/game_files.h"
#include "values/value_fields.h"

#include <QString>

#include <array>

namespace ferrowin {

// The character values of the window's second tab: which key holds each one, in which game file,
// and which `textbox` field shows it. Rows are in the order they are handled within a group.
struct CharacterRow {
    const char* group;
    const char* key;
    const GameFileKind* file;
    int field;
    bool loaded;       // false: the row is only written, never read into its field
    const char* label; // the field's caption in the window's own (German) texts
};

inline constexpr const char* textbox_array = "textbox";
inline constexpr int first_textbox_field = 36;
inline constexpr int last_textbox_field = 56;

inline constexpr std::array<const char*, 5> character_groups{
    "weight", "movements_speed", "modifier", "damage_bleeding_radiation", "stamina_costs"};

// The carry limit is one value kept in two files: read from actor.ltx only, written to both.
inline constexpr std::array<CharacterRow, 22> character_rows{{
    {"weight", "max_item_mass", &actor_file, 36, true, "Max. Tragegewicht (in kg)"},
    {"weight", "max_weight", &system_file, 36, false, nullptr},
    {"weight", "max_walk_weight", &actor_file, 37, true, "Max. Laufgewicht (in kg)"},
    {"movements_speed", "sprint_koef", &actor_file, 38, true, "Sprintgeschwindigkeit"},
    {"movements_speed", "run_coef", &actor_file, 39, true, "Laufgeschwindigkeit"},
    {"movements_speed", "run_back_coef", &actor_file, 40, true, "Laufgeschwindigkeit (rück.)"},
    {"movements_speed", "walk_back_coef", &actor_file, 41, true, "Gehgeschwindigkeit (rück.)"},
    {"movements_speed", "crouch_coef", &actor_file, 42, true, "Kriechgeschwindigkeit"},
    {"movements_speed", "climb_coef", &actor_file, 43, true, "Klettergeschwindigkeit"},
    {"movements_speed", "jump_speed", &actor_file, 44, true, "Sprungweite"},
    {"modifier", "radiation_v", &actor_file, 45, true, "Strahlung"},
    {"modifier", "morale_v", &actor_file, 46, true, "Moral"},
    {"modifier", "psy_health_v", &actor_file, 47, true, "Mentale Gesundheit"},
    {"damage_bleeding_radiation", "radiation_health_v", &actor_file, 48, true, "Schaden durch Strahlung"},
    {"damage_bleeding_radiation", "bleeding_v", &actor_file, 49, true, "Schaden durch Blutung"},
    {"stamina_costs", "jump_power", &actor_file, 50, true, "Sprung - (innerhalb des max. Tragegewichts)"},
    {"stamina_costs", "jump_weight_power", &actor_file, 51, true, "Sprung - (außerhalb des max. Tragegewichts)"},
    {"stamina_costs", "overweight_jump_k", &actor_file, 52, true, "Sprung - (außerhalb des max. Laufgewichts)"},
    {"stamina_costs", "stand_power", &actor_file, 53, true, "Im Stand - (normalerweise negativ)"},
    {"stamina_costs", "walk_power", &actor_file, 54, true, "Gehen - (innerhalb des max. Tragegewichts)"},
    {"stamina_costs", "walk_weight_power", &actor_file, 55, true, "Gehen - (außerhalb des max. Tragegewichts)"},
    {"stamina_costs", "overweight_walk_k", &actor_file, 56, true, "Gehen - (außerhalb des max. Laufgewichts)"},
}};

// Fills the group's fields from the actor lines.
void load_character_values(const QString& group, const GameLines& lines, ValueFields& fields);

// Writes the group's fields into their lines (actor.ltx, and system.ltx for the carry limit).
// Stops at the first field whose text the code page cannot hold.
Outcome save_character_values(const QString& group, GameLines& lines, const ValueFields& fields);

} // namespace ferrowin
