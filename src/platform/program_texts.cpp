#include "platform/program_texts.h"

#include <vector>

namespace ferrowin {

namespace {

std::vector<QString>& current_texts()
{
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
    return current_texts()[key.index()];
}

void set_program_text(std::size_t index, const QString& text)
{
    std::vector<QString>& texts = current_texts();
    if (index < texts.size())
        texts[index] = text;
}

void reset_program_texts()
{
    std::vector<QString>& texts = current_texts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = QString::fromUtf8(program_texts[i].german);
}

} // namespace ferrowin
