#include "store/line_array.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace ferrowin {

namespace {

char lower_byte(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

qsizetype find_bytes(QByteArrayView haystack, QByteArrayView needle, qsizetype from)
{
    if (from > haystack.size() - needle.size())
        return -1;
#ifdef __GLIBC__
    const void* hit = memmem(haystack.data() + from, static_cast<size_t>(haystack.size() - from),
                             needle.data(), static_cast<size_t>(needle.size()));
    return hit ? static_cast<const char*>(hit) - haystack.data() : -1;
#else
    return haystack.indexOf(needle, from);
#endif
}

} // namespace

QByteArray ascii_lower(QByteArrayView text)
{
    QByteArray lowered(text.size(), Qt::Uninitialized);
    char* out = lowered.data();
    const char* in = text.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = lower_byte(in[i]);
    return lowered;
}

bool contains_ignoring_case(QByteArrayView text, QByteArrayView key_lower)
{
    if (key_lower.isEmpty() || key_lower.size() > text.size())
        return false;
    return find_bytes(ascii_lower(text), key_lower, 0) >= 0;
}

Result<LineArray> LineArray::from_bytes(QByteArray bytes, const QString& path)
{
    LineArray lines;
    lines.spans_ = split_lines(bytes);
    if (lines.spans_.size() > static_cast<size_t>(max_line_count))
        return Failure{QStringLiteral("\"%1\" has %2 lines; at most %3 can be read.")
                           .arg(path, QString::number(lines.spans_.size()),
                                QString::number(max_line_count))};
    lines.bytes_ = std::move(bytes);
    return lines;
}

QByteArrayView LineArray::line(int index) const
{
    if (index < 0 || index >= count())
        return {};
    if (!replaced_.empty()) {
        auto it = replaced_.find(index);
        if (it != replaced_.end())
            return it->second;
    }
    const LineSpan& span = spans_[static_cast<size_t>(index)];
    return QByteArrayView(bytes_.constData() + span.offset, span.length);
}

void LineArray::set_line(int index, QByteArray text)
{
    if (index < 0 || index >= count())
        return;
    replaced_[index] = std::move(text);
}

QByteArray LineArray::to_bytes() const
{
    QByteArray out;
    out.reserve(bytes_.size() + 2 * count() + 64);
    auto next_replaced = replaced_.begin();
    int index = 0;
    while (index < count()) {
        if (next_replaced != replaced_.end() && next_replaced->first == index) {
            out += next_replaced->second;
            out += "\r\n";
            ++next_replaced;
            ++index;
            continue;
        }
        // A stretch of untouched lines that already end in CR LF is copied as it stands.
        const int stop = next_replaced != replaced_.end() ? next_replaced->first : count();
        int last = index;
        while (last < stop) {
            const LineSpan& span = spans_[static_cast<size_t>(last)];
            if (span.end - span.offset - span.length != 2)
                break;
            ++last;
        }
        if (last > index) {
            const qsizetype from = spans_[static_cast<size_t>(index)].offset;
            const qsizetype to = spans_[static_cast<size_t>(last - 1)].end;
            out.append(bytes_.constData() + from, to - from);
            index = last;
            continue;
        }
        const LineSpan& span = spans_[static_cast<size_t>(index)];
        out.append(bytes_.constData() + span.offset, span.length);
        out += "\r\n";
        ++index;
    }
    return out;
}

int LineArray::line_at_offset(qsizetype offset) const
{
    auto it = std::upper_bound(spans_.begin(), spans_.end(), offset,
                               [](qsizetype value, const LineSpan& span) { return value < span.offset; });
    return static_cast<int>(it - spans_.begin()) - 1;
}

const QByteArray& LineArray::lowered() const
{
    if (lowered_.size() != bytes_.size())
        lowered_ = ascii_lower(bytes_);
    return lowered_;
}

int LineArray::find_first_containing(QByteArrayView key) const
{
    if (key.isEmpty())
        return -1;
    const QByteArray key_lower = ascii_lower(key);
    const QByteArray& haystack = lowered();

    int found = -1;
    qsizetype from = 0;
    while (true) {
        const qsizetype hit = find_bytes(haystack, key_lower, from);
        if (hit < 0)
            break;
        const int index = line_at_offset(hit);
        const LineSpan& span = spans_[static_cast<size_t>(index)];
        if (hit + key_lower.size() <= span.offset + span.length && !is_replaced(index)) {
            found = index;
            break;
        }
        from = hit + 1;
    }
    // Replaced lines are not in the file's bytes; one of them above the hit may hold the key.
    for (const auto& [index, text] : replaced_) {
        if (found >= 0 && index >= found)
            break;
        if (contains_ignoring_case(text, key_lower))
            return index;
    }
    return found;
}

int LineArray::find_line_equal(QByteArrayView text, int from) const
{
    from = std::max(from, 0);
    int found = -1;
    if (!text.isEmpty()) {
        qsizetype offset = from < count() ? spans_[static_cast<size_t>(from)].offset : bytes_.size();
        while (true) {
            const qsizetype hit = find_bytes(bytes_, text, offset);
            if (hit < 0)
                break;
            const int index = line_at_offset(hit);
            const LineSpan& span = spans_[static_cast<size_t>(index)];
            if (span.offset == hit && span.length == text.size() && !is_replaced(index)) {
                found = index;
                break;
            }
            offset = hit + 1;
        }
    } else {
        for (int index = from; index < count(); ++index) {
            if (line(index).isEmpty()) {
                found = index;
                break;
            }
        }
        if (found < 0 && from <= count())
            found = count();
    }
    for (const auto& [index, replacement] : replaced_) {
        if (index < from)
            continue;
        if (found >= 0 && index >= found)
            break;
        if (QByteArrayView(replacement) == text)
            return index;
    }
    return found;
}

} // namespace ferrowin
