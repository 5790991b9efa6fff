#include "ui/main_window.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ferrowin"));
    QApplication::setOrganizationName(QStringLiteral("Ferrowin"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/ferrowin.svg")));

    ferrowin::EditorFolders folders;
    folders.program_folder = QCoreApplication::applicationDirPath();
    folders.user_config_folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    folders.user_data_folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);

    ferrowin::MainWindow window(folders);
    window.start();
    return QApplication::exec();
}
