#include "platform/text_lines.h"

#include "platform/code_page.h"

#include <cstring>

namespace ferrowin {

std::vector<LineSpan> split_lines(QByteArrayView data)
{
    std::vector<LineSpan> lines;
    lines.reserve(static_cast<size_t>(data.size() / 32 + 1)); // a typical line's length
    const char* const begin = data.data();
    const qsizetype size = data.size();
    qsizetype start = 0;
    while (start < size) {
        const void* cr = std::memchr(begin + start, '\r', static_cast<size_t>(size - start));
        if (!cr) {
            lines.push_back({start, size - start, size});
            break;
        }
        const qsizetype at = static_cast<const char*>(cr) - begin;
        const qsizetype next = (at + 1 < size && begin[at + 1] == '\n') ? at + 2 : at + 1;
        lines.push_back({start, at - start, next});
        start = next;
    }
    return lines;
}

QStringList decode_lines(QByteArrayView data)
{
    const std::vector<LineSpan> spans = split_lines(data);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(spans.size()));
    for (const LineSpan& span : spans)
        lines.append(decode_ansi(data.sliced(span.offset, span.length)));
    return lines;
}

} // namespace ferrowin
