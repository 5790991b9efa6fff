#include "values/character_values.h"

#include "values/key_lookup.h"

namespace ferrowin {

const CharacterRow* character_row_for_field(int field)
{
    for (const CharacterRow& row : character_rows) {
        if (row.field == field && row.loaded)
            return &row;
    }
    return nullptr;
}

void load_character_values(const QString& group, const GameLines& lines, ValueFields& fields)
{
    for (const CharacterRow& row : character_rows) {
        if (group != QLatin1String(row.group) || !row.loaded)
            continue;
        load_key_value(QLatin1String(row.key), QLatin1String(textbox_array), row.field,
                       QLatin1String(actor_file.selector), lines, fields);
    }
}

Outcome save_character_values(const QString& group, GameLines& lines, const ValueFields& fields)
{
    for (const CharacterRow& row : character_rows) {
        if (group != QLatin1String(row.group))
            continue;
        Outcome saved = save_key_value(QLatin1String(row.key), QLatin1String(textbox_array),
                                       row.field, QLatin1String(row.file->selector), lines, fields);
        if (!saved)
            return saved;
    }
    return {};
}

} // namespace ferrowin
