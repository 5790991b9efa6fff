#include "values/key_lookup.h"

#include <algorithm>

namespace ferrowin {

namespace {

char ascii_lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` equals `lower_text` (in ASCII lower case), ASCII letters compared without regard
// to case.
bool equal_ignoring_case(QByteArrayView text, QByteArrayView lower_text)
{
    if (text.size() != lower_text.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (ascii_lower(text[i]) != lower_text[i])
            return false;
    }
    return true;
}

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

KeyLines::KeyLines(LineArray lines)
    : lines_(std::move(lines))
{
}

QByteArrayView KeyLines::line_from(qsizetype start) const
{
    const int index = lines_.line_at(start);
    const qsizetype offset = lines_.line_offset(index);
    const QByteArrayView line = lines_.line(index);
    if (start < offset || start > offset + line.size())
        return {};
    return line.sliced(start - offset);
}

std::vector<qsizetype> KeyLines::first(const std::vector<QByteArray>& keys, qsizetype from,
                                       qsizetype to) const
{
    std::vector<qsizetype> found(keys.size(), -1);
    auto missing = static_cast<std::size_t>(std::count_if(
        keys.begin(), keys.end(), [](const QByteArray& key) { return !key.isEmpty(); }));
    int index = lines_.line_at(from);
    if (lines_.line_offset(index) < from)
        ++index;
    for (; missing > 0 && index < lines_.count(); ++index) {
        const qsizetype start = lines_.line_offset(index);
        if (start >= to)
            break;
        const QByteArrayView word = key_word(lines_.line(index));
        if (word.isEmpty())
            continue;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (found[k] < 0 && !keys[k].isEmpty() && equal_ignoring_case(word, keys[k])) {
                found[k] = start;
                --missing;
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
    for (int index = 0; index < lines_.count(); ++index) {
        if (starts_with_after_blanks(lines_.line(index), prefix))
            starts.push_back(lines_.line_offset(index));
    }
    return starts;
}

qsizetype KeyLines::section_end(qsizetype header) const
{
    for (int index = lines_.line_at(header) + 1; index < lines_.count(); ++index) {
        if (starts_section(lines_.line(index)))
            return lines_.line_offset(index);
    }
    return lines_.view().size();
}

} // namespace ferrowin
