// The values of the window read from any actor.ltx and system.ltx bytes: each immunity in its
// difficulty's section (or the one stand-in), each character value at the first line of its key,
// every value found where it stands in the bytes; then a new text written into every value, as a
// Save does, and the files read again.
//
// Input: actor.ltx, then system.ltx, each as FuzzedDataProvider's escaped string ("\\" for a
// backslash, "\\" and any other byte to end it), then the texts to write separated by "|".

#include "fuzz_support.h"
#include "platform/code_page.h"
#include "platform/number_text.h"
#include "values/field_values.h"
#include "values/key_lookup.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <vector>

using namespace ferrowin;

namespace {

QByteArray lower(const char* text)
{
    return QByteArray(text).toLower();
}

int first_key_line(const LineArray& lines, const QByteArray& key, int from, int to)
{
    for (int index = std::max(from, 0); index < std::min(to, lines.count()); ++index) {
        if (fuzz::reference::is_key_line(lines.line(index), key))
            return index;
    }
    return -1;
}

int section_end(const LineArray& lines, int header)
{
    int index = header + 1;
    while (index < lines.count() && !fuzz::reference::starts_section(lines.line(index)))
        ++index;
    return index;
}

// The sections by the rules, line by line: the first line that starts with each header, and the
// stand-in for a single missing difficulty.
std::vector<int> expected_sections(const LineArray& actor, bool& stand_in_used)
{
    std::vector<int> found(difficulties.size(), -1);
    std::vector<int> others;
    for (int index = 0; index < actor.count(); ++index) {
        const QByteArrayView line = actor.line(index);
        if (!fuzz::reference::starts_section(line))
            continue;
        bool known = false;
        for (size_t d = 0; d < difficulties.size(); ++d) {
            if (fuzz::reference::starts_with(line, lower(difficulties[d].header))) {
                known = true;
                if (found[d] < 0)
                    found[d] = index;
            }
        }
        if (!known && fuzz::reference::starts_with(line, lower(immunity_header_prefix)))
            others.push_back(index);
    }
    stand_in_used = std::count(found.begin(), found.end(), -1) == 1 && others.size() == 1;
    if (stand_in_used)
        *std::find(found.begin(), found.end(), -1) = others.front();
    return found;
}

// A value read from a line: its text is the bytes at its place, which is the line's value span.
void check_value_place(const LineArray& lines, const ValueLine& value, const QByteArray& key)
{
    const int line_number = lines.line_at(value.offset);
    FUZZ_CHECK(line_number >= 0 && line_number < lines.count());
    const QByteArrayView line = lines.line(line_number);
    FUZZ_CHECK(fuzz::reference::is_key_line(line, key));
    const ValueSpan span = value_span(line);
    FUZZ_CHECK(value.offset == lines.line_offset(line_number) + span.start);
    FUZZ_CHECK(value.length == span.length);
    const QByteArray bytes = lines.bytes().mid(value.offset, value.length);
    FUZZ_CHECK(bytes.size() == value.length);
    // A file that starts with a UTF-8 byte order mark is UTF-8 throughout.
    FUZZ_CHECK((lines.is_utf8() ? QString::fromUtf8(bytes) : decode_ansi(bytes)) == value.text);
    if (!lines.is_utf8()) {
        if (const std::optional<QByteArray> encoded = encode_ansi(value.text))
            FUZZ_CHECK(*encoded == bytes);
    }
}

void check_values(const LineArray& actor, const LineArray& system, const FileValues& values)
{
    bool stand_in_used = false;
    const std::vector<int> sections = expected_sections(actor, stand_in_used);
    for (size_t d = 0; d < difficulties.size(); ++d) {
        const SectionPlace& place = values.sections[d];
        FUZZ_CHECK((place.found() ? actor.line_at(place.header_offset) : -1) == sections[d]);
        FUZZ_CHECK(place.stand_in ==
                   (stand_in_used && place.found() &&
                    !fuzz::reference::starts_with(actor.line(actor.line_at(place.header_offset)),
                                                  lower(difficulties[d].header))));
        if (place.found())
            FUZZ_CHECK(place.header ==
                       (actor.is_utf8()
                            ? QString::fromUtf8(actor.line(actor.line_at(place.header_offset)))
                            : decode_ansi(actor.line(actor.line_at(place.header_offset))))
                           .trimmed());
    }
    for (FieldId field : all_fields) {
        const QByteArray key = field_key(field).toLatin1();
        int expected = -1;
        if (!field.is_immunity()) {
            expected = first_key_line(actor, key, 0, actor.count());
        } else if (const int header = sections[static_cast<size_t>(field.difficulty())];
                   header >= 0) {
            expected = first_key_line(actor, key, header + 1, section_end(actor, header));
        }
        const std::optional<ValueLine>& value = values.at(field);
        FUZZ_CHECK(value.has_value() == (expected >= 0));
        if (value) {
            FUZZ_CHECK(actor.line_at(value->offset) == expected);
            check_value_place(actor, *value, key);
            FUZZ_CHECK(missing_reason(values, field).isEmpty());
        } else {
            FUZZ_CHECK(!missing_reason(values, field).isEmpty());
        }
    }
    const int max_weight = first_key_line(system, carry_limit_system_key, 0, system.count());
    FUZZ_CHECK(values.max_weight.has_value() == (max_weight >= 0));
    if (values.max_weight) {
        FUZZ_CHECK(system.line_at(values.max_weight->offset) == max_weight);
        check_value_place(system, *values.max_weight, carry_limit_system_key);
    }
}

struct Placed {
    qsizetype offset;
    qsizetype length;
};

// The file without the bytes of its values: what a Save must leave as it is.
QByteArray without(QByteArray bytes, std::vector<Placed> values)
{
    std::sort(values.begin(), values.end(),
              [](const Placed& a, const Placed& b) { return a.offset > b.offset; });
    for (const Placed& value : values)
        bytes.remove(value.offset, value.length);
    return bytes;
}

std::vector<Placed> places(const FileValues& values, bool system)
{
    std::vector<Placed> found;
    if (system) {
        if (values.max_weight)
            found.push_back({values.max_weight->offset, values.max_weight->length});
        return found;
    }
    for (const std::optional<ValueLine>& value : values.values) {
        if (value)
            found.push_back({value->offset, value->length});
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    const QByteArray actor_bytes = fuzz::bytes_of(provider.ConsumeRandomLengthString(1 << 16));
    const QByteArray system_bytes = fuzz::bytes_of(provider.ConsumeRandomLengthString(4096));
    const QList<QByteArray> typed =
        fuzz::bytes_of(provider.ConsumeRemainingBytesAsString()).split('|');

    Result<LineArray> actor_read = LineArray::from_bytes(actor_bytes, QStringLiteral("actor.ltx"));
    Result<LineArray> system_read =
        LineArray::from_bytes(system_bytes, QStringLiteral("system.ltx"));
    if (!actor_read.ok() || !system_read.ok())
        return 0;
    const LineArray& actor = actor_read.value();
    const LineArray& system = system_read.value();
    const FileValues values = read_file_values(actor, &system);
    check_values(actor, system, values);
    // Without system.ltx, the same values of actor.ltx.
    const FileValues actor_only = read_file_values(actor);
    FUZZ_CHECK(!actor_only.max_weight);
    for (FieldId field : all_fields) {
        FUZZ_CHECK(actor_only.at(field).has_value() == values.at(field).has_value());
        if (values.at(field))
            FUZZ_CHECK(actor_only.at(field)->offset == values.at(field)->offset);
    }

    // Every value written anew, as a Save writes a number: read again, each value has its new
    // text, the sections are where they were, and every other byte is as it was.
    std::vector<QString> texts(field_count + 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::optional<QString> number = normalized_number(QString::fromLatin1(
            typed.value(static_cast<qsizetype>(i % static_cast<size_t>(typed.size())))));
        texts[i] = number ? *number : QString::number(i) + QStringLiteral(".5");
    }
    std::vector<ByteEdit> actor_edits;
    for (FieldId field : all_fields) {
        if (const std::optional<ValueLine>& value = values.at(field))
            actor_edits.push_back({value->offset, value->length,
                                   texts[static_cast<size_t>(field.number())].toLatin1()});
    }
    std::vector<ByteEdit> system_edits;
    if (values.max_weight)
        system_edits.push_back(
            {values.max_weight->offset, values.max_weight->length, texts.back().toLatin1()});
    Result<LineArray> new_actor =
        LineArray::from_bytes(apply_edits(actor.bytes(), actor_edits), QStringLiteral("actor.ltx"));
    Result<LineArray> new_system = LineArray::from_bytes(apply_edits(system.bytes(), system_edits),
                                                         QStringLiteral("system.ltx"));
    FUZZ_CHECK(new_actor.ok() && new_system.ok());
    FUZZ_CHECK(new_actor->count() == actor.count() && new_system->count() == system.count());
    const FileValues reread = read_file_values(new_actor.value(), &new_system.value());
    check_values(new_actor.value(), new_system.value(), reread);
    for (FieldId field : all_fields) {
        FUZZ_CHECK(reread.at(field).has_value() == values.at(field).has_value());
        if (values.at(field)) {
            FUZZ_CHECK(new_actor->line_at(reread.at(field)->offset) ==
                       actor.line_at(values.at(field)->offset));
            FUZZ_CHECK(reread.at(field)->text == texts[static_cast<size_t>(field.number())]);
        }
    }
    FUZZ_CHECK(reread.max_weight.has_value() == values.max_weight.has_value());
    if (values.max_weight)
        FUZZ_CHECK(reread.max_weight->text == texts.back());
    for (size_t d = 0; d < difficulties.size(); ++d)
        FUZZ_CHECK(
            reread.sections[d].found() == values.sections[d].found() &&
            (!values.sections[d].found() || new_actor->line_at(reread.sections[d].header_offset) ==
                                                actor.line_at(values.sections[d].header_offset)));
    FUZZ_CHECK(without(new_actor->bytes(), places(reread, false)) ==
               without(actor.bytes(), places(values, false)));
    FUZZ_CHECK(without(new_system->bytes(), places(reread, true)) ==
               without(system.bytes(), places(values, true)));
    return 0;
}
