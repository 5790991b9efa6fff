/*
 * Each function shows a modal QMessageBox with the program title, unless the file-level recording
 * flag is set. While it is set, each box is appended to a list, and questions pop their answers
 * from queues filled in advance. Before a box is shown, its text goes through
 * paths_broken_at_separators. Within one box, button captions share a single `taken` string, so
 * that with_access_key gives no two buttons the same key. start_recording clears the list and both
 * queues, and take_recorded hands the list over and empties it.
 */
#include "ui/message_seam.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTextBoundaryFinder>

namespace ferrowin {

namespace {
// This state is shared by every static member; answers and save_answers are taken from the front,
// in the order answer_next added them.
bool is_recording = false;
QList<MessageSeam::Shown> recorded;
QList<bool> answers;
QList<SaveAnswer> save_answers;

QMessageBox::Icon box_icon(MessageIcon icon)
{
    // critical, and any value outside the enum, falls through to Critical.
    switch (icon) {
    case MessageIcon::information:
        return QMessageBox::Information;
    case MessageIcon::warning:
        return QMessageBox::Warning;
    case MessageIcon::critical:
        break;
    }
    return QMessageBox::Critical;
}
} // namespace

QString paths_broken_at_separators(const QString& text)
{
    const QChar word_joiner(0x2060); // no line break on either side
    const QChar break_here(0x200B);  // a zero-width space: a line may break here
    QString shown;
    qsizetype done = 0; // the text up to here is in `shown`
    // The search restarts at done + 1 because `done` sits on the previous closing quote; without
    // the + 1 that quote would open a new pair.
    for (qsizetype open = text.indexOf(QLatin1Char('"')); open >= 0;
         open = text.indexOf(QLatin1Char('"'), done + 1)) {
        const qsizetype close = text.indexOf(QLatin1Char('"'), open + 1);
        // An unpaired quote ends the scan, and the rest is copied unchanged below.
        if (close < 0)
            break;
        const QString quoted = text.mid(open + 1, close - open - 1);
        shown += text.mid(done, open + 1 - done);
        // The closing quote is left uncopied here; it starts the next copied stretch.
        done = close;
        if (!quoted.contains(QLatin1Char('/')) && !quoted.contains(QLatin1Char('\\'))) {
            shown += quoted;
            continue;
        }
        // Where the text would break inside the path, it may only after a separator.
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, quoted);
        QList<qsizetype> opportunities;
        // Boundaries at 0 and at the end are excluded, so only breaks inside the path are kept.
        for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < quoted.size();
             at = breaks.toNextBoundary())
            opportunities << at;
        for (qsizetype i = 0; i < quoted.size(); ++i) {
            shown += quoted[i];
            if (i + 1 == quoted.size())
                break;
            const bool after_separator =
                quoted[i] == QLatin1Char('/') || quoted[i] == QLatin1Char('\\');
            // For quoted `a b/c`, the opportunities are 2 and 4, so a word joiner follows the
            // blank and a zero-width space follows the slash; the line can then break only after
            // the slash.
            if (after_separator)
                shown += break_here;
            else if (opportunities.contains(i + 1))
                shown += word_joiner;
        }
    }
    shown += text.mid(done);
    return shown;
}

void MessageSeam::show(QWidget* parent, const QString& text, MessageIcon icon)
{
    if (is_recording) {
        recorded.append({program_title, text, icon, {}});
        return;
    }
    QMessageBox box(box_icon(icon), program_title, paths_broken_at_separators(text),
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("message_box"));
    box.exec();
}

QString with_access_key(const QString& caption, QString& taken)
{
    // "&&" is a plain "&"; any other "&" marks the key already.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&')) {
            taken += caption[i + 1].toLower();
            return caption;
        }
        ++i;
    }
    // For "Save" then "Skip", the first caption gets "&Save" and `taken` becomes "s", so the
    // second gets "S&kip". Case is ignored through toLower.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c.isLetterOrNumber() && !taken.contains(c.toLower())) {
            taken += c.toLower();
            return caption.left(i) + QLatin1Char('&') + caption.mid(i);
        }
    }
    // When every letter is already taken, the caption gets no key.
    return caption;
}

bool MessageSeam::ask(QWidget* parent, const QString& text, const QString& accept,
                      const QString& reject)
{
    QString taken;
    const QString accept_caption = with_access_key(accept, taken);
    const QString reject_caption = with_access_key(reject, taken);
    if (is_recording) {
        recorded.append(
            {program_title, text, MessageIcon::warning, {accept_caption, reject_caption}});
        // With the queue empty, the answer is false, the same as choosing `reject`.
        return !answers.isEmpty() && answers.takeFirst();
    }
    QMessageBox box(QMessageBox::Question, program_title, paths_broken_at_separators(text),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("question_box"));
    QPushButton* yes = box.addButton(accept_caption, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(reject_caption, QMessageBox::RejectRole);
    // Enter and Escape both pick `reject`, so the accepting choice needs a deliberate click.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

SaveAnswer MessageSeam::ask_save(QWidget* parent, const QString& text,
                                 const std::array<QString, 3>& captions)
{
    QString taken;
    QStringList shown;
    for (const QString& caption : captions)
        shown << with_access_key(caption, taken);
    if (is_recording) {
        recorded.append({program_title, text, MessageIcon::warning, shown});
        return save_answers.isEmpty() ? SaveAnswer::cancel : save_answers.takeFirst();
    }
    QMessageBox box(QMessageBox::Question, program_title, paths_broken_at_separators(text),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("save_question_box"));
    QPushButton* save = box.addButton(shown[0], QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(shown[1], QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(shown[2], QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveAnswer::save;
    // Anything other than save or discard, including Escape, counts as cancel.
    return box.clickedButton() == discard ? SaveAnswer::discard : SaveAnswer::cancel;
}

void MessageSeam::answer_next(bool accept)
{
    answers.append(accept);
}

void MessageSeam::answer_next(SaveAnswer answer)
{
    save_answers.append(answer);
}

void MessageSeam::start_recording()
{
    is_recording = true;
    recorded.clear();
    answers.clear();
    save_answers.clear();
}

void MessageSeam::stop_recording()
{
    is_recording = false;
}

QList<MessageSeam::Shown> MessageSeam::take_recorded()
{
    // The list is copied before it is cleared, so the caller keeps every box recorded since the
    // last take.
    QList<Shown> taken = recorded;
    recorded.clear();
    return taken;
}

bool MessageSeam::recording()
{
    return is_recording;
}

} // namespace ferrowin
