#pragma once

#include <QIcon>
#include <QImage>

// The window's 16 × 16 command icons, by index, and the program icon.
class ImageList
{
public:
    enum Index {
        FolderOpen = 0,
        Printer = 1,
        Preview = 2,
        PageSetup = 3,
        GroupPrint = 4,
        About = 5,
        OrderExtract = 6,
        Search = 7,
        Reset = 8,
        Help = 9,
        Count = 10
    };

    static QIcon icon(int index);
    // The icon drawn at `size` pixels with its alpha channel (ARGB32).
    static QImage image(int index, int size = 16);
    // The program icon at 48, 32, 24 and 16 pixels.
    static QIcon programIcon();

private:
    static QString resourcePath(int index);
};
