#pragma once

#include "values/field_catalogue.h"

#include <QString>

namespace ferrowin {

// The objectNames of the main window's controls for the value fields, by which tests and the
// language files' captions find them.

// A field's control: "novice_3" (its difficulty's name and its row), "textbox_36" (its number).
QString field_object_name(FieldId field);

// The label of a field: "Label1_12" (the field's number).
QString label_object_name(FieldId field);

// A difficulty's frame: "Frame1" for novice to "Frame4" for master.
QString difficulty_frame_name(int difficulty);

// The two display entries of the Options menu.
inline const QString show_as_percent = QStringLiteral("show_as_percent");
inline const QString show_as_multiplicator = QStringLiteral("show_as_multiplicator");

} // namespace ferrowin
