// The editor's start-up as a whole process, up to the main window shown and filled, ending after
// the first turn of the event loop. It starts exactly as the program does; only the program
// folder comes from the command line (default: this executable's folder).

#include "ui/main_window.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ferrowin"));
    QApplication::setOrganizationName(QStringLiteral("Ferrowin"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ferrowin.svg")));

    ferrowin::EditorFolders folders;
    const QStringList arguments = QCoreApplication::arguments();
    folders.program_folder = arguments.size() > 1 ? arguments[1] : QCoreApplication::applicationDirPath();
    folders.user_config_folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    folders.user_data_folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);

    ferrowin::MainWindow window(folders);
    window.start();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
