#pragma once

#include "core/editor.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace ferrowin {

// The program without a window, for scripts and installers:
//   ferrowin --export FILE [--game DIR]           the values of DIR's game files into FILE
//   ferrowin --import FILE [--game DIR] [--save [--accept-unusual]]
//                                                 which lines FILE would change; saved with --save,
//                                                 unusual values too with --accept-unusual
//   ferrowin --help | --version
// DIR defaults to the game folder in conf; messages are in the language the window would use.

// How the command line ends.
enum ExitStatus { exit_done = 0, exit_failed = 1, exit_wrong_usage = 2 };

// The arguments (the program's name first) without the program's name and without Qt's own
// options with their values (-platform, -style, -session, as a desktop passes them when it
// restores programs), which the window's QApplication takes.
QStringList own_arguments(const QStringList& arguments);

// Whether the arguments ask for the command line rather than the window: any argument that is
// not Qt's own does. One the command line does not know gets the usage and a wrong-usage exit.
bool wants_command_line(const QStringList& arguments);

// Whether the arguments ask for the usage or the version: what a program without a console
// shows in a message box.
bool asks_for_usage(const QStringList& arguments);

// Runs the command line: what it did goes to `out`, messages to `err`. The exit status.
int run_command_line(const QStringList& arguments, const EditorFolders& folders, QTextStream& out,
                     QTextStream& err);

} // namespace ferrowin
