#include "store/line_array.h"

#include <algorithm>

namespace ferrowin {

Result<LineArray> LineArray::from_bytes(QByteArray bytes, const QString& path)
{
    const qsizetype count = count_lines(bytes, byte_order_mark_length(bytes));
    if (count > max_line_count)
        return Failure{.code = FailureCode::too_many_lines,
                       .path = path,
                       .args = {QString::number(count), QString::number(max_line_count)}};
    auto data = std::make_shared<FileData>();
    data->bytes = std::move(bytes);
    data->count = static_cast<int>(count);
    LineArray lines;
    lines.data_ = std::move(data);
    return lines;
}

const std::vector<LineSpan>& LineArray::spans() const
{
    if (data_->spans.empty() && data_->count > 0)
        data_->spans = split_lines(data_->bytes, text_start());
    return data_->spans;
}

qsizetype LineArray::text_start() const
{
    return data_ ? byte_order_mark_length(data_->bytes) : 0;
}

QByteArrayView LineArray::line(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const LineSpan& span = spans()[static_cast<size_t>(index)];
    return QByteArrayView(data_->bytes.constData() + span.offset, span.length);
}

QByteArrayView LineArray::line_end(int index) const
{
    if (index < 0 || index >= count())
        return {};
    const LineSpan& span = spans()[static_cast<size_t>(index)];
    return QByteArrayView(data_->bytes.constData() + span.offset + span.length,
                          span.end - span.offset - span.length);
}

qsizetype LineArray::line_offset(int index) const
{
    if (index < 0 || index >= count())
        return data_ ? data_->bytes.size() : 0;
    return spans()[static_cast<size_t>(index)].offset;
}

int LineArray::line_at(qsizetype offset) const
{
    if (!data_)
        return 0;
    return static_cast<int>(count_line_ends(data_->bytes, text_start(), offset));
}

QByteArray apply_edits(QByteArrayView bytes, std::vector<ByteEdit> edits)
{
    std::sort(edits.begin(), edits.end(),
              [](const ByteEdit& a, const ByteEdit& b) { return a.offset < b.offset; });
    QByteArray out;
    qsizetype grown = 0;
    for (const ByteEdit& edit : edits)
        grown += edit.text.size() - edit.length;
    out.reserve(bytes.size() + std::max<qsizetype>(grown, 0));
    qsizetype at = 0;
    for (const ByteEdit& edit : edits) {
        out.append(bytes.sliced(at, edit.offset - at));
        out.append(edit.text);
        at = edit.offset + edit.length;
    }
    out.append(bytes.sliced(at));
    return out;
}

} // namespace ferrowin
