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
#include "ui/message_seam.h"

#include <QApplication>
#endif

namespace {

#if !defined(Q_OS_WIN) || defined(FERROWIN_CONSOLE)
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
#endif

#if defined(Q_OS_WIN) && !defined(FERROWIN_CONSOLE)
// The window's program has no console to print to: the usage, asked for or after a wrong command
// line, is shown in a message box. Everything else behaves as in ferrowin-cli.exe, whose output
// a script reads.
int run_without_console(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ferrowin"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ferrowin"));
    QString printed;
    QString told;
    QTextStream out(&printed);
    QTextStream err(&told);
    const QStringList arguments = QCoreApplication::arguments();
    const int status = ferrowin::run_command_line(
        arguments, ferrowin::EditorFolders::of_user(QCoreApplication::applicationDirPath()), out,
        err);
    out.flush();
    err.flush();
    if (status == ferrowin::exit_wrong_usage || ferrowin::asks_for_usage(arguments))
        ferrowin::MessageSeam::show(nullptr, (told + printed).trimmed(),
                                    status == ferrowin::exit_done
                                        ? ferrowin::MessageIcon::information
                                        : ferrowin::MessageIcon::warning);
    return status;
}
#endif

} // namespace

int main(int argc, char* argv[])
{
#ifdef FERROWIN_CONSOLE
    return run_without_window(argc, argv);
#else
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Any argument but Qt's own is for the command line, which refuses one it does not know.
    if (ferrowin::wants_command_line(arguments)) {
#ifdef Q_OS_WIN
        return run_without_console(argc, argv);
#else
        return run_without_window(argc, argv);
#endif
    }
    QApplication app(argc, argv);
    // The program folder is where the executable is: conf, languages and default_files beside it.
    const auto window = ferrowin::start_program(QCoreApplication::applicationDirPath());
    return QApplication::exec();
#endif
}
