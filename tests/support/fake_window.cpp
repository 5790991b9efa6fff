/*
 * Keeps everything the editor would show or ask in plain containers keyed by the window's control
 * names, so that tests can feed input and read back output without widgets. Questions are answered
 * from queued answers, and status texts pile up in order.
 */
#include "support/fake_window.h"

#include "platform/program_texts.h"

namespace ferrowin::test {

QString name_of(FieldId field)
{
    // Immunity fields take their difficulty's name and row, as in "novice_0"; every other field is
    // "textbox_" followed by its number, as in "textbox_36".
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
    // The label is looked up in the current text table, so it follows whatever language texts are
    // set.
    return text_of(label_key(field));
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
    // The callback runs after the question is recorded and before an answer is taken, so it may
    // act while the question is open. With no answers left, the question is rejected.
    if (while_asking)
        while_asking();
    return !answers.isEmpty() && answers.takeFirst();
}

SaveAnswer FakeWindow::ask_save(const QString& text, const std::array<QString, 3>& captions)
{
    questions.append(text);
    save_buttons = QStringList(captions.begin(), captions.end());
    // With no queued answer, the question counts as cancelled.
    return save_answers.isEmpty() ? SaveAnswer::cancel : save_answers.takeFirst();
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
