#include "values/key_lookup.h"

#include <algorithm>
#include <array>

namespace ferrowin {

namespace {

char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

qsizetype skip_blanks(QByteArrayView line, qsizetype at)
{
    while (at < line.size() && is_blank(line[at]))
        ++at;
    return at;
}

bool equal_ignoring_case(QByteArrayView text, QByteArrayView lower_text)
{
    if (text.size() != lower_text.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (lower(text[i]) != lower_text[i])
            return false;
    }
    return true;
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
    const qsizetype insert = equals + 1 < line.size() && is_blank(line[equals + 1]) ? equals + 2 : equals + 1;
    return {insert, 0};
}

LineScan::LineScan(const LineArray& lines, const std::vector<QByteArray>& keys)
    : key_lines_(keys.size())
    , count_(lines.count())
{
    // The keys by their first letter, so that most lines are dismissed by their first byte.
    std::array<std::vector<std::size_t>, 256> by_first;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (keys[k].isEmpty())
            continue;
        const auto first = static_cast<unsigned char>(keys[k][0]);
        by_first[first].push_back(k);
        if (first >= 'a' && first <= 'z')
            by_first[first - 'a' + 'A'].push_back(k);
    }
    for (int index = 0; index < count_; ++index) {
        const QByteArrayView line = lines.line(index);
        qsizetype start = 0;
        while (start < line.size() && is_blank(line[start]))
            ++start;
        if (start == line.size())
            continue;
        const auto first = static_cast<unsigned char>(line[start]);
        if (first == '[') {
            sections_.push_back(index);
            continue;
        }
        for (std::size_t k : by_first[first]) {
            const QByteArray& key = keys[k];
            if (line.size() - start < key.size() ||
                !equal_ignoring_case(line.sliced(start, key.size()), key))
                continue;
            const qsizetype after = skip_blanks(line, start + key.size());
            if (after < line.size() && line[after] == '=')
                key_lines_[k].push_back(index);
        }
    }
}

int LineScan::key_line(std::size_t key, int from, int to) const
{
    if (key >= key_lines_.size())
        return -1;
    const std::vector<int>& found = key_lines_[key];
    const auto it = std::lower_bound(found.begin(), found.end(), from);
    return it != found.end() && *it < to ? *it : -1;
}

int LineScan::section_end(int header) const
{
    const auto it = std::upper_bound(sections_.begin(), sections_.end(), header);
    return it != sections_.end() ? *it : count_;
}

} // namespace ferrowin
