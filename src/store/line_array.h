#pragma once

#include "platform/result.h"
#include "platform/text_lines.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
#include <vector>

namespace ferrowin {

// One game file held as its bytes, exactly as read, and the lines in them. Lines 0..count()-1 are
// the file's lines without their endings; each keeps its own ending (CR LF, LF, CR or none), and
// a UTF-8 byte order mark at the start of the file is kept before line 0 without being part of
// it. Nothing here changes a byte: a Save builds new bytes with apply_edits(). Copies share the
// bytes and the lines.
class LineArray {
public:
    LineArray() = default;

    // The lines of a file's bytes; refused when the file has more than max_line_count lines.
    // `path` names the file in the message.
    static Result<LineArray> from_bytes(QByteArray bytes, const QString& path);

    int count() const { return data_ ? static_cast<int>(data_->spans.size()) : 0; }

    // Line `index` without its ending; empty for an index outside 0..count()-1.
    QByteArrayView line(int index) const
    {
        if (index < 0 || index >= count())
            return {};
        const LineSpan& span = data_->spans[static_cast<size_t>(index)];
        return QByteArrayView(data_->bytes.constData() + span.offset, span.length);
    }
    // The ending of line `index`: "\r\n", "\n", "\r" or nothing.
    QByteArrayView line_end(int index) const;
    // Where line `index` starts in bytes().
    qsizetype line_offset(int index) const
    {
        if (index < 0 || index >= count())
            return data_ ? data_->bytes.size() : 0;
        return data_->spans[static_cast<size_t>(index)].offset;
    }
    // The number of the line that holds byte `offset`: how many line ends stand before it.
    int line_at(qsizetype offset) const;

    // Where the text starts: after a UTF-8 byte order mark, or at 0.
    qsizetype text_start() const;
    // Whether the file starts with a UTF-8 byte order mark: its text is then UTF-8 rather than
    // the ANSI code page.
    bool is_utf8() const { return text_start() > 0; }

    // The whole file as read.
    QByteArray bytes() const { return data_ ? data_->bytes : QByteArray(); }
    QByteArrayView view() const { return data_ ? QByteArrayView(data_->bytes) : QByteArrayView(); }

private:
    struct FileData {
        QByteArray bytes;
        std::vector<LineSpan> spans;
    };
    std::shared_ptr<const FileData> data_;
};

// A replacement of the bytes [offset, offset + length) of a file by `text`.
struct ByteEdit {
    qsizetype offset = 0;
    qsizetype length = 0;
    QByteArray text;
};

// The bytes with the edits made; edits must not overlap. Every byte outside them stays as it is.
QByteArray apply_edits(QByteArrayView bytes, std::vector<ByteEdit> edits);

} // namespace ferrowin
