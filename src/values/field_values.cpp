/*
 * Reads where each of the window's values stands in actor.ltx and system.ltx, and says why a value
 * has none. read_file_values first locates the immunity sections with find_sections. It then looks
 * for the nine immunity keys only between each section's header and the next section, for the
 * character keys anywhere in actor.ltx, and for max_weight in system.ltx. Every hit becomes a
 * ValueLine through value_line, with its offset into the file's bytes. missing_reason reads the
 * result afterwards to build a tooltip text.
 */
#include "values/field_values.h"

#include "platform/code_page.h"
#include "platform/program_texts.h"
#include "values/key_lookup.h"

#include <algorithm>
#include <vector>

namespace ferrowin {

namespace {

// Keys and headers are lowered because the KeyLines lookups compare against ASCII lower case.
QByteArray lower_bytes(const char* text)
{
    return QByteArray(text).toLower();
}

// A UTF-8 file is decoded as UTF-8, any other through the code page.
QString decoded(const LineArray& lines, QByteArrayView bytes)
{
    return lines.is_utf8() ? QString::fromUtf8(bytes) : decode_ansi(bytes);
}

// The value of the key line that starts at `start`.
std::optional<ValueLine> value_line(const LineArray& lines, const KeyLines& finder, qsizetype start)
{
    // KeyLines::first gives -1 for a key with no line, so a missing key yields no value here.
    if (start < 0)
        return std::nullopt;
    const QByteArrayView text = finder.line_from(start);
    const ValueSpan span = value_span(text);
    // The offset is absolute: a line starting at byte 120 that reads "burn_immunity = 0.5" has its
    // value at 120 + 16 = 136, length 3.
    return ValueLine{start + span.start, span.length,
                     decoded(lines, text.sliced(span.start, span.length))};
}

struct Header {
    qsizetype start;
    QString text; // without the blanks around it
    // Set only on a header taken over for a difficulty that has none of its own.
    bool stand_in = false;
};

// The first header of each difficulty, and the stand-in for a single missing one: the one
// section whose header starts like an immunity section's but names none of the four difficulties.
std::array<std::optional<Header>, difficulties.size()> find_sections(const LineArray& actor,
                                                                     const KeyLines& finder)
{
    std::array<std::optional<Header>, difficulties.size()> found{};
    std::vector<Header> others;
    std::array<QByteArray, difficulties.size()> headers;
    for (size_t d = 0; d < difficulties.size(); ++d)
        headers[d] = lower_bytes(difficulties[d].header);
    for (qsizetype start : finder.starting_with(lower_bytes(immunity_header_prefix))) {
        const QByteArrayView line = finder.line_from(start);
        const Header header{start, decoded(actor, line).trimmed()};
        bool known = false;
        for (size_t d = 0; d < difficulties.size(); ++d) {
            if (!starts_with_after_blanks(line, headers[d]))
                continue;
            known = true;
            if (!found[d])
                found[d] = header;
        }
        if (!known)
            others.push_back(header);
    }
    const auto missing =
        std::count_if(found.begin(), found.end(), [](const auto& h) { return !h; });
    if (missing == 1 && others.size() == 1) {
        for (auto& header : found) {
            if (!header) {
                header = others.front();
                header->stand_in = true;
            }
        }
    }
    return found;
}

} // namespace

FileValues read_file_values(const LineArray& actor, const LineArray* system)
{
    const KeyLines finder(actor);
    FileValues found;

    const auto sections = find_sections(actor, finder);
    std::vector<QByteArray> immunity_keys;
    for (const ImmunityRow& row : immunity_rows)
        immunity_keys.push_back(lower_bytes(row.key));
    for (size_t d = 0; d < difficulties.size(); ++d) {
        if (!sections[d])
            continue;
        SectionPlace& place = found.sections[d];
        place.header = sections[d]->text;
        place.stand_in = sections[d]->stand_in;
        place.header_offset = sections[d]->start;
        // The body starts at the header's line ending, so the header is never taken for a key
        // line; the search stops at the next section start, so a following section's keys are not
        // taken.
        const qsizetype body = sections[d]->start + finder.line_from(sections[d]->start).size();
        const std::vector<qsizetype> starts =
            finder.first(immunity_keys, body, finder.section_end(sections[d]->start));
        // first returns one start per key, in the order of immunity_rows, so row indexes the
        // vector directly.
        for (int row = 0; row < immunity_row_count; ++row)
            found.values[FieldId::immunity(static_cast<int>(d), row)] =
                value_line(actor, finder, starts[static_cast<size_t>(row)]);
    }

    std::vector<QByteArray> character_keys;
    for (const CharacterRow& row : character_rows)
        character_keys.push_back(lower_bytes(row.key));
    // Character keys are searched in the whole file, so a key's first line wins wherever it
    // stands.
    const std::vector<qsizetype> starts = finder.first(character_keys);
    for (size_t i = 0; i < character_rows.size(); ++i)
        found.values[FieldId::character(character_rows[i].field)] =
            value_line(actor, finder, starts[i]);

    if (system) {
        const KeyLines system_finder(*system);
        // With one key, first returns a vector of one start, -1 when system.ltx lacks max_weight,
        // which value_line turns into no value.
        found.max_weight =
            value_line(*system, system_finder,
                       system_finder.first({lower_bytes(carry_limit_system_key)}).front());
    }
    return found;
}

QString missing_reason(const FileValues& values, FieldId field)
{
    // An empty text means the field has a line.
    if (values.at(field))
        return {};
    if (field.is_immunity()) {
        const size_t d = static_cast<size_t>(field.difficulty());
        if (!values.sections[d].found())
            return text_of("[tip_no_section]").arg(QLatin1String(difficulties[d].header));
        return text_of("[tip_no_line_in_section]").arg(values.sections[d].header, field_key(field));
    }
    return text_of("[tip_no_line]").arg(field_key(field));
}

} // namespace ferrowin
