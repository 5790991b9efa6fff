// The key lookup: the value text of any line, and the character values read from and written to
// line arrays made of any bytes, checked against the rule applied line by line.

#include "fuzz_support.h"
#include "values/field_encoding.h"
#include "values/character_values.h"
#include "values/key_lookup.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

using namespace ferrowin;

namespace {

using Lines = std::vector<QByteArray>;

Lines lines_of(const LineArray& array)
{
    Lines lines;
    for (int index = 0; index <= array.count(); ++index)
        lines.push_back(array.line(index).toByteArray());
    return lines;
}

int first_holding(const Lines& lines, const QByteArray& key)
{
    const QByteArray key_lower = ascii_lower(key);
    for (size_t index = 0; index < lines.size(); ++index) {
        if (!key_lower.isEmpty() && ascii_lower(lines[index]).contains(key_lower))
            return static_cast<int>(index);
    }
    return -1;
}

void check_value_text(QByteArrayView line)
{
    const QString value = key_value_text(line);
    const qsizetype semicolon = line.indexOf(';');
    FUZZ_CHECK(value.size() <= (semicolon < 0 ? line.size() : semicolon));
    for (QChar c : value)
        FUZZ_CHECK(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-'));
}

LineArray array_of(const std::string& bytes)
{
    Result<LineArray> read =
        LineArray::from_bytes(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())),
                              QStringLiteral("fuzz"));
    return read.ok() ? std::move(read).value() : LineArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    check_value_text(fuzz::bytes_of(data, size));

    FuzzedDataProvider provider(data, size);
    fuzz::FieldMap edited;
    for (int field = first_textbox_field; field <= last_textbox_field; ++field) {
        const std::string text = provider.ConsumeRandomLengthString(12);
        // Field texts are typed, so any character may be there, also ones the code page lacks.
        edited.set_field_text(QLatin1String(textbox_array), field,
                              QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    const std::string system_bytes = provider.ConsumeRandomLengthString(512);
    const std::string actor_bytes = provider.ConsumeRemainingBytesAsString();

    GameLines lines;
    lines.set(QLatin1String(actor_file.selector), array_of(actor_bytes));
    lines.set(QLatin1String(system_file.selector), array_of(system_bytes));
    const LineArray& actor = *lines.array(QLatin1String(actor_file.selector));
    const LineArray& system = *lines.array(QLatin1String(system_file.selector));

    // Reading: a field takes the value of the first line that holds its key, or stays as it was.
    fuzz::FieldMap shown;
    shown.missing = QStringLiteral("untouched");
    for (const char* group : character_groups)
        load_character_values(QLatin1String(group), lines, shown);
    const Lines actor_before = lines_of(actor);
    for (const CharacterRow& row : character_rows) {
        if (!row.loaded)
            continue;
        const int at = first_holding(actor_before, QByteArray(row.key));
        const QString text = shown.field_text(QLatin1String(textbox_array), row.field);
        FUZZ_CHECK(text == (at < 0 ? shown.missing : key_value_text(actor_before[static_cast<size_t>(at)])));
    }

    // Writing: each row replaces the first line that holds its key; a text that cannot be a line
    // of the file (a character the code page lacks, a line break) stops its group there.
    Lines expected_actor = actor_before;
    Lines expected_system = lines_of(system);
    for (const char* group : character_groups) {
        bool refused = false;
        for (const CharacterRow& row : character_rows) {
            if (QLatin1String(row.group) != QLatin1String(group) || refused)
                continue;
            Lines& target = row.file == &system_file ? expected_system : expected_actor;
            const QByteArray key(row.key);
            const int at = first_holding(target, key);
            if (at < 0)
                continue;
            const Result<QByteArray> value =
                field_line_bytes(edited.field_text(QLatin1String(textbox_array), row.field));
            if (!value) {
                refused = true;
                continue;
            }
            // The empty element after the last line is never written.
            if (at < static_cast<int>(target.size()) - 1)
                target[static_cast<size_t>(at)] = key + " = " + value.value();
        }
        const Outcome saved = save_character_values(QLatin1String(group), lines, edited);
        FUZZ_CHECK(saved.ok() != refused);
        FUZZ_CHECK(lines_of(actor) == expected_actor);
        FUZZ_CHECK(lines_of(system) == expected_system);
    }
    FUZZ_CHECK(actor.count() == static_cast<int>(actor_before.size()) - 1);
    // Written and read again, the files still have as many lines: a value never adds a line.
    for (const LineArray* array : {&actor, &system}) {
        Result<LineArray> reread = LineArray::from_bytes(array->to_bytes(), QStringLiteral("fuzz"));
        FUZZ_CHECK(reread.ok() && reread->count() == array->count());
    }
    return 0;
}
