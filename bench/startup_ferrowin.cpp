// The editor's start-up as a whole process, up to the main window shown and filled, ending after
// the first turn of the event loop. It starts exactly as the program does; only the program
// folder comes from the command line (default: this executable's folder).

#include "ui/application.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const auto window = ferrowin::start_program(
        arguments.size() > 1 ? arguments[1] : QCoreApplication::applicationDirPath());
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
