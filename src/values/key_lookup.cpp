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

// Whether a key can name a line at all: a key word holds no blank and no "=".
bool is_possible_key(QByteArrayView key)
{
    return !key.isEmpty() &&
           std::none_of(key.begin(), key.end(), [](char c) { return is_blank(c) || c == '='; });
}

// Whether `line`, whose leading blanks end at `at`, is the line of `key` (a possible key, in
// ASCII lower case): the key, then optional blanks and "=".
bool is_key_line_at(QByteArrayView line, qsizetype at, QByteArrayView key)
{
    const qsizetype end = at + key.size();
    if (end >= line.size() || !equal_ignoring_case(line.sliced(at, key.size()), key))
        return false;
    const qsizetype equals = skip_blanks(line, end);
    return equals < line.size() && line[equals] == '=';
}

} // namespace

bool is_key_line(QByteArrayView line, QByteArrayView key)
{
    return is_possible_key(key) && is_key_line_at(line, skip_blanks(line, 0), key);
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
    // The first byte of each key still looked for; -1 once it is found, or when it can name no
    // line. Most lines start with none of them.
    std::vector<int> firsts(keys.size(), -1);
    std::size_t missing = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (is_possible_key(keys[k])) {
            firsts[k] = static_cast<unsigned char>(keys[k].front());
            ++missing;
        }
    }
    int index = lines_.line_at(from);
    if (lines_.line_offset(index) < from)
        ++index;
    for (; missing > 0 && index < lines_.count(); ++index) {
        const qsizetype start = lines_.line_offset(index);
        if (start >= to)
            break;
        const QByteArrayView line = lines_.line(index);
        const qsizetype at = skip_blanks(line, 0);
        if (at == line.size())
            continue;
        const int first = static_cast<unsigned char>(ascii_lower(line[at]));
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (firsts[k] == first && is_key_line_at(line, at, keys[k])) {
                found[k] = start;
                firsts[k] = -1;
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
