#include "cli/console_window.h"

#include "platform/program_texts.h"

namespace ferrowin {

namespace {

// One line for a message: a script reads the reason on one line.
QString one_line(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.trimmed();
}

} // namespace

QString ConsoleWindow::label_text(FieldId field) const
{
    return text_of(label_key(field));
}

void ConsoleWindow::show_message(const QString& text, MessageIcon icon)
{
    if (icon != MessageIcon::information)
        failed_ = true;
    messages_ << one_line(text) << Qt::endl;
}

bool ConsoleWindow::ask(const QString& text, const QString&, const QString&)
{
    asked_ = true;
    messages_ << one_line(text) << Qt::endl << text_of("[cli_would_ask]") << Qt::endl;
    return false;
}

// Where the window would ask, the command line answers Cancel: nothing is written.
SaveAnswer ConsoleWindow::ask_save(const QString& text, const std::array<QString, 3>& captions)
{
    ask(text, captions[0], captions[2]);
    return SaveAnswer::cancel;
}

} // namespace ferrowin
