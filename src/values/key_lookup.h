#pragma once

#include "platform/result.h"
#include "store/game_files.h"
#include "values/value_fields.h"

#include <QByteArrayView>
#include <QString>

namespace ferrowin {

// A single setting of a game file, found by the first line that holds its key anywhere, letters
// compared without regard to case, read into a field and written back from it.

// The value a field shows for a line: every digit, "." and "-" before the first ";", in order.
QString key_value_text(QByteArrayView line);

// Fills field `index` of `field_array` from the first line of the selected array that holds
// `key`. A key that no line holds leaves the field as it is.
void load_key_value(const QString& key, const QString& field_array, int index,
                    const QString& file_selector, const GameLines& lines, ValueFields& fields);

// Replaces the first line of the selected array that holds `key` with the key, " = " and the
// field's text. A key that no line holds changes nothing. Refused without a change when the
// field's text cannot be written in the code page.
Outcome save_key_value(const QString& key, const QString& field_array, int index,
                       const QString& file_selector, GameLines& lines, const ValueFields& fields);

} // namespace ferrowin
