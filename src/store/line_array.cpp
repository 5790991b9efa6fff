#include "store/line_array.h"

#include "store/key_search.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace ferrowin {

namespace {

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
        out[i] = ascii_lower_byte(in[i]);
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
    auto data = std::make_shared<FileData>();
    data->spans = split_lines(bytes);
    if (data->spans.size() > static_cast<size_t>(max_line_count))
        return Failure{QStringLiteral("\"%1\" has %2 lines; at most %3 can be read.")
                           .arg(path, QString::number(data->spans.size()),
                                QString::number(max_line_count))};
    data->bytes = std::move(bytes);
    LineArray lines;
    lines.data_ = std::move(data);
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
    const LineSpan& span = data_->spans[static_cast<size_t>(index)];
    return QByteArrayView(data_->bytes.constData() + span.offset, span.length);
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
    if (!data_)
        return out;
    const QByteArray& bytes = data_->bytes;
    const std::vector<LineSpan>& spans = data_->spans;
    out.reserve(bytes.size() + 2 * count() + 64);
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
            const LineSpan& span = spans[static_cast<size_t>(last)];
            if (span.end - span.offset - span.length != 2)
                break;
            ++last;
        }
        if (last > index) {
            const qsizetype from = spans[static_cast<size_t>(index)].offset;
            const qsizetype to = spans[static_cast<size_t>(last - 1)].end;
            out.append(bytes.constData() + from, to - from);
            index = last;
            continue;
        }
        const LineSpan& span = spans[static_cast<size_t>(index)];
        out.append(bytes.constData() + span.offset, span.length);
        out += "\r\n";
        ++index;
    }
    return out;
}

int LineArray::line_at_offset(qsizetype offset) const
{
    const std::vector<LineSpan>& spans = data_->spans;
    auto it = std::upper_bound(spans.begin(), spans.end(), offset,
                               [](qsizetype value, const LineSpan& span) { return value < span.offset; });
    return static_cast<int>(it - spans.begin()) - 1;
}

// The line of the file's bytes that holds the first place, at or after `hit`, where the key
// stands wholly inside a line. A key holds no CR, but it may hold an LF and so begin in the LF of
// a line's CR LF.
int LineArray::line_holding_from(const QByteArray& key_lower, qsizetype hit) const
{
    while (hit >= 0) {
        const int line = line_at_offset(hit);
        const LineSpan& span = data_->spans[static_cast<size_t>(line)];
        if (hit + key_lower.size() <= span.offset + span.length)
            return line;
        hit = KeySearch({key_lower}).find_first(data_->bytes, hit + 1).front();
    }
    return -1;
}

// The first line at or after `from_line` whose bytes as read hold the key.
int LineArray::file_line_holding(const QByteArray& key_lower, int from_line) const
{
    if (from_line >= count())
        return -1;
    if (from_line == 0) {
        auto cached = data_->first_lines.constFind(key_lower);
        if (cached != data_->first_lines.cend())
            return cached.value();
    }
    const qsizetype from = data_->spans[static_cast<size_t>(from_line)].offset;
    const int line = line_holding_from(key_lower, KeySearch({key_lower}).find_first(data_->bytes, from).front());
    if (from_line == 0)
        data_->first_lines.insert(key_lower, line);
    return line;
}

void LineArray::prepare_lookups(const std::vector<QByteArray>& keys) const
{
    if (!data_)
        return;
    std::vector<QByteArray> wanted;
    for (const QByteArray& key : keys) {
        const QByteArray key_lower = ascii_lower(key);
        if (!key_lower.isEmpty() && !key_lower.contains('\r') &&
            !data_->first_lines.contains(key_lower) &&
            std::find(wanted.begin(), wanted.end(), key_lower) == wanted.end())
            wanted.push_back(key_lower);
    }
    if (wanted.empty())
        return;
    const std::vector<qsizetype> hits = KeySearch(wanted).find_first(data_->bytes);
    for (std::size_t k = 0; k < wanted.size(); ++k)
        data_->first_lines.insert(wanted[k], line_holding_from(wanted[k], hits[k]));
}

int LineArray::find_first_containing(QByteArrayView key) const
{
    if (key.isEmpty() || !data_)
        return -1;
    const QByteArray key_lower = ascii_lower(key);
    int found = -1;
    if (!key_lower.contains('\r')) {
        found = file_line_holding(key_lower, 0);
        // A replaced line no longer holds what was read; the next line of the file may.
        while (found >= 0 && is_replaced(found))
            found = file_line_holding(key_lower, found + 1);
    }
    for (const auto& [index, text] : replaced_) {
        if (found >= 0 && index >= found)
            break;
        if (contains_ignoring_case(text, key_lower))
            return index;
    }
    return found;
}

// The first line of the file's bytes, starting at `from_offset`, whose text as read is exactly
// `text`; replaced lines are not looked at.
int LineArray::file_line_equal(QByteArrayView text, qsizetype from_offset) const
{
    const QByteArray& bytes = data_->bytes;
    const std::vector<LineSpan>& spans = data_->spans;
    for (qsizetype offset = from_offset;;) {
        const qsizetype hit = find_bytes(bytes, text, offset);
        if (hit < 0)
            return -1;
        const int index = line_at_offset(hit);
        const LineSpan& span = spans[static_cast<size_t>(index)];
        if (span.offset == hit && span.length == text.size())
            return index;
        offset = hit + 1;
    }
}

void LineArray::prepare_line_lookups(const std::vector<QByteArray>& texts) const
{
    if (!data_)
        return;
    std::vector<QByteArray> wanted;
    for (const QByteArray& text : texts) {
        if (!text.isEmpty() && !data_->first_equal_lines.contains(text) &&
            std::find(wanted.begin(), wanted.end(), text) == wanted.end())
            wanted.push_back(text);
    }
    if (wanted.empty())
        return;
    const std::vector<qsizetype> hits = KeySearch(wanted, KeySearch::Letters::exact).find_first(data_->bytes);
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        int line = -1;
        if (hits[k] >= 0) {
            // The first place the text stands may be inside a longer line; go on from there.
            line = line_at_offset(hits[k]);
            const LineSpan& span = data_->spans[static_cast<size_t>(line)];
            if (span.offset != hits[k] || span.length != wanted[k].size())
                line = file_line_equal(wanted[k], hits[k] + 1);
        }
        data_->first_equal_lines.insert(wanted[k], line);
    }
}

int LineArray::find_line_equal(QByteArrayView text, int from) const
{
    from = std::max(from, 0);
    if (!data_)
        return text.isEmpty() && from == 0 ? 0 : -1;
    int found = -1;
    if (!text.isEmpty()) {
        // The first line of the file from `from` on that is the text and has not been replaced.
        if (from < count()) {
            auto cached = from == 0 ? data_->first_equal_lines.constFind(text.toByteArray())
                                    : data_->first_equal_lines.cend();
            found = cached != data_->first_equal_lines.cend()
                        ? cached.value()
                        : file_line_equal(text, data_->spans[static_cast<size_t>(from)].offset);
            while (found >= 0 && is_replaced(found))
                found = found + 1 < count()
                            ? file_line_equal(text, data_->spans[static_cast<size_t>(found + 1)].offset)
                            : -1;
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
