/*
 * Splits a text file's bytes into lines with LineReader and turns them into strings. The whole
 * file is decoded one way: UTF-8 when it opens with a UTF-8 byte order mark, which is skipped,
 * otherwise the ANSI code page line by line.
 */
#include "platform/text_lines.h"

#include "platform/code_page.h"

#include <algorithm>

namespace ferrowin {

namespace {
constexpr char utf8_bom[] = "\xEF\xBB\xBF";
} // namespace

qsizetype byte_order_mark_length(QByteArrayView data)
{
    return data.startsWith(QByteArrayView(utf8_bom, 3)) ? 3 : 0;
}

// A negative `from` is read as 0. next_cr_ and next_lf_ start at -1, below at_, so the first
// next() searches for both bytes.
LineReader::LineReader(QByteArrayView data, qsizetype from)
    : data_(data)
    , at_(std::max<qsizetype>(from, 0))
{
}

std::vector<LineSpan> split_lines(QByteArrayView data, qsizetype from)
{
    std::vector<LineSpan> lines;
    LineReader reader(data, from);
    for (LineSpan line; reader.next(line);)
        lines.push_back(line);
    return lines;
}

QStringList decode_lines(QByteArrayView data)
{
    const qsizetype bom = byte_order_mark_length(data);
    const std::vector<LineSpan> spans = split_lines(data, bom);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(spans.size()));
    for (const LineSpan& span : spans) {
        const QByteArrayView line = data.sliced(span.offset, span.length);
        // The mark decides for every line: a file without it never reaches fromUtf8, even if its
        // bytes are valid UTF-8.
        lines.append(bom ? QString::fromUtf8(line) : decode_ansi(line));
    }
    return lines;
}

} // namespace ferrowin
