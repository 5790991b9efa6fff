#include "values/character_values.h"

#include "values/key_lookup.h"

namespace ferrowin {

namespace {

// Every key of the catalogue that is read (or, when saving, written) is looked up in one pass
// over each file; the lookups of the single rows then find their lines at once.
void prepare_lookups(const GameLines& lines, bool saving)
{
    for (const GameFileKind* kind : {&actor_file, &system_file}) {
        const LineArray* array = lines.array(QLatin1String(kind->selector));
        std::vector<QByteArray> keys;
        for (const CharacterRow& row : character_rows) {
            if (row.file == kind && (saving || row.loaded))
                keys.emplace_back(row.key);
        }
        if (array && !keys.empty())
            array->prepare_lookups(keys);
    }
}

} // namespace

void load_character_values(const QString& group, const GameLines& lines, ValueFields& fields)
{
    prepare_lookups(lines, false);
    for (const CharacterRow& row : character_rows) {
        if (group != QLatin1String(row.group) || !row.loaded)
            continue;
        load_key_value(QLatin1String(row.key), QLatin1String(textbox_array), row.field,
                       QLatin1String(actor_file.selector), lines, fields);
    }
}

Outcome save_character_values(const QString& group, GameLines& lines, const ValueFields& fields)
{
    prepare_lookups(lines, true);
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
