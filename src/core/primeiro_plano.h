// What a change of the window's visibility means for the program on a desktop:
// minimised is the background, shown again is the foreground. Losing focus is
// neither, and hidden is the window closing with the process.
#pragma once

#include <QWindow>
#include <optional>

namespace zuna {

// True: back in the foreground; false: gone to the background; none: neither.
inline std::optional<bool> primeiroPlanoDe(QWindow::Visibility visibilidade) {
    switch (visibilidade) {
    case QWindow::Minimized:
        return false;
    case QWindow::Hidden:
        return std::nullopt;
    case QWindow::Windowed:
    case QWindow::Maximized:
    case QWindow::FullScreen:
    case QWindow::AutomaticVisibility:
        return true;
    }
    return std::nullopt;
}

} // namespace zuna
