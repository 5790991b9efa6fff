/*
 * Sizes and places top-level windows within the available area of the screen they are on.
 * screen_of picks that screen and decoration_of measures or estimates the window system's frame.
 * fitted_to_screen, centre_on_screen and keep_on_screen all build on these two helpers, and each
 * does nothing useful when no screen exists.
 */
#include "ui/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace ferrowin {

namespace {

// A window not shown yet opens over its parent, on the parent's screen.
const QScreen* screen_of(const QWidget* window)
{
    const QWidget* shown_on =
        !window->isVisible() && window->parentWidget() ? window->parentWidget() : window;
    // This can still be null when the system reports no screen, and the callers check for that.
    return shown_on->screen() ? shown_on->screen() : QGuiApplication::primaryScreen();
}

// What the window system's frame adds around the window.
QSize decoration_of(const QWidget* window)
{
    const QSize frame = window->frameGeometry().size() - window->size();
    // Once the window has been shown, the measured frame is trusted even if it is empty, and it is
    // clamped to be non-negative.
    if (!frame.isEmpty() || window->isVisible())
        return frame.expandedTo(QSize(0, 0));
    const QStyle* style = window->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    // This is an estimate from the style. With a border of 4 and a title bar of 22 it gives 8 ×
    // 26.
    return {2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + border};
}

} // namespace

QSize fitted_to_screen(const QWidget* window, QSize wanted)
{
    const QScreen* screen = screen_of(window);
    if (!screen)
        return wanted;
    // For example, 1920 × 1040 less an 8 × 30 frame leaves 1912 × 1010, so a wanted 2000 × 800
    // becomes 1912 × 800. The floor of 1 × 1 keeps the room positive when the frame is larger than
    // the screen.
    const QSize room =
        (screen->availableGeometry().size() - decoration_of(window)).expandedTo(QSize(1, 1));
    return wanted.boundedTo(room);
}

void centre_on_screen(QWidget* window)
{
    const QScreen* screen = screen_of(window);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize outer = window->size() + decoration_of(window);
    // With an area of 1920 × 1040 at the origin and an outer size of 800 × 630, the window moves
    // to (560, 205). An outer size larger than the area gives a negative offset.
    window->move(available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                              (available.height() - outer.height()) / 2));
}

void keep_on_screen(QWidget* window)
{
    const QScreen* screen = screen_of(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    // The right and bottom edges are pulled in first and the left and top edges last, so a frame
    // larger than the area keeps its title bar visible. For example, with a right edge of 2199 and
    // an area whose right edge is 1919, the frame shifts left by 280.
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    // The window is moved only when its position really changes.
    if (frame.topLeft() != window->frameGeometry().topLeft())
        window->move(frame.topLeft());
}

} // namespace ferrowin
