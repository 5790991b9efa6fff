/*
 * Keeps, for each difficulty, where its immunity section stands among actor.ltx's lines and the
 * nine texts read there, and moves texts between the file and the window's fields.
 * read_immunity_section must run for a difficulty before save_immunities, which writes only into a
 * section found then. load_immunities fills the fields from a table of texts. Difficulties are
 * named by their name strings, and each method ignores or refuses a name that none of them has.
 */
#include "values/immunity_tables.h"

#include "platform/code_page.h"
#include "values/field_encoding.h"

namespace ferrowin {

// The key is the line start up to its first space; with no space, indexOf gives -1 and left(-1)
// returns the whole start.
QString immunity_key(int row)
{
    QString start = QString::fromLatin1(immunity_rows[static_cast<size_t>(row)].line_start);
    return start.left(start.indexOf(QLatin1Char(' ')));
}

// Callers treat -1 as an unknown difficulty and return early or fail.
int difficulty_index(const QString& name)
{
    for (size_t i = 0; i < difficulties.size(); ++i) {
        if (name == QLatin1String(difficulties[i].name))
            return static_cast<int>(i);
    }
    return -1;
}

// Keeps only digits and dots, so a read line "burn_immunity = 0.85" shows as "0.85".
QString immunity_display_text(const QString& line)
{
    QString shown;
    for (QChar c : line) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.'))
            shown += c;
    }
    return shown;
}

void ImmunityTables::read_immunity_section(const LineArray& actor_lines, const QString& section_header,
                                           const QString& difficulty)
{
    const int d = difficulty_index(difficulty);
    if (d < 0)
        return;
    Section& section = sections_[static_cast<size_t>(d)];
    const std::optional<QByteArray> header = encode_ansi(section_header);
    // Reset first, so a failed lookup leaves the difficulty marked as not found instead of keeping
    // an older place.
    section.found = false;
    // The four headers are looked for in one pass over the file, the first time any is wanted.
    std::vector<QByteArray> headers;
    for (const Difficulty& each : difficulties)
        headers.emplace_back(each.header);
    actor_lines.prepare_line_lookups(headers);
    // A header the code page cannot hold can equal no line, so the section stays not found.
    if (!header)
        return;
    // The first header with nine real lines after it; the empty element after the last line
    // does not count, since it is never written.
    for (int at = actor_lines.find_line_equal(*header); at >= 0;
         at = actor_lines.find_line_equal(*header, at + 1)) {
        // A header too near the end for nine lines after it is passed over, and the next equal
        // header is tried.
        if (at + immunity_row_count > actor_lines.count() - 1)
            continue;
        section.line = at;
        section.found = true;
        // The rows are taken by position, the nine lines right under the header, not by their
        // keys.
        for (int row = 0; row < immunity_row_count; ++row)
            section.values[static_cast<size_t>(row)] = decode_ansi(actor_lines.line(at + 1 + row));
        return;
    }
}

void ImmunityTables::load_immunities(const ImmunityValues& table, const QString& difficulty,
                                     ValueFields& fields) const
{
    if (difficulty_index(difficulty) < 0)
        return;
    for (int row = 0; row < immunity_row_count; ++row)
        fields.set_field_text(difficulty, row, immunity_display_text(table[static_cast<size_t>(row)]));
}

Outcome ImmunityTables::save_immunities(const QString& difficulty, const ValueFields& fields,
                                        LineArray& actor_lines)
{
    const int d = difficulty_index(difficulty);
    if (d < 0)
        return Failure{QStringLiteral("There is no difficulty \"%1\".").arg(difficulty)};
    Section& section = sections_[static_cast<size_t>(d)];
    const QString caption = QLatin1String(difficulties[static_cast<size_t>(d)].caption);
    // The length is checked again because the lines may have changed since the section was read.
    if (!section.found || section.line + immunity_row_count > actor_lines.count() - 1)
        return Failure{QStringLiteral("The immunities of %1 were not written: actor.ltx has no "
                                      "section \"%2\" with nine lines after it.")
                           .arg(caption, QLatin1String(difficulties[static_cast<size_t>(d)].header))};

    ImmunityValues texts;
    std::array<QByteArray, immunity_row_count> lines;
    // Every row is encoded before any line is set, so one refused field leaves all nine lines of
    // the section unchanged.
    for (int row = 0; row < immunity_row_count; ++row) {
        const size_t r = static_cast<size_t>(row);
        texts[r] = fields.field_text(difficulty, row);
        const Result<QByteArray> value = field_line_bytes(texts[r]);
        if (!value)
            return Failure{QStringLiteral("The immunities of %1 were not written: the field %2 "
                                          "(%3) holds \"%4\", %5.")
                               .arg(caption, QString::number(row + 1), immunity_key(row), texts[r],
                                    value.error())};
        // Each line is rebuilt as the row's fixed line start followed by the encoded text;
        // whatever followed it in the old line is replaced.
        lines[r] = QByteArray(immunity_rows[r].line_start) + value.value();
    }
    // The kept texts follow what was just written, so values() reports the file's new content.
    section.values = texts;
    for (int row = 0; row < immunity_row_count; ++row)
        actor_lines.set_line(section.line + 1 + row, std::move(lines[static_cast<size_t>(row)]));
    return {};
}

bool ImmunityTables::section_found(const QString& difficulty) const
{
    const int d = difficulty_index(difficulty);
    return d >= 0 && sections_[static_cast<size_t>(d)].found;
}

int ImmunityTables::section_line(const QString& difficulty) const
{
    const int d = difficulty_index(difficulty);
    // An unknown difficulty also gives 0, which is a valid line index; section_found tells the two
    // apart.
    return d >= 0 ? sections_[static_cast<size_t>(d)].line : 0;
}

const ImmunityValues& ImmunityTables::values(const QString& difficulty) const
{
    // A shared empty table for an unknown name, so a reference can always be returned.
    static const ImmunityValues none{};
    const int d = difficulty_index(difficulty);
    return d >= 0 ? sections_[static_cast<size_t>(d)].values : none;
}

} // namespace ferrowin
