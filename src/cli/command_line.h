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

// Whether the arguments (the program's name first) ask for the command line rather than the
// window: one of its options is among them.
bool wants_command_line(const QStringList& arguments);

// Runs the command line: what it did goes to `out`, messages to `err`. The exit status.
int run_command_line(const QStringList& arguments, const EditorFolders& folders, QTextStream& out,
                     QTextStream& err);

} // namespace ferrowin
