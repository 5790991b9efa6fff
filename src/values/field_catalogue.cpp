#include "values/field_catalogue.h"

#include "values/value_fields.h"

namespace ferrowin {

QString array_name(FieldArray array)
{
    if (array == FieldArray::textbox)
        return QStringLiteral("textbox");
    return QLatin1String(difficulties[static_cast<size_t>(array)].name);
}

QString field_key(int slot)
{
    if (is_immunity(slot))
        return QLatin1String(immunity_rows[static_cast<size_t>(row_of(slot))].key);
    return QLatin1String(character_row_of(slot).key);
}

TextKey label_key(int slot)
{
    if (is_immunity(slot))
        return immunity_rows[static_cast<size_t>(row_of(slot))].label;
    return character_row_of(slot).label;
}

QString default_label(int slot)
{
    return built_in_text_of(label_key(slot));
}

QString field_object_name(FieldId field)
{
    return array_name(field.array) + QLatin1Char('_') + QString::number(field.index);
}

QString label_object_name(int slot)
{
    return QStringLiteral("Label1_%1").arg(slot);
}

QString difficulty_frame_name(int difficulty)
{
    return QStringLiteral("Frame%1").arg(difficulty + 1);
}

} // namespace ferrowin
