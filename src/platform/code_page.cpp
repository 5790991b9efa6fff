#include "platform/code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace ferrowin {

namespace {
constexpr const char* code_page_name = "windows-1252";

bool is_ascii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}
} // namespace

QString decode_ansi(QByteArrayView bytes)
{
    QStringDecoder decoder(code_page_name, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

std::optional<QByteArray> encode_ansi(const QString& text)
{
    // Almost every value is a plain number; no converter is needed for those.
    if (is_ascii(text))
        return text.toLatin1();
    QStringEncoder encoder(code_page_name, QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return std::nullopt;
    QByteArray bytes = encoder.encode(text);
    // The converter substitutes what it cannot map; a round trip shows whether it did.
    if (encoder.hasError() || decode_ansi(bytes) != text)
        return std::nullopt;
    return bytes;
}

} // namespace ferrowin
