/*
 * Answers each catalogue question about a field from its immunity row or its character row, since
 * the two kinds keep key, caption and usual range in separate tables.
 */
#include "values/field_catalogue.h"

namespace ferrowin {

QString field_key(FieldId field)
{
    return QLatin1String(field.is_immunity() ? field.immunity_row().key
                                             : field.character_row().key);
}

TextKey label_key(FieldId field)
{
    return field.is_immunity() ? field.immunity_row().label : field.character_row().label;
}

QString default_label(FieldId field)
{
    return built_in_text_of(label_key(field));
}

std::optional<UsualRange> usual_range(FieldId field)
{
    return field.is_immunity() ? field.immunity_row().usual : field.character_row().usual;
}

} // namespace ferrowin
