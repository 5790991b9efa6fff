#pragma once

// Small helpers shared by the fuzz targets.

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ferrowin::fuzz {

// A broken property stops the fuzzer with the reason, which keeps the input as a crash.
[[noreturn]] inline void fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::ferrowin::fuzz::fail(#condition, __FILE__, __LINE__);                                \
    } while (false)

inline QByteArrayView bytes_of(const uint8_t* data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

inline QByteArray bytes_of(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

inline bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

inline char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The line rules written out plainly, one line at a time, for the targets to check the
// program's lookups against.
namespace reference {

inline qsizetype after_blanks(QByteArrayView line, qsizetype at = 0)
{
    while (at < line.size() && is_blank(line[at]))
        ++at;
    return at;
}

// After leading blanks, `prefix` (lower case) with letters in any case.
inline bool starts_with(QByteArrayView line, QByteArrayView prefix)
{
    const qsizetype start = after_blanks(line);
    if (line.size() - start < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (ascii_lower(line[start + i]) != prefix[i])
            return false;
    }
    return true;
}

// The key (lower case), then optional blanks and "=".
inline bool is_key_line(QByteArrayView line, QByteArrayView key)
{
    if (key.isEmpty() || !starts_with(line, key))
        return false;
    const qsizetype rest = after_blanks(line, after_blanks(line) + key.size());
    return rest < line.size() && line[rest] == '=';
}

inline bool starts_section(QByteArrayView line)
{
    const qsizetype start = after_blanks(line);
    return start < line.size() && line[start] == '[';
}

} // namespace reference

} // namespace ferrowin::fuzz
