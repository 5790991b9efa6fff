#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstring>
#include <vector>

namespace ferrowin {

// Every text file of the program and of the game holds at most this many lines: the line
// counters of the file formats are signed 16-bit numbers.
inline constexpr int max_line_count = 32767;

// Where one line stands in a file's bytes. `end` is where the next line starts, so the line's
// ending is the bytes from offset + length to end: none, CR LF, LF or CR.
struct LineSpan {
    qsizetype offset = 0;
    qsizetype length = 0;
    qsizetype end = 0;
};

// The length of a UTF-8 byte order mark at the start of `data`: 3, or 0 when there is none.
qsizetype byte_order_mark_length(QByteArrayView data);

// Reads the lines of a text file one after the other, starting at `from`: a line ends at CR LF,
// at LF or at a lone CR, whatever mixture a file holds, and a last line without an ending still
// counts. An empty file has no lines. Files come from Windows (CR LF), from Linux editors and git
// (LF), and from old tools (CR), often mixed after a few hands have edited them.
class LineReader {
public:
    explicit LineReader(QByteArrayView data, qsizetype from = 0);

    // The next line; false after the last one.
    bool next(LineSpan& line)
    {
        const qsizetype size = data_.size();
        if (at_ >= size)
            return false;
        if (next_cr_ < at_)
            next_cr_ = find_byte('\r');
        if (next_lf_ < at_)
            next_lf_ = find_byte('\n');
        const qsizetype stop = next_cr_ < next_lf_ ? next_cr_ : next_lf_;
        qsizetype after = stop;
        if (stop < size) {
            after = stop + 1;
            // An LF right after a CR belongs to that CR's line end.
            if (data_[stop] == '\r' && after < size && data_[after] == '\n')
                ++after;
        }
        line = {at_, stop - at_, after};
        at_ = after;
        return true;
    }

private:
    // Where the byte `c` next stands at or after at_, or the size of the data when it does not.
    qsizetype find_byte(char c) const
    {
        const void* found =
            std::memchr(data_.data() + at_, c, static_cast<size_t>(data_.size() - at_));
        return found ? static_cast<const char*>(found) - data_.data() : data_.size();
    }

    QByteArrayView data_;
    qsizetype at_ = 0;
    // Where the next CR and the next LF stand at or after at_ (the size of the data when there
    // is none); each is searched for again only once the reading has passed it.
    qsizetype next_cr_ = -1;
    qsizetype next_lf_ = -1;
};

// All lines that a LineReader reads from `from` on.
std::vector<LineSpan> split_lines(QByteArrayView data, qsizetype from = 0);

// The lines of a text file without their endings: in the ANSI code page, or in UTF-8 when the
// file starts with a UTF-8 byte order mark (which is not part of the first line).
QStringList decode_lines(QByteArrayView data);

} // namespace ferrowin
