#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

namespace ferrowin {

// One text of a language file: the row of the program text table (platform/program_texts.h) it
// sets, and the text as the row keeps it.
struct LanguageText {
    std::size_t row;
    QString text;     // as stored: cut, and with ": " appended where the row's form asks for it
    bool cut = false; // the file's text was longer than its row takes and was cut
};

// The texts of a language file's lines, in file order: every line that is the key of a row, with
// the line after it (the empty text for a key on the last line).
std::vector<LanguageText> language_texts(const QStringList& lines);

// Applies a language: every row back to its built-in text, so that a key the file lacks shows the
// built-in text and not the last language's, then the file's texts in order, so that the last
// text of a key stands. The windows show them once they are retranslated.
void apply_language_texts(const std::vector<LanguageText>& texts);

// The language's own name as its file gives it, under the key "[language_name]" (the last such
// line stands), trimmed; empty where the file has none.
QString language_name_in(const QStringList& lines);

// The language's code as its file gives it under the key "[language_code]" ("de", "en"; the last
// such line stands), trimmed; empty where the file has none.
QString language_code_in(const QStringList& lines);

// The language a first start speaks: of the languages with these codes (one per language file, in
// the menu's order), the one that the user's UI languages ask for. `ui_languages` is the system's
// list, most wanted first, as QLocale::uiLanguages() gives it ("en-US", "en", "de-DE"); a code
// matches a UI language wholly ("pt-BR"), else by its language alone ("pt", then another
// "pt-…"), without regard to case or to "_" for "-". The first UI language that any code matches
// decides; where none matches, the English file ("en"), and the first file without one.
int language_for(const QStringList& codes, const QStringList& ui_languages);

// The language files beside the program.
class LanguageFiles {
public:
    explicit LanguageFiles(QString program_folder);

    // Lists the "*.lng" files of the languages folder (no folders, no hidden files), sorted by
    // name without regard to case, so the order is the same on every system.
    void discover();

    const QStringList& language_files() const { return language_files_; }
    int language_count() const { return static_cast<int>(language_files_.size()); }
    QString languages_dir() const { return QStringLiteral("\\languages\\"); }
    // The folder of the language files, as a system path.
    QString folder() const;

    // The texts of language file `index`, or why not (no_language_file, language_not_applied).
    Result<std::vector<LanguageText>> read_language(int index) const;

    QString path_of(int index) const;

    // The language's own name, the text under [language_name] of file `index`, or the file's
    // name without ".lng" when it has none or cannot be read.
    QString language_name(int index) const;

    // The code under [language_code] of each file, in order; empty for a file without one or that
    // cannot be read.
    QStringList language_codes() const;

private:
    QString program_folder_;
    QStringList language_files_;
};

} // namespace ferrowin
