#pragma once

#include "platform/program_texts.h"
#include "values/usual_range.h"

#include <array>
#include <optional>

namespace ferrowin {

// The groups of character values, each shown in one frame of the window's second tab.
enum class CharacterGroup {
    weight,
    movements_speed,
    modifier,
    damage_bleeding_radiation,
    stamina_costs
};

// The character values of the window's second tab: which key of actor.ltx holds each one and
// which `textbox` field shows it. Rows are in the order of their frames' fields. A value more is
// a row more here, and its caption a row of the program texts.
struct CharacterRow {
    CharacterGroup group;
    const char* key;
    int field;
    TextKey label;                   // the field's caption
    std::optional<UsualRange> usual; // none where any number may be meant
};

// A weight or a speed below zero is hardly ever meant.
inline constexpr std::optional<UsualRange> not_negative = UsualRange{0};

inline constexpr int first_textbox_field = 36;

// In the order of their field numbers; a new value takes the next number at the end, and stands
// last in its group's frame.
inline constexpr auto character_rows = std::to_array<CharacterRow>({
    {CharacterGroup::weight, "max_item_mass", 36, "[weight_limit]", not_negative},
    {CharacterGroup::weight, "max_walk_weight", 37, "[weight_limit_walk]", not_negative},
    {CharacterGroup::movements_speed, "sprint_koef", 38, "[sprint_speed]", not_negative},
    {CharacterGroup::movements_speed, "run_coef", 39, "[run_speed]", not_negative},
    {CharacterGroup::movements_speed, "run_back_coef", 40, "[run_back_speed]", not_negative},
    {CharacterGroup::movements_speed, "walk_back_coef", 41, "[walk_back_speed]", not_negative},
    {CharacterGroup::movements_speed, "crouch_coef", 42, "[crouch_speed]", not_negative},
    {CharacterGroup::movements_speed, "climb_coef", 43, "[climb_speed]", not_negative},
    {CharacterGroup::movements_speed, "jump_speed", 44, "[Jump width]", not_negative},
    {CharacterGroup::modifier, "radiation_v", 45, "[regeneration_radiation]", std::nullopt},
    {CharacterGroup::modifier, "morale_v", 46, "[regeneration_morale]", std::nullopt},
    {CharacterGroup::modifier, "psy_health_v", 47, "[regeneration_mental_health]", std::nullopt},
    // Field 48 shows the radiation damage and field 49 the bleeding; their caption keys cross.
    {CharacterGroup::damage_bleeding_radiation, "radiation_health_v", 48, "[damage_wound]",
     std::nullopt},
    {CharacterGroup::damage_bleeding_radiation, "bleeding_v", 49, "[damage_radiation]",
     std::nullopt},
    {CharacterGroup::stamina_costs, "jump_power", 50, "[jump_stamina_in_max_weight]", std::nullopt},
    {CharacterGroup::stamina_costs, "jump_weight_power", 51, "[jump_stamina_out_max_weight]",
     std::nullopt},
    {CharacterGroup::stamina_costs, "overweight_jump_k", 52, "[jump_stamina_out_max_weight_walk]",
     std::nullopt},
    {CharacterGroup::stamina_costs, "stand_power", 53, "[Standing_stamina]", std::nullopt},
    {CharacterGroup::stamina_costs, "walk_power", 54, "[walking_stamina_in_max_weight]",
     std::nullopt},
    {CharacterGroup::stamina_costs, "walk_weight_power", 55, "[walking_stamina_out_max_weight]",
     std::nullopt},
    {CharacterGroup::stamina_costs, "overweight_walk_k", 56,
     "[walking_stamina_out_max_weight_walk]", std::nullopt},
});

constexpr bool fields_in_order()
{
    for (std::size_t i = 0; i < character_rows.size(); ++i) {
        if (character_rows[i].field != first_textbox_field + static_cast<int>(i))
            return false;
    }
    return true;
}
static_assert(fields_in_order(), "character rows must stand in the order of their field numbers");

inline constexpr int last_textbox_field =
    first_textbox_field + static_cast<int>(character_rows.size()) - 1;

// The key of system.ltx that keeps the carry limit besides max_item_mass of actor.ltx.
inline constexpr const char* carry_limit_system_key = "max_weight";

} // namespace ferrowin
