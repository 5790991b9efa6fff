#include "support/fake_window.h"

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
    const QString set = texts.value(QStringLiteral("main/") + label_object_name(index));
    return set.isEmpty() ? default_label(index) : set;
}

bool FakeWindow::is_checked(const QString& item_name) const
{
    return checked.value(item_name, false);
}

void FakeWindow::set_checked(const QString& item_name, bool value)
{
    checked.insert(item_name, value);
}

void FakeWindow::set_control_text(const QString& window, const QString& control,
                                  const QString& text)
{
    texts.insert(window + QLatin1Char('/') + control, text);
}

void FakeWindow::set_label_text(int index, const QString& text)
{
    texts.insert(QStringLiteral("main/") + label_object_name(index), text);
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
