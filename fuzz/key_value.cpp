// The key rules on any bytes: which lines are a key's lines, where their values stand, the value
// written anew, and the one-pass scan of a whole file, each checked against the rules applied
// line by line.

#include "fuzz_support.h"
#include "platform/number_text.h"
#include "values/field_catalogue.h"
#include "values/key_lookup.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

using namespace ferrowin;

namespace {

// A key as the catalogue has them: lower case, no blank, "=", "[" or ";" (a key with one of
// those could never be a key line's first word).
QByteArray key_from(const std::string& text)
{
    QByteArray key;
    for (char c : text) {
        c = fuzz::ascii_lower(c);
        if (fuzz::is_blank(c) || c == '=' || c == '[' || c == ';' || c == '\r' || c == '\n')
            c = '_';
        key += c;
    }
    return key;
}

void check_value_span(QByteArrayView line, const std::vector<QByteArray>& keys,
                      const QByteArray& new_value)
{
    const ValueSpan span = value_span(line);
    const qsizetype equals = line.indexOf('=');
    if (equals < 0) {
        FUZZ_CHECK(span.start == line.size() && span.length == 0);
        return;
    }
    FUZZ_CHECK(span.start > equals && span.length >= 0 && span.start + span.length <= line.size());
    qsizetype stop = line.indexOf(';', equals + 1);
    if (stop < 0)
        stop = line.size();
    const QByteArrayView value = line.sliced(span.start, span.length);
    if (span.length > 0) {
        // The value is everything between "=" and the comment but the blanks around it.
        FUZZ_CHECK(span.start + span.length <= stop);
        FUZZ_CHECK(!fuzz::is_blank(value.front()) && !fuzz::is_blank(value.back()));
        for (qsizetype i = equals + 1; i < span.start; ++i)
            FUZZ_CHECK(fuzz::is_blank(line[i]));
        for (qsizetype i = span.start + span.length; i < stop; ++i)
            FUZZ_CHECK(fuzz::is_blank(line[i]));
    } else {
        for (qsizetype i = equals + 1; i < stop; ++i)
            FUZZ_CHECK(fuzz::is_blank(line[i]));
        // A new value goes after the "=" and at most one blank.
        const bool blank_after = equals + 1 < line.size() && fuzz::is_blank(line[equals + 1]);
        FUZZ_CHECK(span.start == equals + (blank_after ? 2 : 1));
    }

    // The value written anew reads back as written, and the line stays the line of its key.
    QByteArray rewritten = line.toByteArray();
    rewritten.replace(span.start, span.length, new_value);
    const ValueSpan new_span = value_span(rewritten);
    FUZZ_CHECK(rewritten.mid(new_span.start, new_span.length) == new_value);
    FUZZ_CHECK(rewritten.first(span.start) == line.first(span.start));
    FUZZ_CHECK(rewritten.sliced(span.start + new_value.size()) ==
               line.sliced(span.start + span.length));
    for (const QByteArray& key : keys)
        FUZZ_CHECK(is_key_line(rewritten, key) == is_key_line(line, key));
}

// Where line `index` starts; before the first line for an index below 1, the file's end beyond
// the last.
qsizetype offset_of(const LineArray& lines, int index)
{
    return index <= 0 ? 0 : index >= lines.count() ? lines.view().size() : lines.line_offset(index);
}

void check_scan(const LineArray& lines, const std::vector<QByteArray>& keys, int from, int to)
{
    const KeyLines finder(lines);
    std::vector<int> sections;
    for (int index = 0; index < lines.count(); ++index) {
        if (fuzz::reference::starts_section(lines.line(index)))
            sections.push_back(index);
    }
    std::vector<int> found_sections;
    for (qsizetype start : finder.starting_with("["))
        found_sections.push_back(lines.line_at(start));
    FUZZ_CHECK(found_sections == sections);
    for (size_t i = 0; i < sections.size(); ++i)
        FUZZ_CHECK(
            finder.section_end(lines.line_offset(sections[i])) ==
            (i + 1 < sections.size() ? lines.line_offset(sections[i + 1]) : lines.view().size()));
    const std::vector<qsizetype> firsts = finder.first(keys);
    const std::vector<qsizetype> in_ranges =
        finder.first(keys, offset_of(lines, from), offset_of(lines, to));
    for (size_t k = 0; k < keys.size(); ++k) {
        int first = -1;
        int in_range = -1;
        for (int index = 0; index < lines.count(); ++index) {
            if (!fuzz::reference::is_key_line(lines.line(index), keys[k]))
                continue;
            if (first < 0)
                first = index;
            if (in_range < 0 && index >= from && index < to)
                in_range = index;
        }
        FUZZ_CHECK((firsts[k] < 0 ? -1 : lines.line_at(firsts[k])) == first);
        FUZZ_CHECK((in_ranges[k] < 0 ? -1 : lines.line_at(in_ranges[k])) == in_range);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    const QByteArray fuzzed_key = key_from(provider.ConsumeRandomLengthString(24));
    // What a Save writes is a number in its written form; anything else stands in as "0.5".
    const std::string typed = provider.ConsumeRandomLengthString(16);
    const std::optional<QString> number =
        normalized_number(QString::fromLatin1(typed.data(), static_cast<qsizetype>(typed.size())));
    const QByteArray new_value = number ? number->toLatin1() : QByteArray("0.5");
    const int from = provider.ConsumeIntegralInRange<int>(-1, 64);
    const int to = provider.ConsumeIntegralInRange<int>(-1, 64);
    const QByteArray file = fuzz::bytes_of(provider.ConsumeRemainingBytesAsString());

    std::vector<QByteArray> keys;
    for (FieldId field : all_fields) {
        if (field.is_immunity() && field.difficulty() > 0)
            continue;
        keys.push_back(field_key(field).toLatin1());
    }
    keys.push_back(carry_limit_system_key);
    if (!fuzzed_key.isEmpty())
        keys.push_back(fuzzed_key);

    Result<LineArray> read = LineArray::from_bytes(file, QStringLiteral("fuzz"));
    if (!read.ok())
        return 0;
    const LineArray& lines = read.value();
    for (int index = 0; index < lines.count(); ++index) {
        const QByteArrayView line = lines.line(index);
        FUZZ_CHECK(starts_section(line) == fuzz::reference::starts_section(line));
        for (const QByteArray& key : keys) {
            FUZZ_CHECK(is_key_line(line, key) == fuzz::reference::is_key_line(line, key));
            FUZZ_CHECK(starts_with_after_blanks(line, key) ==
                       fuzz::reference::starts_with(line, key));
        }
        check_value_span(line, keys, new_value);
    }
    check_scan(lines, keys, from, to);
    return 0;
}
