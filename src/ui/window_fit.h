#pragma once

#include <QSize>

class QWidget;

namespace ferrowin {

// The program's windows take their first size from their contents, but never more than the
// screen they open on has room for: its available area (without panels and task bars) less the
// window system's frame around the window. The frame is known once the window was shown; until
// then the style's title bar and border stand in for it.

// `wanted`, made no larger than the room the window's screen has for it (as it is where there is
// no screen at all).
QSize fitted_to_screen(const QWidget* window, QSize wanted);

// Moves the window so that its frame stands in the middle of its screen's available area.
void centre_on_screen(QWidget* window);

// Moves a shown window just as far as it takes to have its whole frame, the title bar too, in its
// screen's available area.
void keep_on_screen(QWidget* window);

} // namespace ferrowin
