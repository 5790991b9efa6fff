/*
 * Splits a file's bytes, after any byte order mark, into line spans held in one read-only block
 * that copies share, and answers questions about lines, their endings and offsets by pointing into
 * those bytes. apply_edits builds new bytes from replacements sorted by offset.
 */
#include "store/line_array.h"

#include <algorithm>

namespace ferrowin {

Result<LineArray> LineArray::from_bytes(QByteArray bytes, const QString& path)
{
    auto data = std::make_shared<FileData>();
    data->bytes = std::move(bytes);
    // Lines past the limit are only counted, for the message: a refused file of millions of
    // empty lines costs no memory.
    qsizetype count = 0;
    // One span is reserved per 32 bytes, capped at the limit: 100 bytes reserve 4 spans, and the
    // vector still grows past a low guess.
    const qsizetype typical_length = 32;
    data->spans.reserve(static_cast<size_t>(
        std::min<qsizetype>(data->bytes.size() / typical_length + 1, max_line_count)));
    LineReader reader(data->bytes, byte_order_mark_length(data->bytes));
    for (LineSpan span; reader.next(span); ++count) {
        if (count < max_line_count)
            data->spans.push_back(span);
    }
    // `count` holds every line read, so a file of exactly max_line_count lines is accepted.
    if (count > max_line_count)
        return Failure{.code = FailureCode::too_many_lines,
                       .path = path,
                       .args = {QString::number(count), QString::number(max_line_count)}};
    LineArray lines;
    lines.data_ = std::move(data);
    return lines;
}

qsizetype LineArray::text_start() const
{
    return data_ ? byte_order_mark_length(data_->bytes) : 0;
}

QByteArrayView LineArray::line_end(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const LineSpan& span = data_->spans[static_cast<size_t>(index)];
    // The ending runs from the end of the line's text up to span.end.
    return QByteArrayView(data_->bytes.constData() + span.offset + span.length,
                          span.end - span.offset - span.length);
}

int LineArray::line_at(qsizetype offset) const
{
    if (!data_)
        return 0;
    // The lines whose ending starts before `offset` come first; only the last line can have none.
    const auto& spans = data_->spans;
    const auto ended = std::partition_point(spans.begin(), spans.end(), [&](const LineSpan& s) {
        return s.end > s.offset + s.length && s.offset + s.length < offset;
    });
    return static_cast<int>(ended - spans.begin());
}

QByteArray apply_edits(QByteArrayView bytes, std::vector<ByteEdit> edits)
{
    std::sort(edits.begin(), edits.end(),
              [](const ByteEdit& a, const ByteEdit& b) { return a.offset < b.offset; });
    QByteArray out;
    qsizetype grown = 0;
    for (const ByteEdit& edit : edits)
        grown += edit.text.size() - edit.length;
    // When the edits shrink the bytes in total, only the input's size is reserved.
    out.reserve(bytes.size() + std::max<qsizetype>(grown, 0));
    qsizetype at = 0;
    for (const ByteEdit& edit : edits) {
        // With the edits in offset order, each gap from the previous edit's end is copied exactly
        // once.
        out.append(bytes.sliced(at, edit.offset - at));
        out.append(edit.text);
        at = edit.offset + edit.length;
    }
    out.append(bytes.sliced(at));
    return out;
}

} // namespace ferrowin
