#include "ui/values_file_dialog.h"

#include "core/editor.h"
#include "platform/program_texts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <utility>

namespace ferrowin {

namespace {

struct Answers {
    QStringList next;
    bool given = false;
    QString suggested;
};

Answers& answers()
{
    static Answers kept;
    return kept;
}

QString filters()
{
    return text_of("[values_file_filter]") + QStringLiteral(";;") + text_of("[all_files_filter]");
}

// The user's documents folder, or the home folder where there is none: never the working folder,
// which is the program's own when it was started from its folder.
QString start_folder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

QString ValuesFileDialog::choose(QWidget* parent, Kind kind, const QString& suggested_name)
{
    Answers& given = answers();
    if (given.given) {
        given.suggested = suggested_name;
        return given.next.isEmpty() ? QString() : given.next.takeFirst();
    }
    const QString documents = start_folder();
    if (kind == Kind::export_values)
        // The editor asks before a file is replaced, in the program's own words, after it has
        // made sure that the file is one an export may replace at all.
        return QFileDialog::getSaveFileName(parent, text_of("[export_values_caption]"),
                                            QDir(documents).filePath(suggested_name), filters(),
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    return QFileDialog::getOpenFileName(parent, text_of("[import_values_caption]"), documents,
                                        filters());
}

void ValuesFileDialog::stop_answering()
{
    answers() = {};
}

void ValuesFileDialog::answer_next(const QString& path)
{
    answers().given = true;
    answers().next << path;
}

QString ValuesFileDialog::take_suggested()
{
    return std::exchange(answers().suggested, QString());
}

void export_values_from_window(QWidget* parent, Editor& editor)
{
    const QString path = ValuesFileDialog::choose(parent, ValuesFileDialog::Kind::export_values,
                                                  editor.suggested_export_name());
    if (!path.isEmpty())
        editor.export_values(QDir::toNativeSeparators(path));
}

void import_values_into_window(QWidget* parent, Editor& editor)
{
    const QString path = ValuesFileDialog::choose(parent, ValuesFileDialog::Kind::import_values);
    if (!path.isEmpty())
        editor.import_values(QDir::toNativeSeparators(path));
}

} // namespace ferrowin
