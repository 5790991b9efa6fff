#include "support/fake_window.h"

#include "platform/program_texts.h"

namespace ferrowin::test {

QString FakeWindow::field_text(FieldId field) const
{
    return fields.value(field_object_name(field));
}

void FakeWindow::set_field_text(FieldId field, const QString& text)
{
    fields.insert(field_object_name(field), text);
}

void FakeWindow::set_field_state(FieldId field, const FieldState& state)
{
    states.insert(field_object_name(field), state);
}

QString FakeWindow::label_text(int index) const
{
    return text_of(label_key(index));
}

bool FakeWindow::is_checked(const QString& item_name) const
{
    return checked.value(item_name, false);
}

void FakeWindow::set_checked(const QString& item_name, bool value)
{
    checked.insert(item_name, value);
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

void FakeWindow::set_control_tooltip(const QString& control, const QString& text)
{
    tooltips.insert(control, text);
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
