#pragma once

#include <QString>

// The scripts that prepare a page of our own templates for printing sheet by
// sheet. They run in the application's own script world (the page's scripts
// stay off) and keep their state there between calls.
class SheetPageScript
{
public:
    // Reads the page: null when it is no page of our templates; else, as JSON,
    // its sections ({number, numbersItself}), its blocks in order ([section,
    // estimated height in CSS pixels, keeps with the next]), the header of the
    // form, the closing lines and the signature stamp. Blocks are cut finer
    // where a block is taller than partHeight pixels; a block kept whole that
    // is taller than a sheet's body (pageHeight pixels) may break when printed.
    // The heights are those of the view's width.
    static QString read(double partHeight, double pageHeight);
    // Lets only the blocks first…last (from 0) print; the screen stays as it is.
    static QString showBlocks(int first, int last);
    // Undoes what read and showBlocks did.
    static QString finish();
};
