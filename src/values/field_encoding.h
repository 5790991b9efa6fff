#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

namespace ferrowin {

// The bytes a field's text becomes in a game file line: the text in the code page. Refused, with
// the reason, when the code page cannot hold the text or the text holds a line break, which would
// add lines to the file and shift every value that is found by its position.
Result<QByteArray> field_line_bytes(const QString& text);

} // namespace ferrowin
