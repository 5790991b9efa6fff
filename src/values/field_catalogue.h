#pragma once

#include "values/character_values.h"
#include "values/immunity_tables.h"

#include <QString>

#include <array>
#include <compare>

namespace ferrowin {

// The five field arrays of the window: one column of immunities per difficulty, in the order of
// `difficulties`, and the character values.
enum class FieldArray { novice, zoziruv, veteran, master, textbox };

// One value field: its array and its index there (0..8 for the immunities, 36..56 for textbox).
struct FieldId {
    FieldArray array = FieldArray::novice;
    int index = 0;
    auto operator<=>(const FieldId&) const = default;
};

inline constexpr int immunity_field_count =
    static_cast<int>(difficulties.size()) * immunity_row_count;
inline constexpr int field_count = immunity_field_count + static_cast<int>(character_rows.size());

// Every field has a slot 0..56, which is also the index of its label: 9 x difficulty + row for
// the immunities, the field's own index for the character values.
constexpr int slot_of(FieldId field)
{
    return field.array == FieldArray::textbox
               ? field.index
               : static_cast<int>(field.array) * immunity_row_count + field.index;
}

constexpr FieldId field_at(int slot)
{
    return slot < immunity_field_count ? FieldId{static_cast<FieldArray>(slot / immunity_row_count),
                                                 slot % immunity_row_count}
                                       : FieldId{FieldArray::textbox, slot};
}

constexpr bool is_immunity(int slot)
{
    return slot < immunity_field_count;
}

// For an immunity slot: its difficulty (index into `difficulties`) and row.
constexpr int difficulty_of(int slot)
{
    return slot / immunity_row_count;
}
constexpr int row_of(int slot)
{
    return slot % immunity_row_count;
}

// The catalogue row of a character slot (36..56).
constexpr const CharacterRow& character_row_of(int slot)
{
    return character_rows[static_cast<size_t>(slot - first_textbox_field)];
}

// The array's name as the window calls it ("novice", ..., "textbox").
QString array_name(FieldArray array);

// The key that holds a field's value ("burn_immunity", "sprint_koef").
QString field_key(int slot);

// The row of the program texts that holds the caption of the field in `slot`.
TextKey label_key(int slot);

// The field's caption in the window's own (German) texts.
QString default_label(int slot);

} // namespace ferrowin
