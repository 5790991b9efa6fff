#include "support/fake_window.h"

namespace ferrowin::test {

namespace {

// What set_label_text() keys a label's text by in `texts`.
QString label_key(int number)
{
    return QStringLiteral("main/Label1_%1").arg(number);
}

} // namespace

QString name_of(FieldId field)
{
    return field.is_immunity() ? QStringLiteral("%1_%2")
                                     .arg(QLatin1String(field.difficulty_entry().name))
                                     .arg(field.row())
                               : QStringLiteral("textbox_%1").arg(field.number());
}

void FakeWindow::set_field_text(FieldId field, const QString& text)
{
    fields.insert(name_of(field), text);
}

void FakeWindow::set_field_state(FieldId field, const FieldState& state)
{
    states.insert(name_of(field), state);
}

QString FakeWindow::label_text(FieldId field) const
{
    const QString set = texts.value(label_key(field.number()));
    return set.isEmpty() ? default_label(field) : set;
}

void FakeWindow::set_control_text(const QString& window, const QString& control,
                                  const QString& text)
{
    texts.insert(window + QLatin1Char('/') + control, text);
}

void FakeWindow::set_label_text(int index, const QString& text)
{
    texts.insert(label_key(index), text);
}

void FakeWindow::set_language_items(const QStringList& names)
{
    language_items = names;
}

void FakeWindow::set_language_checked(int index, bool value)
{
    language_checks.insert(index, value);
}

bool FakeWindow::ask(const QString& text, const QString&, const QString&)
{
    questions.append(text);
    return !answers.isEmpty() && answers.takeFirst();
}

void FakeWindow::set_difficulty_tooltip(int difficulty, const QString& text)
{
    difficulty_tooltips.insert(difficulty, text);
}

void FakeWindow::set_status_text(const QString& text)
{
    status_history.append(text);
}

void FakeWindow::show_message(const QString& text, MessageIcon)
{
    messages.append(text);
}

} // namespace ferrowin::test
