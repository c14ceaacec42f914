#pragma once

#include <QByteArray>

#include <functional>

// What the maker of a document's PDF tells the one waiting for it while it
// works, and how the waiting one stops it. Any of them may be unset.
struct PdfMaking
{
    // How much of the PDF has been made, in per cent.
    std::function<void(int percent)> progress;
    // The pages of a part of the document, as soon as that part is printed:
    // its sheets without their frames, whose numbers and totals come when
    // every part is printed. Parts come in order.
    std::function<void(const QByteArray &pages)> partPrinted;
    // True when the PDF is no longer wanted: the maker stops at its next wait.
    std::function<bool()> stopped;

    bool isStopped() const { return stopped && stopped(); }
};
