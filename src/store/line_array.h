#pragma once

#include "platform/result.h"
#include "platform/text_lines.h"

#include <QByteArray>
#include <QByteArrayView>

#include <QHash>

#include <map>
#include <memory>
#include <vector>

namespace ferrowin {

// One game file held as its lines, exactly as read, indexed 0..count(). Lines 0..count()-1 are the
// file's lines without their line ends; line count() is always empty and is never written. Lines
// are bytes: whatever a line holds comes back unchanged unless the line is replaced.
//
// The file's bytes are kept whole and the lines point into them, so that loading needs no copy
// per line and saving copies the untouched stretches of the file in one piece. Copies share the
// bytes; a copy costs only its replaced lines.
class LineArray {
public:
    LineArray() = default;

    // The lines of a file's bytes; refused when the file has more than max_line_count lines.
    // `path` names the file in the message.
    static Result<LineArray> from_bytes(QByteArray bytes, const QString& path);

    int count() const { return data_ ? static_cast<int>(data_->spans.size()) : 0; }

    // Line `index`, 0..count(); line count() is the empty extra element.
    QByteArrayView line(int index) const;

    // Replaces line `index`, 0..count()-1. The number of lines never changes.
    void set_line(int index, QByteArray text);

    // Lines 0..count()-1, each followed by CR LF.
    QByteArray to_bytes() const;

    // The first line, 0..count(), that contains `key` with letters compared without regard to
    // case; -1 when none does or the key is empty.
    int find_first_containing(QByteArrayView key) const;

    // Looks up several keys in one pass over the file, so that the following calls of
    // find_first_containing for them cost next to nothing.
    void prepare_lookups(const std::vector<QByteArray>& keys) const;

    // The first line at or after `from` whose whole text equals `text` exactly; -1 when none does.
    int find_line_equal(QByteArrayView text, int from = 0) const;

    // Looks for several whole lines in one pass over the file, so that the following calls of
    // find_line_equal for them from the first line cost next to nothing.
    void prepare_line_lookups(const std::vector<QByteArray>& texts) const;

private:
    // What was read from the file; never changes after loading.
    struct FileData {
        QByteArray bytes;
        std::vector<LineSpan> spans;
        // Key in lower case -> the first line of the file's bytes that holds it, or -1.
        mutable QHash<QByteArray, int> first_lines;
        // Text -> the first line of the file's bytes that is exactly that text, or -1.
        mutable QHash<QByteArray, int> first_equal_lines;
    };

    bool is_replaced(int index) const { return replaced_.count(index) != 0; }
    int line_at_offset(qsizetype offset) const;
    int file_line_holding(const QByteArray& key_lower, int from_line) const;
    int line_holding_from(const QByteArray& key_lower, qsizetype hit) const;
    int file_line_equal(QByteArrayView text, qsizetype from_offset) const;

    std::shared_ptr<const FileData> data_;
    std::map<int, QByteArray> replaced_;
};

// The ASCII lower case of a text; other bytes stay as they are.
QByteArray ascii_lower(QByteArrayView text);

// Whether `text` contains `key_lower` (already in ASCII lower case) without regard to case.
bool contains_ignoring_case(QByteArrayView text, QByteArrayView key_lower);

} // namespace ferrowin
