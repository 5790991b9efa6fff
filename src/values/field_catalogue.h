#pragma once

#include "values/character_values.h"
#include "values/immunity_tables.h"

#include <QString>

#include <array>
#include <compare>
#include <cstddef>
#include <optional>
#include <string_view>

namespace ferrowin {

inline constexpr int immunity_field_count =
    static_cast<int>(difficulties.size()) * immunity_row_count;
inline constexpr int field_count = immunity_field_count + static_cast<int>(character_rows.size());
static_assert(immunity_field_count == first_textbox_field,
              "the character values are numbered after the immunities");

// One of the window's 57 value fields: an immunity of one difficulty, or a character value of the
// catalogue. Fields are numbered 0..56: 9 x difficulty + row for the immunities, then the
// character values by their catalogue number (36..56); the labels of the language files count
// them so.
class FieldId {
public:
    constexpr FieldId() = default;

    static constexpr FieldId immunity(int difficulty, int row)
    {
        return FieldId(difficulty * immunity_row_count + row);
    }
    // A character value by its catalogue number (`CharacterRow::field`).
    static constexpr FieldId character(int field) { return FieldId(field); }
    // The field of a number, or nothing when no field has it.
    static constexpr std::optional<FieldId> numbered(int number)
    {
        return number >= 0 && number < field_count ? std::optional<FieldId>(FieldId(number))
                                                   : std::nullopt;
    }

    constexpr int number() const { return number_; }
    constexpr bool is_immunity() const { return number_ < immunity_field_count; }
    // For an immunity: its difficulty (index into `difficulties`) and row.
    constexpr int difficulty() const { return number_ / immunity_row_count; }
    constexpr int row() const { return number_ % immunity_row_count; }
    constexpr const Difficulty& difficulty_entry() const
    {
        return difficulties[static_cast<std::size_t>(difficulty())];
    }
    constexpr const ImmunityRow& immunity_row() const
    {
        return immunity_rows[static_cast<std::size_t>(row())];
    }
    // For a character value: its catalogue row.
    constexpr const CharacterRow& character_row() const
    {
        return character_rows[static_cast<std::size_t>(number_ - first_textbox_field)];
    }

    auto operator<=>(const FieldId&) const = default;

private:
    explicit constexpr FieldId(int number)
        : number_(number)
    {
    }
    int number_ = 0;
};

// Every field, in the order of their numbers.
inline constexpr std::array<FieldId, field_count> all_fields = [] {
    std::array<FieldId, field_count> fields{};
    for (int number = 0; number < field_count; ++number)
        fields[static_cast<std::size_t>(number)] = *FieldId::numbered(number);
    return fields;
}();

// One value of type T for each field.
template <class T> class PerField {
public:
    T& operator[](FieldId field) { return items_[static_cast<std::size_t>(field.number())]; }
    const T& operator[](FieldId field) const
    {
        return items_[static_cast<std::size_t>(field.number())];
    }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    bool operator==(const PerField&) const = default;

private:
    std::array<T, field_count> items_{};
};

// The carry limit is one value kept in two files: the field shows max_item_mass of actor.ltx, and
// a Save writes it to system.ltx's max_weight as well, where that key exists.
inline constexpr FieldId carry_limit_field = FieldId::character(36);
static_assert(std::string_view(carry_limit_field.character_row().key) == "max_item_mass");

// The key that holds a field's value ("burn_immunity", "sprint_koef").
QString field_key(FieldId field);

// The row of the program texts that holds the field's caption.
TextKey label_key(FieldId field);

// The field's caption in the window's own (German) texts.
QString default_label(FieldId field);

// The values the field usually holds, as the game files write them; nothing for a field where
// any number may be meant.
std::optional<UsualRange> usual_range(FieldId field);

} // namespace ferrowin
