#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace ferrowin {

// Every text file of the program and of the game holds at most this many lines: the line
// counters of the file formats are signed 16-bit numbers.
inline constexpr int max_line_count = 32767;

// Where one line stands in a file's bytes. `end` is where the next line starts, so the line's
// terminator is the bytes from offset + length to end (none, CR, or CR LF).
struct LineSpan {
    qsizetype offset = 0;
    qsizetype length = 0;
    qsizetype end = 0;
};

// Splits a text file into lines: a line ends at CR or at CR LF, a lone LF stays inside the line,
// and a last line without a line end still counts. An empty file has no lines.
std::vector<LineSpan> split_lines(QByteArrayView data);

// The lines of a text file in the ANSI code page, without their line ends.
QStringList decode_lines(QByteArrayView data);

} // namespace ferrowin
