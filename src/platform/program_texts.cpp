/*
 * Keeps the program's texts in one shared vector, with one entry per row of program_texts, each
 * starting as that row's German text. Loading a language maps a file key to a row with
 * program_text_row, shapes the text with language_file_text and stores it with set_program_text.
 * reset_program_texts restores the built-in texts.
 */
#include "platform/program_texts.h"

#include <QHash>

#include <vector>

namespace ferrowin {

namespace {

std::vector<QString>& current_texts()
{
    // Built on the first call, so every function shares one vector whose rows line up with
    // program_texts.
    static std::vector<QString> texts = [] {
        std::vector<QString> built_in;
        built_in.reserve(std::size(program_texts));
        for (const ProgramText& text : program_texts)
            built_in.push_back(QString::fromUtf8(text.german));
        return built_in;
    }();
    return texts;
}

} // namespace

const QString& text_of(TextKey key)
{
    // TextKey only holds indexes found in the table while compiling, so no bounds check is needed.
    return current_texts()[key.index()];
}

const QString& text_of_row(std::size_t row)
{
    // at() throws std::out_of_range for a row past the table.
    return current_texts().at(row);
}

QString built_in_text_of(TextKey key)
{
    return QString::fromUtf8(program_texts[key.index()].german);
}

std::optional<std::size_t> program_text_row(const QString& key)
{
    static const QHash<QString, std::size_t> rows = [] {
        QHash<QString, std::size_t> by_key;
        for (std::size_t i = 0; i < std::size(program_texts); ++i)
            by_key.insert(QString::fromLatin1(program_texts[i].key), i);
        return by_key;
    }();
    const auto found = rows.constFind(key);
    if (found == rows.cend())
        return std::nullopt;
    return found.value();
}

QString language_file_text(std::size_t row, QString text, bool* cut)
{
    // A row outside the table is treated as plain text and gets the max_help_text limit.
    const TextForm form = row < std::size(program_texts) ? program_texts[row].form : TextForm::text;
    const qsizetype longest = form == TextForm::text ? max_help_text : max_language_text;
    const bool too_long = text.size() > longest;
    if (too_long)
        text.truncate(longest);
    if (cut)
        *cut = too_long;
    // The colon is added after cutting, so a caption_colon text can end up two characters longer
    // than max_language_text.
    if (form == TextForm::caption_colon)
        text += QStringLiteral(": ");
    return text;
}

void set_program_text(std::size_t row, const QString& text)
{
    std::vector<QString>& texts = current_texts();
    // A row past the table is ignored.
    if (row < texts.size())
        texts[row] = text;
}

void reset_program_texts()
{
    std::vector<QString>& texts = current_texts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = QString::fromUtf8(program_texts[i].german);
}

} // namespace ferrowin
