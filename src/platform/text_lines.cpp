#include "platform/text_lines.h"

#include "platform/code_page.h"

#include <algorithm>
#include <cstring>

namespace ferrowin {

namespace {

constexpr char utf8_bom[] = "\xEF\xBB\xBF";

// Where the byte `c` next stands in data[from, size), or the size when it does not.
qsizetype find_byte(QByteArrayView data, char c, qsizetype from)
{
    const void* found = std::memchr(data.data() + from, c, static_cast<size_t>(data.size() - from));
    return found ? static_cast<const char*>(found) - data.data() : data.size();
}

} // namespace

qsizetype byte_order_mark_length(QByteArrayView data)
{
    return data.startsWith(QByteArrayView(utf8_bom, 3)) ? 3 : 0;
}

LineReader::LineReader(QByteArrayView data, qsizetype from)
    : data_(data)
    , at_(std::max<qsizetype>(from, 0))
{
}

bool LineReader::next(LineSpan& line)
{
    const qsizetype size = data_.size();
    if (at_ >= size)
        return false;
    if (next_cr_ < at_)
        next_cr_ = find_byte(data_, '\r', at_);
    if (next_lf_ < at_)
        next_lf_ = find_byte(data_, '\n', at_);
    const qsizetype stop = std::min(next_cr_, next_lf_);
    qsizetype after = stop;
    if (stop < size) {
        after = stop + 1;
        // An LF right after a CR belongs to that CR's line end.
        if (data_[stop] == '\r' && after < size && data_[after] == '\n')
            ++after;
    }
    line = {at_, stop - at_, after};
    at_ = after;
    return true;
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
        lines.append(bom ? QString::fromUtf8(line) : decode_ansi(line));
    }
    return lines;
}

} // namespace ferrowin
