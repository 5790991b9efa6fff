#pragma once

#include <QString>

class QWidget;

namespace ferrowin {

class Editor;

// The file dialogs of File > Export values and File > Import values. A test gives the dialog's
// answer in advance, so that no dialog waits for it.
class ValuesFileDialog {
public:
    enum class Kind { export_values, import_values };

    // The file the user chose, or nothing when the dialog was cancelled. The dialog opens in the
    // user's documents folder (the home folder where there is none); an export suggests
    // `suggested_name` there.
    static QString choose(QWidget* parent, Kind kind, const QString& suggested_name = {});

    // While answers are given in advance, the next dialog takes the next answer (an empty one
    // cancels); the suggested name of each dialog is kept.
    static void answer_next(const QString& path);
    static QString take_suggested();
    // The dialogs are shown again, for a test of the dialogs themselves.
    static void stop_answering();
};

// Asks for a file and has the editor export the values into it or import them from it.
void export_values_from_window(QWidget* parent, Editor& editor);
void import_values_into_window(QWidget* parent, Editor& editor);

} // namespace ferrowin
