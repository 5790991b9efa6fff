#include "values/key_lookup.h"

#include "store/key_search.h"

#include <algorithm>

namespace ferrowin {

namespace {

qsizetype skip_blanks(QByteArrayView line, qsizetype at)
{
    while (at < line.size() && is_blank(line[at]))
        ++at;
    return at;
}

// The word a key line starts with: after leading blanks, up to a blank or "=". Empty when the
// line is no key line at all (no "=" after the word and its blanks).
QByteArrayView key_word(QByteArrayView line)
{
    const qsizetype start = skip_blanks(line, 0);
    qsizetype end = start;
    while (end < line.size() && !is_blank(line[end]) && line[end] != '=')
        ++end;
    const qsizetype equals = skip_blanks(line, end);
    if (end == start || equals >= line.size() || line[equals] != '=')
        return {};
    return line.sliced(start, end - start);
}

} // namespace

bool is_key_line(QByteArrayView line, QByteArrayView key)
{
    return !key.isEmpty() && equal_ignoring_case(key_word(line), key);
}

bool starts_with_after_blanks(QByteArrayView line, QByteArrayView prefix)
{
    const qsizetype start = skip_blanks(line, 0);
    return line.size() - start >= prefix.size() &&
           equal_ignoring_case(line.sliced(start, prefix.size()), prefix);
}

bool starts_section(QByteArrayView line)
{
    const qsizetype start = skip_blanks(line, 0);
    return start < line.size() && line[start] == '[';
}

ValueSpan value_span(QByteArrayView line)
{
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return {line.size(), 0};
    qsizetype stop = line.indexOf(';', equals + 1);
    if (stop < 0)
        stop = line.size();
    const qsizetype start = skip_blanks(line, equals + 1);
    qsizetype end = stop;
    while (end > start && is_blank(line[end - 1]))
        --end;
    if (end > start)
        return {start, end - start};
    // No value: a new one goes after the "=" and one blank, if there is one.
    const qsizetype insert =
        equals + 1 < line.size() && is_blank(line[equals + 1]) ? equals + 2 : equals + 1;
    return {insert, 0};
}

KeyLines::KeyLines(const LineArray& lines)
    : text_(lines.view())
    , text_start_(lines.text_start())
{
}

qsizetype KeyLines::line_start(qsizetype offset) const
{
    while (offset > text_start_ && text_[offset - 1] != '\n' && text_[offset - 1] != '\r')
        --offset;
    return offset;
}

QByteArrayView KeyLines::line_from(qsizetype start) const
{
    qsizetype end = start;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r')
        ++end;
    return text_.sliced(start, end - start);
}

std::vector<qsizetype> KeyLines::first(const std::vector<QByteArray>& keys, qsizetype from,
                                       qsizetype to) const
{
    std::vector<qsizetype> found(keys.size(), -1);
    from = std::max(from, text_start_);
    // A line that starts before `to` ends before it too (`to` is a line start or the end), and
    // so does every key in it.
    const QByteArrayView text = text_.first(std::clamp<qsizetype>(to, 0, text_.size()));
    std::vector<qsizetype> hits = KeySearch(keys).find_first(text, from);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        // The key may first stand in a comment or in a longer key; then look further on.
        for (qsizetype hit = hits[k]; hit >= 0;
             hit = KeySearch({keys[k]}).find_first(text, hit + 1).front()) {
            const qsizetype start = line_start(hit);
            if (is_key_line(line_from(start), keys[k])) {
                found[k] = start;
                break;
            }
        }
    }
    return found;
}

std::vector<qsizetype> KeyLines::starting_with(const QByteArray& prefix) const
{
    std::vector<qsizetype> starts;
    if (prefix.isEmpty())
        return starts;
    auto take = [&](qsizetype hit) {
        const qsizetype start = line_start(hit);
        if ((starts.empty() || starts.back() != start) &&
            starts_with_after_blanks(line_from(start), prefix))
            starts.push_back(start);
    };
    const char first = prefix.front();
    if (first < 'a' || first > 'z') {
        // A section header starts with "[", which the system's own byte search finds fastest.
        for (qsizetype hit = text_.indexOf(first, text_start_); hit >= 0;
             hit = text_.indexOf(first, hit + 1))
            take(hit);
        return starts;
    }
    const KeySearch search({prefix});
    for (qsizetype hit = search.find_first(text_, text_start_).front(); hit >= 0;
         hit = search.find_first(text_, hit + 1).front())
        take(hit);
    return starts;
}

qsizetype KeyLines::section_end(qsizetype header) const
{
    qsizetype at = header + line_from(header).size();
    while (true) {
        const qsizetype bracket = text_.indexOf('[', at);
        if (bracket < 0)
            return text_.size();
        const qsizetype start = line_start(bracket);
        if (start > header && starts_section(line_from(start)))
            return start;
        at = bracket + 1;
    }
}

} // namespace ferrowin
