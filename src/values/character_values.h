#pragma once

#include <array>

namespace ferrowin {

// The character values of the window's second tab: which key of actor.ltx holds each one and
// which `textbox` field shows it. Rows are in the order of their frames' fields.
struct CharacterRow {
    const char* group;
    const char* key;
    int field;
    const char* label; // the field's caption in the window's own (German) texts
};

inline constexpr int first_textbox_field = 36;
inline constexpr int last_textbox_field = 56;

inline constexpr std::array<const char*, 5> character_groups{
    "weight", "movements_speed", "modifier", "damage_bleeding_radiation", "stamina_costs"};

inline constexpr std::array<CharacterRow, 21> character_rows{{
    {"weight", "max_item_mass", 36, "Max. Tragegewicht (in kg)"},
    {"weight", "max_walk_weight", 37, "Max. Laufgewicht (in kg)"},
    {"movements_speed", "sprint_koef", 38, "Sprintgeschwindigkeit"},
    {"movements_speed", "run_coef", 39, "Laufgeschwindigkeit"},
    {"movements_speed", "run_back_coef", 40, "Laufgeschwindigkeit (rück.)"},
    {"movements_speed", "walk_back_coef", 41, "Gehgeschwindigkeit (rück.)"},
    {"movements_speed", "crouch_coef", 42, "Kriechgeschwindigkeit"},
    {"movements_speed", "climb_coef", 43, "Klettergeschwindigkeit"},
    {"movements_speed", "jump_speed", 44, "Sprungweite"},
    {"modifier", "radiation_v", 45, "Strahlung"},
    {"modifier", "morale_v", 46, "Moral"},
    {"modifier", "psy_health_v", 47, "Mentale Gesundheit"},
    {"damage_bleeding_radiation", "radiation_health_v", 48, "Schaden durch Strahlung"},
    {"damage_bleeding_radiation", "bleeding_v", 49, "Schaden durch Blutung"},
    {"stamina_costs", "jump_power", 50, "Sprung - (innerhalb des max. Tragegewichts)"},
    {"stamina_costs", "jump_weight_power", 51, "Sprung - (außerhalb des max. Tragegewichts)"},
    {"stamina_costs", "overweight_jump_k", 52, "Sprung - (außerhalb des max. Laufgewichts)"},
    {"stamina_costs", "stand_power", 53, "Im Stand - (normalerweise negativ)"},
    {"stamina_costs", "walk_power", 54, "Gehen - (innerhalb des max. Tragegewichts)"},
    {"stamina_costs", "walk_weight_power", 55, "Gehen - (außerhalb des max. Tragegewichts)"},
    {"stamina_costs", "overweight_walk_k", 56, "Gehen - (außerhalb des max. Laufgewichts)"},
}};

// The carry limit is one value kept in two files: field 36 shows max_item_mass of actor.ltx, and
// a Save writes it to system.ltx's max_weight as well, where that key exists.
inline constexpr int carry_limit_field = 36;
inline constexpr const char* carry_limit_system_key = "max_weight";

} // namespace ferrowin
