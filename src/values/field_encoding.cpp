/*
 * Turns a field's text into code page bytes for one game file line, or into a failure whose text
 * completes a message about that field.
 */
#include "values/field_encoding.h"

#include "platform/code_page.h"

namespace ferrowin {

Result<QByteArray> field_line_bytes(const QString& text)
{
    // Line breaks are refused before encoding.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return Failure{QStringLiteral("which holds a line break")};
    std::optional<QByteArray> bytes = encode_ansi(text);
    if (!bytes)
        return Failure{QStringLiteral("which has characters the Windows-1252 code page cannot hold")};
    return *bytes;
}

} // namespace ferrowin
