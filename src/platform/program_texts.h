#pragma once

#include <QString>

#include <cstddef>
#include <iterator>
#include <string_view>

namespace ferrowin {

// A text of the program beyond the window captions: menu entries, messages, questions, status
// texts, tooltips and the dialogs' words. A language file sets it under its key; the built-in
// text is German, the program's first language, and stands wherever a language file has no text
// for the key. Texts that name a file, a field or a reason hold %1, %2 … for them.
struct ProgramText {
    const char* key;
    const char* german; // UTF-8
};

} // namespace ferrowin

#include "platform/program_text_table.h"

namespace ferrowin {

// A key of `program_texts`, checked when compiling: a key that is not in the table does not
// build.
class TextKey {
public:
    consteval TextKey(const char* key)
        : index_(find(key))
    {
    }
    std::size_t index() const { return index_; }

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

// Sets the text of table entry `index`, as a language file has it.
void set_program_text(std::size_t index, const QString& text);

// Every text back to the built-in one, before a language is applied.
void reset_program_texts();

} // namespace ferrowin
