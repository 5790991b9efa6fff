#pragma once

#include <QString>

namespace ferrowin {

// The main window's value fields as the value code sees them: a field is named by its array
// ("novice", "zoziruv", "veteran", "master", "textbox") and its index.
class ValueFields {
public:
    virtual ~ValueFields() = default;
    virtual QString field_text(const QString& array_name, int index) const = 0;
    virtual void set_field_text(const QString& array_name, int index, const QString& text) = 0;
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

} // namespace ferrowin
