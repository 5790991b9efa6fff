#pragma once

#include "ui/main_window.h"

#include <QString>

#include <memory>

namespace ferrowin {

// Names the application, picks the user's folders and runs the main window's start-up on the
// given program folder: what the program does before its event loop starts. Needs a QApplication.
std::unique_ptr<MainWindow> start_program(const QString& program_folder);

} // namespace ferrowin
