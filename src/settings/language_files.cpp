/*
 * Turns language files into program texts and chooses a language for a first start. discover()
 * fills the list of file names that every index-based member uses: until it runs, language_count()
 * is 0 and each index is out of range. read_language() reads a file's lines, and language_texts()
 * pairs each key with the line after it; apply_language_texts() then sets those rows.
 * language_codes() gives one code per listed file, in the same order, which is the order
 * language_for() expects its codes in.
 */
#include "settings/language_files.h"

#include "platform/file_io.h"
#include "platform/paths.h"
#include "platform/program_texts.h"
#include "platform/text_lines.h"

#include <QDir>

#include <algorithm>

namespace ferrowin {

std::vector<LanguageText> language_texts(const QStringList& lines)
{
    std::vector<LanguageText> texts;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line that is a key is also read as the text of the key before it: for "[a]", "[b]",
        // "x", row a gets "[b]" and row b gets "x".
        const std::optional<std::size_t> row = program_text_row(lines[i]);
        if (!row)
            continue;
        LanguageText text{*row, {}, false};
        // language_file_text() cuts the text to the row and sets `cut` through the pointer when it
        // does.
        text.text =
            language_file_text(*row, i + 1 < lines.size() ? lines[i + 1] : QString(), &text.cut);
        texts.push_back(std::move(text));
    }
    return texts;
}

void apply_language_texts(const std::vector<LanguageText>& texts)
{
    reset_program_texts();
    for (const LanguageText& text : texts)
        set_program_text(text.row, text.text);
}

QString language_name_in(const QStringList& lines)
{
    QString name;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Each match overwrites the name, so the last one stands. The line is cut to max_help_text
        // before trimming, and the result is cut again to max_language_text below.
        if (lines[i] == QLatin1String("[language_name]"))
            name = lines.value(i + 1).left(max_help_text).trimmed();
    }
    name.truncate(max_language_text);
    return name;
}

QString language_code_in(const QStringList& lines)
{
    QString code;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] == QLatin1String("[language_code]"))
            code = lines.value(i + 1).left(max_language_text).trimmed();
    }
    return code;
}

namespace {

// "en_US" and "EN-us" alike as "en-us".
QString language_tag(QString tag)
{
    return tag.replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
}

QString language_alone(const QString& tag)
{
    // The part before the first '-': "pt-br" gives "pt", and "pt" gives "pt".
    return tag.section(QLatin1Char('-'), 0, 0);
}

} // namespace

int language_for(const QStringList& codes, const QStringList& ui_languages)
{
    QStringList tags;
    for (const QString& code : codes)
        tags << language_tag(code);
    for (const QString& ui_language : ui_languages) {
        const QString wanted = language_tag(ui_language);
        // An empty UI language is skipped; its language part "" would otherwise match a file that
        // has no code.
        if (wanted.isEmpty())
            continue;
        // "pt-br" itself, else "pt", else another "pt-…".
        for (const QString& match : {wanted, language_alone(wanted)}) {
            if (const qsizetype found = tags.indexOf(match); found >= 0)
                return static_cast<int>(found);
        }
        for (qsizetype i = 0; i < tags.size(); ++i) {
            // For codes {"de", "pt-PT"} and UI language "pt-BR", neither "pt-br" nor "pt" is
            // listed, but "pt-pt" has the language part "pt", so this gives 1.
            if (!tags[i].isEmpty() && language_alone(tags[i]) == language_alone(wanted))
                return static_cast<int>(i);
        }
    }
    // The built-in texts are German, but a user whose language has no file reads English sooner.
    for (qsizetype i = 0; i < tags.size(); ++i) {
        // "en", "en-us" and "en-gb" all count; a file without a code never does.
        if (language_alone(tags[i]) == QLatin1String("en"))
            return static_cast<int>(i);
    }
    // Also the result when there are no codes at all.
    return 0;
}

LanguageFiles::LanguageFiles(QString program_folder)
    : program_folder_(std::move(program_folder))
{
}

QString LanguageFiles::folder() const
{
    return native_path(program_folder_ + languages_dir());
}

void LanguageFiles::discover()
{
    const QDir folder(this->folder());
    QStringList names = folder.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    // The stable sort keeps names that differ only in case in the order that QDir gave them.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    // Files beyond max_line_count are left out of the list.
    if (names.size() > max_line_count)
        names.resize(max_line_count);
    language_files_ = names;
}

QString LanguageFiles::path_of(int index) const
{
    if (index < 0 || index >= language_count())
        return {};
    return native_path(program_folder_ + languages_dir() + language_files_[index]);
}

Result<std::vector<LanguageText>> LanguageFiles::read_language(int index) const
{
    if (index < 0 || index >= language_count())
        return Failure{.code = FailureCode::no_language_file, .args = {QString::number(index)}};
    // The failure names the file, not the full path, and keeps the reading error as its cause.
    Result<QStringList> lines = read_text_lines(path_of(index));
    if (!lines)
        return caused_by(
            {.code = FailureCode::language_not_applied, .path = language_files_[index]},
            lines.error());
    return language_texts(lines.value());
}

QString LanguageFiles::language_name(int index) const
{
    // value() gives an empty name for an index out of range, so such an index returns "".
    QString file = language_files_.value(index);
    if (file.endsWith(QLatin1String(".lng"), Qt::CaseInsensitive))
        file.chop(4);
    if (index < 0 || index >= language_count())
        return file;
    // The file is read again on every call; nothing is cached.
    const Result<QStringList> lines = read_text_lines(path_of(index));
    const QString name = lines ? language_name_in(lines.value()) : QString();
    return name.isEmpty() ? file : name;
}

QStringList LanguageFiles::language_codes() const
{
    QStringList codes;
    for (int i = 0; i < language_count(); ++i) {
        // An unreadable file still adds an empty code, so each index keeps matching its file.
        const Result<QStringList> lines = read_text_lines(path_of(i));
        codes << (lines ? language_code_in(lines.value()) : QString());
    }
    return codes;
}

} // namespace ferrowin
