/*
 * Builds the objectNames of the main window's value controls: an immunity field is named by its
 * difficulty entry and row, any other field by its number.
 */
#include "ui/field_names.h"

namespace ferrowin {

QString field_object_name(FieldId field)
{
    if (field.is_immunity())
        return QLatin1String(field.difficulty_entry().name) + QLatin1Char('_') +
               QString::number(field.row());
    return QStringLiteral("textbox_%1").arg(field.number());
}

QString label_object_name(FieldId field)
{
    return QStringLiteral("Label1_%1").arg(field.number());
}

QString difficulty_frame_name(int difficulty)
{
    // Difficulties count from zero here, so 0 gives "Frame1".
    return QStringLiteral("Frame%1").arg(difficulty + 1);
}

} // namespace ferrowin
