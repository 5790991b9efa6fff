/*
 * Turns the window's values into the bytes of a values file and sorts the values read back from
 * such a file. values_file writes a comment line with the folder name and date. It then writes
 * each difficulty's header and its immunity keys, and then the character keys under the section
 * that character_section picks for each one. The lines are joined with CR LF, and the text is
 * encoded in Windows-1252 where possible. values_read puts each field into one of three groups: a
 * number, no line, or a line that is no number.
 */
#include "values/value_exchange.h"

#include "platform/code_page.h"
#include "platform/number_text.h"

#include <QStringList>

namespace ferrowin {

namespace {

constexpr const char* line_end = "\r\n";

} // namespace

const char* character_section(FieldId field)
{
    // The weight and the movements are the character's own; the rest is its condition.
    switch (field.character_row().group) {
    case CharacterGroup::weight:
    case CharacterGroup::movements_speed:
        return "[actor]";
    default:
        return "[actor_condition]";
    }
}

QString folder_own_name(const QString& game_folder)
{
    QString path = game_folder;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Trailing slashes are removed first so the last section is not empty: "D:\Games\Zone\"
    // becomes "D:/Games/Zone", whose own name is "Zone".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    QString name = path.section(QLatin1Char('/'), -1);
    // A name with a line break would end the comment line early.
    for (QChar& c : name) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return name;
}

QByteArray values_file(const PerField<std::optional<QString>>& values, const QString& folder_name,
                       const QDate& date)
{
    QStringList lines;
    lines << QStringLiteral("; Ferrowin values: %1, %2")
                 .arg(folder_name, date.toString(QStringLiteral("yyyy-MM-dd")));
    auto add = [&](FieldId field) {
        if (values[field])
            lines << QStringLiteral("%1 = %2").arg(field_key(field), *values[field]);
    };
    for (size_t d = 0; d < difficulties.size(); ++d) {
        lines << QString() << QLatin1String(difficulties[d].header);
        for (int row = 0; row < immunity_row_count; ++row)
            add(FieldId::immunity(static_cast<int>(d), row));
    }
    QString section;
    for (const CharacterRow& row : character_rows) {
        const FieldId field = FieldId::character(row.field);
        // A header is written whenever a row's section differs from the previous row's, so the
        // order of character_rows decides how often each header appears.
        if (section != QLatin1String(character_section(field))) {
            section = QLatin1String(character_section(field));
            lines << QString() << section;
        }
        add(field);
    }
    // The final line end makes the file end with CR LF, as each line does.
    const QString text = lines.join(QLatin1String(line_end)) + QLatin1String(line_end);
    if (const std::optional<QByteArray> ansi = encode_ansi(text))
        return *ansi;
    // This is the fallback when encode_ansi gives nothing: UTF-8 after the byte order mark EF BB
    // BF.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool ValuesRead::any() const
{
    // Fields with a line that is no number still count here, so a file with only unreadable values
    // still yields true.
    return lacking.size() < static_cast<size_t>(field_count);
}

ValuesRead values_read(const FileValues& file)
{
    ValuesRead read;
    for (FieldId field : all_fields) {
        const std::optional<ValueLine>& line = file.at(field);
        if (!line)
            read.lacking.push_back(field);
        else if (normalized_number(line->text))
            read.numbers[field] = line->text;
        else
            read.no_number.emplace_back(field, line->text);
    }
    return read;
}

} // namespace ferrowin
