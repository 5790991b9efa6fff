#include "platform/text_lines.h"

#include "platform/code_page.h"

#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ferrowin {

namespace {
constexpr char utf8_bom[] = "\xEF\xBB\xBF";
} // namespace

qsizetype byte_order_mark_length(QByteArrayView data)
{
    return data.startsWith(QByteArrayView(utf8_bom, 3)) ? 3 : 0;
}

std::vector<LineSpan> split_lines(QByteArrayView data, qsizetype from)
{
    std::vector<LineSpan> lines;
    const char* const bytes = data.data();
    const qsizetype size = data.size();
    lines.reserve(static_cast<size_t>((size - from) / 32 + 1)); // a typical line's length
    qsizetype start = from;
    // `at` holds a CR or an LF. The LF of a CR LF has been taken with its CR already.
    auto end_line_at = [&](qsizetype at) {
        if (at < start)
            return;
        qsizetype next = at + 1;
        if (bytes[at] == '\r' && next < size && bytes[next] == '\n')
            ++next;
        lines.push_back({start, at - start, next});
        start = next;
    };

    qsizetype i = from;
#ifdef __SSE2__
    // Sixteen bytes at a time: most of a file is line content without a line end. An LF right
    // after a CR belongs to that CR's line end and is no line end of its own.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    unsigned cr_before = 0; // a CR in the last byte of the previous sixteen
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, cr)));
        const auto lfs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lf)));
        unsigned mask = crs | (lfs & ~((crs << 1) | cr_before));
        cr_before = (crs >> 15) & 1u;
        while (mask != 0) {
            end_line_at(i + std::countr_zero(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < size; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n')
            end_line_at(i);
    }
    if (start < size)
        lines.push_back({start, size - start, size});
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
