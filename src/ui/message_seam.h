#pragma once

#include "core/editor_window.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace ferrowin {

// Every message box of the program goes through here, so that a test can see what the user was
// told instead of waiting on a modal box.
class MessageSeam {
public:
    struct Shown {
        QString title;
        QString text;
        MessageIcon icon;
        QStringList buttons; // a question's buttons as shown, with their access keys
    };

    // A message box with the program's title and one OK button; waits for the user.
    static void show(QWidget* parent, const QString& text, MessageIcon icon);

    // A question with two buttons, `reject` the default; true when the user chose `accept`.
    // Each button gets an access key ("&Overwrite") unless its text has one already.
    static bool ask(QWidget* parent, const QString& text, const QString& accept,
                    const QString& reject);

    // A question with the buttons Save (the default), Discard and Cancel (Escape and the close
    // box), named by `captions` in this order, each with an access key.
    static SaveAnswer ask_save(QWidget* parent, const QString& text,
                               const std::array<QString, 3>& captions);

    // While recording, messages are kept instead of shown, and questions take the answers given
    // in advance (reject or Cancel when none is left); the questions are kept like messages.
    static void answer_next(bool accept);
    static void answer_next(SaveAnswer answer);
    static void start_recording();
    // The boxes are shown again, for a test of the boxes themselves.
    static void stop_recording();
    static QList<Shown> take_recorded();
    static bool recording();
};

// The caption with an access key: its own "&" where it has one, else one put before its first
// letter that is not among `taken`, which then holds it too.
QString with_access_key(const QString& caption, QString& taken);

// The text as a message box shows it: a path in quotes breaks across lines only right after a
// separator, never at a blank or a hyphen in a folder's name (invisible marks say where).
QString paths_broken_at_separators(const QString& text);

inline const QString program_title = QStringLiteral("Ferrowin");

} // namespace ferrowin
