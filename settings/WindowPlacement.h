#pragma once

#include <QList>
#include <QRect>

// The main window's place kept in section "Window" of the settings file, beside
// the other keys, which stay as they are: "Geometry" (left, top, width,
// height of the normal window), "Maximized" (1 or 0) and "Splitter" (the
// widths of the folder tree and the list panel).
struct WindowPlacement
{
    QRect geometry;
    bool maximized = false;
    QList<int> splitter;

    // What the file keeps; an empty geometry when it keeps none or a bad one.
    // Never fails.
    static WindowPlacement load();
    // Throws AppError "Unable to write to <settings file>" on failure.
    void save() const;
};
