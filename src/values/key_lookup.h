#pragma once

#include "store/line_array.h"

#include <QByteArray>
#include <QByteArrayView>

#include <limits>
#include <vector>

namespace ferrowin {

// The line rules of the game's settings files.
//
// A line is the line of key K when, after leading blanks (spaces and tabs), it starts with K,
// ASCII letters compared without regard to case, followed by optional blanks and "=". So a
// comment that mentions the key, and a longer key that starts with it, are never its line.
// Its value is the text after the "=" up to the first ";" or the line end, without the blanks
// around it.

inline bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

// Whether `line` is the line of `key`, which is in ASCII lower case.
bool is_key_line(QByteArrayView line, QByteArrayView key);

// Whether `line`, after leading blanks, starts with `prefix` (in ASCII lower case), letters
// compared without regard to case.
bool starts_with_after_blanks(QByteArrayView line, QByteArrayView prefix);

// Whether `line` starts a section: after leading blanks, a "[".
bool starts_section(QByteArrayView line);

// Where the value of a key line stands in it. When the value is empty, `start` is where a new
// value goes: after the "=" and at most one blank following it.
struct ValueSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};
ValueSpan value_span(QByteArrayView line);

// Finds, in one pass over a file's lines, the lines that start a section and the lines of
// several keys, so that looking up every value of the window costs one walk over the file.
class LineScan {
public:
    // `keys` in ASCII lower case.
    LineScan(const LineArray& lines, const std::vector<QByteArray>& keys);

    const std::vector<int>& section_lines() const { return sections_; }

    // The first line of key number `key` in `from` <= line < `to`; -1 when there is none.
    int key_line(std::size_t key, int from = 0, int to = std::numeric_limits<int>::max()) const;

    // Where the section whose header is line `header` ends: the next line that starts a
    // section, or the line count.
    int section_end(int header) const;

private:
    std::vector<int> sections_;
    std::vector<std::vector<int>> key_lines_; // per key, ascending
    int count_ = 0;
};

} // namespace ferrowin
