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
// ending is the bytes from offset + length to end: none, CR LF, LF or CR.
struct LineSpan {
    qsizetype offset = 0;
    qsizetype length = 0;
    qsizetype end = 0;
};

// The length of a UTF-8 byte order mark at the start of `data`: 3, or 0 when there is none.
qsizetype byte_order_mark_length(QByteArrayView data);

// Splits a text file into lines, starting at `from`: a line ends at CR LF, at LF or at a lone CR,
// whatever mixture a file holds, and a last line without an ending still counts. An empty file
// has no lines. Files come from Windows (CR LF), from Linux editors and git (LF), and from old
// tools (CR), often mixed after a few hands have edited them.
std::vector<LineSpan> split_lines(QByteArrayView data, qsizetype from = 0);

// How many line ends stand in data[from, to): each CR LF, LF and lone CR counts once. Counting is
// much cheaper than splitting: the line limit is checked and a line's number found with it.
qsizetype count_line_ends(QByteArrayView data, qsizetype from, qsizetype to);

// How many lines split_lines(data, from) would give.
qsizetype count_lines(QByteArrayView data, qsizetype from = 0);

// The lines of a text file without their endings: in the ANSI code page, or in UTF-8 when the
// file starts with a UTF-8 byte order mark (which is not part of the first line).
QStringList decode_lines(QByteArrayView data);

} // namespace ferrowin
