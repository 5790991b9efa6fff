#pragma once

#include "values/field_catalogue.h"

#include <QString>

namespace ferrowin {

// How a value field looks beside its text.
struct FieldState {
    bool enabled = true;    // false: the files have no line for it
    bool read_only = false; // shown as the file has it, not converted
    bool changed = false;   // differs from the game files as last loaded
    bool invalid = false;   // changed, but not a number
    QString tooltip;
    bool operator==(const FieldState&) const = default;
};

// The main window's value fields as the editor sees them.
class ValueFields {
public:
    virtual ~ValueFields() = default;
    virtual QString field_text(FieldId field) const = 0;
    virtual void set_field_text(FieldId field, const QString& text) = 0;
    virtual void set_field_state(FieldId field, const FieldState& state) = 0;
    // The caption of label `index` (the slot of the field it names), as the window shows it.
    virtual QString label_text(int index) const = 0;
};

// The check marks of the two display entries of the Options menu, which are the display mode.
class DisplayMarks {
public:
    virtual ~DisplayMarks() = default;
    virtual bool is_checked(const QString& item_name) const = 0;
    virtual void set_checked(const QString& item_name, bool checked) = 0;
};

inline const QString show_as_percent = QStringLiteral("show_as_percent");
inline const QString show_as_multiplicator = QStringLiteral("show_as_multiplicator");

// The objectName of a field's control: "novice_3", "textbox_36".
QString field_object_name(FieldId field);

// The objectName of the label of the field in `slot`: "Label1_12".
QString label_object_name(int slot);

// The objectName of a difficulty's frame: "Frame1" for novice to "Frame4" for master.
QString difficulty_frame_name(int difficulty);

} // namespace ferrowin
