// Applying a language file: any bytes as its lines, every text set in the program text table.

#include "fuzz_support.h"
#include "platform/program_texts.h"
#include "platform/text_lines.h"
#include "settings/language_files.h"

#include <vector>

using namespace ferrowin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = decode_lines(fuzz::bytes_of(data, size));
    const std::vector<LanguageText> texts = language_texts(lines);
    FUZZ_CHECK(texts.size() <= static_cast<size_t>(lines.size()));
    for (const LanguageText& text : texts) {
        FUZZ_CHECK(text.row < std::size(program_texts));
        const ProgramText& row = program_texts[text.row];
        const qsizetype longest = row.form == TextForm::text ? max_help_text : max_language_text;
        if (row.form == TextForm::caption_colon)
            FUZZ_CHECK(text.text.endsWith(QStringLiteral(": ")) && text.text.size() <= longest + 2);
        else
            FUZZ_CHECK(text.text.size() <= longest);
    }

    // The last text of each key stands; every other row holds its built-in text.
    apply_language_texts(texts);
    std::vector<const QString*> last(std::size(program_texts), nullptr);
    for (const LanguageText& text : texts)
        last[text.row] = &text.text;
    for (std::size_t row = 0; row < std::size(program_texts); ++row) {
        const QString& shown = text_of_row(row);
        FUZZ_CHECK(last[row] ? shown == *last[row]
                             : shown == QString::fromUtf8(program_texts[row].german));
    }
    reset_program_texts();
    return 0;
}
