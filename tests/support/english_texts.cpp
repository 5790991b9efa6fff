// Every test program starts with the program's messages, help texts and dialog texts in English,
// as the shipped English language file has them, so that the tests can read the messages they
// check, the status bar's sentences among them; the captions of the main window's controls, the
// folder dialog and the count of changed values keep their built-in German. A test of the built-in
// texts calls reset_program_texts(); the editor's language step sets a language's own texts as
// always.

#include "platform/file_io.h"
#include "platform/program_texts.h"

#include <QHash>

namespace {

const bool english_texts = [] {
    const ferrowin::Result<QStringList> lines =
        ferrowin::read_text_lines(QStringLiteral(FERROWIN_ENGLISH_LANGUAGE_FILE));
    if (!lines)
        qFatal("%s", qPrintable(describe(lines.error())));
    QHash<QString, std::size_t> index;
    for (std::size_t i = 0; i < std::size(ferrowin::program_texts); ++i)
        index.insert(QString::fromLatin1(ferrowin::program_texts[i].key), i);
    for (qsizetype i = 0; i + 1 < lines->size(); ++i) {
        const auto found = index.constFind(lines->at(i));
        if (found != index.cend() &&
            ferrowin::program_texts[found.value()].form == ferrowin::TextForm::text)
            ferrowin::set_program_text(found.value(), lines->at(i + 1));
    }
    return true;
}();

} // namespace
