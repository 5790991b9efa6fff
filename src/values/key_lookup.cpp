#include "values/key_lookup.h"

#include "platform/code_page.h"
#include "values/field_encoding.h"

namespace ferrowin {

QString key_value_text(QByteArrayView line)
{
    QString value;
    for (char c : line) {
        if (c == ';')
            break;
        if ((c >= '0' && c <= '9') || c == '.' || c == '-')
            value += QLatin1Char(c);
    }
    return value;
}

void load_key_value(const QString& key, const QString& field_array, int index,
                    const QString& file_selector, const GameLines& lines, ValueFields& fields)
{
    const LineArray* array = lines.array(file_selector);
    const std::optional<QByteArray> key_bytes = encode_ansi(key);
    if (!array || !key_bytes)
        return;
    const int at = array->find_first_containing(*key_bytes);
    if (at < 0)
        return;
    fields.set_field_text(field_array, index, key_value_text(array->line(at)));
}

Outcome save_key_value(const QString& key, const QString& field_array, int index,
                       const QString& file_selector, GameLines& lines, const ValueFields& fields)
{
    LineArray* array = lines.array(file_selector);
    const std::optional<QByteArray> key_bytes = encode_ansi(key);
    if (!array || !key_bytes)
        return {};
    const int at = array->find_first_containing(*key_bytes);
    if (at < 0)
        return {};
    const QString text = fields.field_text(field_array, index);
    const Result<QByteArray> value = field_line_bytes(text);
    if (!value)
        return Failure{QStringLiteral("%1 was not written: its field holds \"%2\", %3.")
                           .arg(key, text, value.error())};
    array->set_line(at, *key_bytes + " = " + value.value());
    return {};
}

} // namespace ferrowin
