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

// Finds key lines and section headers in a file by looking at the start of each line, one line
// after the other. Positions are byte offsets of line starts in the file.
class KeyLines {
public:
    explicit KeyLines(LineArray lines);

    // For each key (in ASCII lower case), the start of the first line of that key among the lines
    // that start in [from, to); -1 when there is none.
    std::vector<qsizetype> first(const std::vector<QByteArray>& keys, qsizetype from = 0,
                                 qsizetype to = std::numeric_limits<qsizetype>::max()) const;

    // The starts of all lines that, after leading blanks, start with `prefix` (in ASCII lower
    // case), in file order.
    std::vector<qsizetype> starting_with(const QByteArray& prefix) const;

    // Where the section whose header line starts at `header` ends: the start of the next line
    // that starts a section, or the end of the file.
    qsizetype section_end(qsizetype header) const;

    // The line that starts at `start`, without its ending.
    QByteArrayView line_from(qsizetype start) const;

private:
    LineArray lines_;
};

} // namespace ferrowin
