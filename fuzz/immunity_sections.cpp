// The immunity sections: the four headers looked up in line arrays made of any bytes, their fields
// shown, and typed field texts written back into the nine lines after each header found.

#include "fuzz_support.h"
#include "platform/code_page.h"
#include "values/field_encoding.h"
#include "values/immunity_tables.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

using namespace ferrowin;

namespace {

std::vector<QByteArray> lines_of(const LineArray& array)
{
    std::vector<QByteArray> lines;
    for (int index = 0; index <= array.count(); ++index)
        lines.push_back(array.line(index).toByteArray());
    return lines;
}

// The first line that is the header exactly, with nine real lines after it.
int expected_section(const std::vector<QByteArray>& lines, const QByteArray& header)
{
    const int count = static_cast<int>(lines.size()) - 1;
    for (int at = 0; at + immunity_row_count <= count - 1; ++at) {
        if (lines[static_cast<size_t>(at)] == header)
            return at;
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    fuzz::FieldMap edited;
    for (const Difficulty& difficulty : difficulties) {
        for (int row = 0; row < immunity_row_count; ++row) {
            const std::string text = provider.ConsumeRandomLengthString(10);
            edited.set_field_text(QLatin1String(difficulty.name), row,
                                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        }
    }
    const std::string file = provider.ConsumeRemainingBytesAsString();
    Result<LineArray> read = LineArray::from_bytes(
        QByteArray(file.data(), static_cast<qsizetype>(file.size())), QStringLiteral("fuzz"));
    if (!read.ok())
        return 0;
    LineArray actor = std::move(read).value();
    const std::vector<QByteArray> before = lines_of(actor);

    ImmunityTables tables;
    fuzz::FieldMap shown;
    for (const Difficulty& difficulty : difficulties) {
        const QString name = QLatin1String(difficulty.name);
        tables.read_immunity_section(actor, QLatin1String(difficulty.header), name);
        const int expected = expected_section(before, QByteArray(difficulty.header));
        FUZZ_CHECK(tables.section_found(name) == (expected >= 0));
        if (expected < 0)
            continue;
        FUZZ_CHECK(tables.section_line(name) == expected);
        tables.load_immunities(tables.values(name), name, shown);
        for (int row = 0; row < immunity_row_count; ++row) {
            const QString text = shown.field_text(name, row);
            FUZZ_CHECK(text == immunity_display_text(decode_ansi(before[static_cast<size_t>(expected + 1 + row)])));
            for (QChar c : text)
                FUZZ_CHECK(c.isDigit() || c == QLatin1Char('.'));
        }
    }

    // Writing back: the number of lines never changes, and only the nine lines after a header
    // that was found can change.
    std::vector<bool> may_change(before.size(), false);
    const Difficulty* last_written = nullptr;
    for (const Difficulty& difficulty : difficulties) {
        const QString name = QLatin1String(difficulty.name);
        const Outcome saved = tables.save_immunities(name, edited, actor);
        FUZZ_CHECK(actor.count() == static_cast<int>(before.size()) - 1);
        if (!tables.section_found(name)) {
            FUZZ_CHECK(!saved.ok());
            continue;
        }
        bool encodable = true;
        for (int row = 0; row < immunity_row_count; ++row)
            encodable = encodable && field_line_bytes(edited.field_text(name, row)).ok();
        FUZZ_CHECK(saved.ok() == encodable);
        if (!saved.ok())
            continue;
        last_written = &difficulty;
        for (int row = 1; row <= immunity_row_count; ++row)
            may_change[static_cast<size_t>(tables.section_line(name) + row)] = true;
    }
    const std::vector<QByteArray> after = lines_of(actor);
    FUZZ_CHECK(after.size() == before.size());
    for (size_t index = 0; index < before.size(); ++index) {
        if (!may_change[index])
            FUZZ_CHECK(after[index] == before[index]);
    }
    // The section written last holds exactly what its fields say.
    if (last_written) {
        const QString name = QLatin1String(last_written->name);
        for (int row = 0; row < immunity_row_count; ++row) {
            const QByteArray expected = QByteArray(immunity_rows[static_cast<size_t>(row)].line_start) +
                                        field_line_bytes(edited.field_text(name, row)).value();
            FUZZ_CHECK(after[static_cast<size_t>(tables.section_line(name) + 1 + row)] == expected);
        }
        FUZZ_CHECK(tables.values(name)[0] == edited.field_text(name, 0));
    }
    // Written and read again, the file still has as many lines.
    Result<LineArray> reread = LineArray::from_bytes(actor.to_bytes(), QStringLiteral("fuzz"));
    FUZZ_CHECK(reread.ok() && reread->count() == actor.count());
    return 0;
}
