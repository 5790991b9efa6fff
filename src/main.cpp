#include "cli/command_line.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// The console build of the command line has no window at all, and links no widgets.
#ifndef FERROWIN_CONSOLE
#include "ui/application.h"

#include <QApplication>
#endif

namespace {

// The command line runs without a window, and so without a display: a QCoreApplication is all
// it needs.
int run_without_window(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ferrowin"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ferrowin"));
#ifdef Q_OS_WIN
    // What the program prints is UTF-8; a console shows it so only when told.
    SetConsoleOutputCP(CP_UTF8);
#endif
    QTextStream out(stdout);
    QTextStream err(stderr);
    return ferrowin::run_command_line(
        QCoreApplication::arguments(),
        ferrowin::EditorFolders::of_user(QCoreApplication::applicationDirPath()), out, err);
}

} // namespace

int main(int argc, char* argv[])
{
#ifdef FERROWIN_CONSOLE
    return run_without_window(argc, argv);
#else
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (ferrowin::wants_command_line(arguments))
        return run_without_window(argc, argv);
    QApplication app(argc, argv);
    // The program folder is where the executable is: conf, languages and default_files beside it.
    const auto window = ferrowin::start_program(QCoreApplication::applicationDirPath());
    return QApplication::exec();
#endif
}
