#pragma once

#include <QDialog>

class QLabel;
class QTextEdit;

namespace ferrowin {

// The about box: the program's version, a contact line, a short description and a notice.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent);

    // Sets the caption and the lines from the program text table.
    void retranslate();

private:
    void fit();

    QLabel* contact_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* description_ = nullptr;
    QTextEdit* notice_ = nullptr; // the backups folder in it can be selected and copied
};

// A path as a text shows it when it may break only after a separator: a zero-width space after
// each separator, a word joiner between any other two characters, and its spaces as no-break
// spaces.
QString breakable_path(const QString& path);
// The text without those marks, as a copy takes it (a no-break space as a space).
QString without_break_marks(QString text);

// "Version " with the major, minor and revision numbers: 2.1.0.5 shows as "Version 2.1.5".
QString version_text();

} // namespace ferrowin
