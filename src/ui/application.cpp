#include "ui/application.h"

#include <QApplication>
#include <QStandardPaths>

namespace ferrowin {

std::unique_ptr<MainWindow> start_program(const QString& program_folder)
{
    QApplication::setApplicationName(QStringLiteral("Ferrowin"));
    QApplication::setOrganizationName(QStringLiteral("Ferrowin"));

    EditorFolders folders;
    folders.program_folder = program_folder;
    folders.user_config_folder =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    folders.user_data_folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);

    auto window = std::make_unique<MainWindow>(folders);
    window->start();
    return window;
}

} // namespace ferrowin
