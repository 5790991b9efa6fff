#include "platform/code_page.h"

#include <array>

namespace ferrowin {

namespace {

// Windows-1252 is Latin-1 but for 0x80-0x9F. The five bytes it leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) are taken as the C1 controls of the same number, as Windows itself does, so
// every byte decodes and encodes back. A table instead of a converter by name: a Qt without ICU
// (as on Windows) has none for this code page, and the program must read the same everywhere.
constexpr std::array<char16_t, 32> high_controls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

std::optional<char> encode_char(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < high_controls.size(); ++i) {
        if (high_controls[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

QString decode_ansi(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(byte >= 0x80 && byte < 0xA0 ? high_controls[byte - 0x80] : char16_t{byte});
    }
    return text;
}

std::optional<QByteArray> encode_ansi(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<char> byte = encode_char(text[i].unicode());
        if (!byte)
            return std::nullopt;
        bytes[i] = *byte;
    }
    return bytes;
}

} // namespace ferrowin
