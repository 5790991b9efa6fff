#pragma once

#include <QDialog>

class QLabel;

namespace ferrowin {

// The about box: the program's version, a contact line, a short description and a notice.
class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent);

    // Sets the caption and the lines from the program text table.
    void retranslate();

private:
    QLabel* contact_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* notice_ = nullptr;
};

// "Version " with the major, minor and revision numbers: 2.1.0.5 shows as "Version 2.1.5".
QString version_text();

} // namespace ferrowin
