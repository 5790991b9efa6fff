#include "platform/text_lines.h"

#include "platform/code_page.h"

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ferrowin {

std::vector<LineSpan> split_lines(QByteArrayView data)
{
    std::vector<LineSpan> lines;
    lines.reserve(static_cast<size_t>(data.size() / 32 + 1)); // a typical line's length
    const char* const bytes = data.data();
    const qsizetype size = data.size();
    qsizetype start = 0;
    auto end_line_at = [&](qsizetype cr) {
        const qsizetype next = (cr + 1 < size && bytes[cr + 1] == '\n') ? cr + 2 : cr + 1;
        lines.push_back({start, cr - start, next});
        start = next;
    };

    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: most of a file is line content without a CR.
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr)));
        while (mask != 0) {
            end_line_at(i + std::countr_zero(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < size; ++i) {
        if (bytes[i] == '\r')
            end_line_at(i);
    }
    if (start < size)
        lines.push_back({start, size - start, size});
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
