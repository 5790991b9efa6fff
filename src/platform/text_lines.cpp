#include "platform/text_lines.h"

#include "platform/code_page.h"

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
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

namespace {

// An LF is a line end of its own unless a CR stands right before it.
inline bool is_line_end(const char* bytes, qsizetype at)
{
    return bytes[at] == '\r' || (bytes[at] == '\n' && !(at > 0 && bytes[at - 1] == '\r'));
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FERROWIN_AVX2 1
// Thirty-two bytes at a time where the processor can, as nearly all made since 2013 can.
__attribute__((target("avx2"))) qsizetype count_line_ends_avx2(const char* bytes, qsizetype& i,
                                                               qsizetype to)
{
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i zero = _mm256_setzero_si256();
    qsizetype count = 0;
    while (i + 32 <= to) {
        __m256i counters = zero;
        for (int round = 0; round < 255 && i + 32 <= to; ++round, i += 32) {
            const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
            const __m256i before =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i - 1));
            const __m256i ends = _mm256_or_si256(
                _mm256_cmpeq_epi8(chunk, cr),
                _mm256_andnot_si256(_mm256_cmpeq_epi8(before, cr), _mm256_cmpeq_epi8(chunk, lf)));
            counters = _mm256_sub_epi8(counters, ends);
        }
        const __m256i sums = _mm256_sad_epu8(counters, zero);
        count += _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                 _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3);
    }
    return count;
}
#endif

} // namespace

qsizetype count_line_ends(QByteArrayView data, qsizetype from, qsizetype to)
{
    const char* const bytes = data.data();
    to = std::min(to, data.size());
    qsizetype count = 0;
    qsizetype i = std::max<qsizetype>(from, 0);
    if (i == 0 && i < to)
        count += is_line_end(bytes, i++) ? 1 : 0;
#ifdef FERROWIN_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        count += count_line_ends_avx2(bytes, i, to);
#endif
#ifdef __SSE2__
    // Sixteen bytes at a time, each line end adding one to its byte's counter; the counters are
    // added up before any of them can overflow.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= to) {
        __m128i counters = zero;
        for (int round = 0; round < 255 && i + 16 <= to; ++round, i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i - 1));
            const __m128i ends = _mm_or_si128(
                _mm_cmpeq_epi8(chunk, cr),
                _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(chunk, lf)));
            counters = _mm_sub_epi8(counters, ends);
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
    }
#endif
    for (; i < to; ++i)
        count += is_line_end(bytes, i) ? 1 : 0;
    return count;
}

qsizetype count_lines(QByteArrayView data, qsizetype from)
{
    if (from >= data.size())
        return 0;
    const char last = data[data.size() - 1];
    return count_line_ends(data, from, data.size()) + (last != '\r' && last != '\n' ? 1 : 0);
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
