#include "ui/application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The program folder is where the executable is: conf, languages and default_files beside it.
    const auto window = ferrowin::start_program(QCoreApplication::applicationDirPath());
    return QApplication::exec();
}
