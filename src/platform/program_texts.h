#pragma once

#include "platform/program_text_table.h"

#include <QString>

#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

namespace ferrowin {

// A row of `program_texts`, by its key, checked when compiling: a key that is not in the table
// does not build.
class TextKey {
public:
    consteval TextKey(const char* key)
        : index_(find(key))
    {
    }
    constexpr std::size_t index() const { return index_; }

private:
    static consteval std::size_t find(const char* key)
    {
        for (std::size_t i = 0; i < std::size(program_texts); ++i) {
            if (std::string_view(program_texts[i].key) == key)
                return i;
        }
        throw "no program text has this key";
    }
    std::size_t index_;
};

// The text of `key` in the language last applied.
const QString& text_of(TextKey key);

// The text of row `row` as text_of() gives it, for code that walks the whole table.
const QString& text_of_row(std::size_t row);

// The built-in (German) text of `key`, whatever language is applied.
QString built_in_text_of(TextKey key);

// The row of a language file's key line ("[menu_file]"), if the table has one.
std::optional<std::size_t> program_text_row(const QString& key);

// A language file's text for row `row`, as the row keeps it: cut to the longest text of the
// row's form (`cut` tells whether it was), and followed by ": " where the form asks for it.
QString language_file_text(std::size_t row, QString text, bool* cut = nullptr);

// Sets the text of row `row`, as language_file_text() made it.
void set_program_text(std::size_t row, const QString& text);

// Every text back to the built-in one, before a language is applied.
void reset_program_texts();

} // namespace ferrowin
