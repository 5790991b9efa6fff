#include "values/field_catalogue.h"

namespace ferrowin {

QString field_key(FieldId field)
{
    return QLatin1String(field.is_immunity() ? field.immunity_row().key
                                             : field.character_row().key);
}

QString default_label(FieldId field)
{
    return QString::fromUtf8(field.is_immunity() ? field.immunity_row().label
                                                 : field.character_row().label);
}

} // namespace ferrowin
