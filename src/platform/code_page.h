#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace ferrowin {

// The system's ANSI code page of the game and of the program's own text files: Windows-1252.
// Decoding never fails (bytes the code page leaves undefined map to the C1 controls).
QString decode_ansi(QByteArrayView bytes);

// Encodes text into the code page; nothing when a character has no place in it, so that the
// caller can say which text it could not write instead of writing a substitute.
std::optional<QByteArray> encode_ansi(const QString& text);

} // namespace ferrowin
