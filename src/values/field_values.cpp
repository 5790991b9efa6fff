#include "values/field_values.h"

#include "platform/code_page.h"
#include "values/key_lookup.h"

#include <vector>

namespace ferrowin {

namespace {

QByteArray lower_bytes(const char* text)
{
    return QByteArray(text).toLower();
}

std::optional<ValueLine> value_line(const LineArray& lines, int line)
{
    if (line < 0)
        return std::nullopt;
    const QByteArrayView text = lines.line(line);
    const ValueSpan span = value_span(text);
    const QByteArrayView value = text.sliced(span.start, span.length);
    return ValueLine{line, lines.line_offset(line) + span.start, span.length,
                     lines.is_utf8() ? QString::fromUtf8(value) : decode_ansi(value)};
}

QString trimmed_line(const LineArray& lines, int line)
{
    return (lines.is_utf8() ? QString::fromUtf8(lines.line(line)) : decode_ansi(lines.line(line))).trimmed();
}

// The first line that starts with the header of each difficulty, and the stand-in for a single
// missing one: the one section whose header starts like an immunity section's but names none of
// the four difficulties.
std::array<SectionPlace, difficulties.size()> find_sections(const LineArray& actor, const LineScan& scan)
{
    std::array<SectionPlace, difficulties.size()> places{};
    std::vector<int> others;
    const QByteArray prefix = lower_bytes(immunity_header_prefix);
    std::array<QByteArray, difficulties.size()> headers;
    for (size_t d = 0; d < difficulties.size(); ++d)
        headers[d] = lower_bytes(difficulties[d].header);
    for (int line : scan.section_lines()) {
        const QByteArrayView text = actor.line(line);
        if (!starts_with_after_blanks(text, prefix))
            continue;
        bool known = false;
        for (size_t d = 0; d < difficulties.size(); ++d) {
            if (!starts_with_after_blanks(text, headers[d]))
                continue;
            known = true;
            if (!places[d].found())
                places[d] = {line, trimmed_line(actor, line), false};
        }
        if (!known)
            others.push_back(line);
    }
    int missing = 0;
    for (const SectionPlace& place : places)
        missing += place.found() ? 0 : 1;
    if (missing == 1 && others.size() == 1) {
        for (SectionPlace& place : places) {
            if (!place.found())
                place = {others.front(), trimmed_line(actor, others.front()), true};
        }
    }
    return places;
}

} // namespace

FileValues read_file_values(const LineArray& actor, const LineArray* system)
{
    // The nine immunity keys, then the character keys.
    std::vector<QByteArray> keys;
    for (const ImmunityRow& row : immunity_rows)
        keys.push_back(lower_bytes(row.key));
    for (const CharacterRow& row : character_rows)
        keys.push_back(lower_bytes(row.key));
    const LineScan scan(actor, keys);

    FileValues found;
    found.sections = find_sections(actor, scan);
    for (int slot = 0; slot < field_count; ++slot) {
        int line = -1;
        if (is_immunity(slot)) {
            const SectionPlace& section = found.sections[static_cast<size_t>(difficulty_of(slot))];
            if (section.found())
                line = scan.key_line(static_cast<size_t>(row_of(slot)), section.header_line + 1,
                                     scan.section_end(section.header_line));
        } else {
            line = scan.key_line(immunity_rows.size() + static_cast<size_t>(slot - first_textbox_field));
        }
        found.values[static_cast<size_t>(slot)] = value_line(actor, line);
    }
    if (system) {
        const LineScan system_scan(*system, {lower_bytes(carry_limit_system_key)});
        found.max_weight = value_line(*system, system_scan.key_line(0));
    }
    return found;
}

QString missing_reason(const FileValues& values, int slot)
{
    if (values.at(slot))
        return {};
    if (is_immunity(slot)) {
        const size_t d = static_cast<size_t>(difficulty_of(slot));
        if (!values.sections[d].found())
            return QStringLiteral("actor.ltx has no section %1.").arg(QLatin1String(difficulties[d].header));
        return QStringLiteral("The section %1 of actor.ltx has no line %2.")
            .arg(values.sections[d].header, field_key(slot));
    }
    return QStringLiteral("actor.ltx has no line %1.").arg(field_key(slot));
}

} // namespace ferrowin
