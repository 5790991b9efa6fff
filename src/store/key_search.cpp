#include "store/key_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ferrowin {

namespace {

constexpr std::size_t block_count = 1u << 16;

inline std::uint16_t block_at(const char* text, qsizetype end)
{
    return static_cast<std::uint16_t>((static_cast<unsigned char>(text[end - 1]) << 8) |
                                      static_cast<unsigned char>(text[end]));
}

// The byte in both cases: itself, and its upper-case form for a lower-case letter.
std::array<char, 2> both_cases(char lower_byte)
{
    if (lower_byte >= 'a' && lower_byte <= 'z')
        return {lower_byte, static_cast<char>(lower_byte - 'a' + 'A')};
    return {lower_byte, lower_byte};
}

// Calls `visit` with the block of the two bytes in every combination of their cases, so that the
// text can be scanned without lowering it first.
template <typename Visit> void for_each_case(char first, char second, Visit visit)
{
    for (char a : both_cases(first)) {
        for (char b : both_cases(second))
            visit(static_cast<std::uint16_t>((static_cast<unsigned char>(a) << 8) |
                                             static_cast<unsigned char>(b)));
    }
}

// Where one key (of at least two bytes) first occurs: sixteen places at a time are tested for the
// key's first and last byte, and only where both fit is the whole key compared. A letter is
// compared in both cases at once: its lower case differs from its upper case only in 0x20.
qsizetype find_one(QByteArrayView text, qsizetype from, const QByteArray& key)
{
    const char* const bytes = text.data();
    const qsizetype size = text.size();
    const qsizetype last = key.size() - 1;
    auto is_letter = [](char c) {
        return c >= 'a' && c <= 'z';
    };
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i first_byte = _mm_set1_epi8(key.front());
    const __m128i last_byte = _mm_set1_epi8(key.back());
    const __m128i first_fold = _mm_set1_epi8(is_letter(key.front()) ? 0x20 : 0);
    const __m128i last_fold = _mm_set1_epi8(is_letter(key.back()) ? 0x20 : 0);
    for (; i + last + 16 <= size; i += 16) {
        const __m128i starts =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)), first_fold);
        const __m128i ends = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + last)), last_fold);
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(starts, first_byte), _mm_cmpeq_epi8(ends, last_byte))));
        while (mask != 0) {
            const qsizetype at = i + std::countr_zero(mask);
            if (equal_ignoring_case(QByteArrayView(bytes + at, key.size()), key))
                return at;
            mask &= mask - 1;
        }
    }
#endif
    for (; i + last < size; ++i) {
        if (equal_ignoring_case(QByteArrayView(bytes + i, key.size()), key))
            return i;
    }
    return -1;
}

} // namespace

KeySearch::KeySearch(std::vector<QByteArray> keys)
    : keys_(std::move(keys))
{
}

std::vector<qsizetype> KeySearch::find_first(QByteArrayView text, qsizetype from) const
{
    std::vector<qsizetype> found(keys_.size(), -1);
    if (keys_.size() == 1 && keys_.front().size() >= 2) {
        found.front() = find_one(text, std::max<qsizetype>(from, 0), keys_.front());
        return found;
    }
    auto same = [](char text_byte, char key_byte) {
        return ascii_lower_byte(text_byte) == key_byte;
    };
    const char* const bytes = text.data();
    const qsizetype size = text.size();
    from = std::max<qsizetype>(from, 0);

    // Keys of a single byte take a plain walk; the rest share the window.
    qsizetype window = std::numeric_limits<qsizetype>::max();
    std::size_t remaining = 0;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        const QByteArray& key = keys_[k];
        if (key.size() == 1) {
            for (qsizetype i = from; i < size; ++i) {
                if (same(bytes[i], key[0])) {
                    found[k] = i;
                    break;
                }
            }
        } else if (key.size() >= 2) {
            window = std::min(window, key.size());
            ++remaining;
        }
    }
    if (remaining == 0 || size - from < window)
        return found;

    const qsizetype longest_shift = std::min<qsizetype>(window - 1, 255);
    std::vector<std::uint8_t> shift(block_count, static_cast<std::uint8_t>(longest_shift));
    // The keys whose window ends in a block, as (block, key) pairs sorted by block.
    std::vector<std::pair<std::uint16_t, std::size_t>> ends;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        const QByteArray& key = keys_[k];
        if (key.size() < 2)
            continue;
        for (qsizetype j = 1; j < window; ++j) {
            const auto distance =
                static_cast<std::uint8_t>(std::min<qsizetype>(window - 1 - j, 255));
            for_each_case(key[j - 1], key[j], [&](std::uint16_t block) {
                shift[block] = std::min(shift[block], distance);
            });
        }
        for_each_case(key[window - 2], key[window - 1],
                      [&](std::uint16_t block) { ends.emplace_back(block, k); });
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());

    for (qsizetype end = from + window - 1; end < size;) {
        const std::uint16_t block = block_at(bytes, end);
        const std::uint8_t step = shift[block];
        if (step != 0) {
            end += step;
            continue;
        }
        const qsizetype start = end - window + 1;
        auto it = std::lower_bound(ends.begin(), ends.end(), std::make_pair(block, std::size_t{0}));
        for (; it != ends.end() && it->first == block; ++it) {
            const std::size_t k = it->second;
            const QByteArray& key = keys_[k];
            if (found[k] >= 0 || start + key.size() > size)
                continue;
            if (equal_ignoring_case(QByteArrayView(bytes + start, key.size()), key)) {
                found[k] = start;
                if (--remaining == 0)
                    return found;
            }
        }
        ++end;
    }
    return found;
}

} // namespace ferrowin
