/*
 * Sets the application and organization names first, then builds the main window with the user's
 * folders and starts it; the caller owns the returned window.
 */
#include "ui/application.h"

#include <QApplication>

namespace ferrowin {

std::unique_ptr<MainWindow> start_program(const QString& program_folder)
{
    QApplication::setApplicationName(QStringLiteral("Ferrowin"));
    QApplication::setOrganizationName(QStringLiteral("Ferrowin"));

    auto window = std::make_unique<MainWindow>(EditorFolders::of_user(program_folder));
    window->start();
    return window;
}

} // namespace ferrowin
