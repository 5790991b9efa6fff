#include "support/fake_window.h"

namespace ferrowin::test {

QString FakeWindow::field_text(const QString& array_name, int index) const
{
    return fields.value(QStringLiteral("%1_%2").arg(array_name).arg(index));
}

void FakeWindow::set_field_text(const QString& array_name, int index, const QString& text)
{
    fields.insert(QStringLiteral("%1_%2").arg(array_name).arg(index), text);
}

bool FakeWindow::is_checked(const QString& item_name) const
{
    return checked.value(item_name, false);
}

void FakeWindow::set_checked(const QString& item_name, bool value)
{
    checked.insert(item_name, value);
}

void FakeWindow::set_control_text(const QString& window, const QString& control, const QString& text)
{
    texts.insert(window + QLatin1Char('/') + control, text);
}

void FakeWindow::set_language_items(const QStringList& names)
{
    language_items = names;
}

void FakeWindow::set_language_checked(int index, bool value)
{
    language_checks.insert(index, value);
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
