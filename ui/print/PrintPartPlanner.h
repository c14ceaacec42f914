#pragma once

#include <QList>

// Cuts a document into the parts that are printed one at a time: each part
// lies within one section of the form, a section's first block starts a part,
// and a part holds blocks of at most about `budget` estimated height (a block
// taller than that is a part of its own). A cut never falls right after a
// block that has to stay with the next one (a heading), unless that block
// starts its part.
class PrintPartPlanner
{
public:
    struct Block
    {
        int section = 0;
        double height = 0;
        bool keepWithNext = false;
    };
    struct Part
    {
        int section = 0;
        int firstBlock = 0;
        int lastBlock = 0;
        bool operator==(const Part &other) const
        {
            return section == other.section && firstBlock == other.firstBlock && lastBlock == other.lastBlock;
        }
    };

    static QList<Part> plan(const QList<Block> &blocks, double budget);
    // The one part that begins with block first (of blocks' size: none).
    static Part partFrom(const QList<Block> &blocks, int first, double budget);
    // The estimated height of the part's blocks.
    static double heightOf(const QList<Block> &blocks, const Part &part);

private:
    static int cutBefore(const QList<Block> &blocks, int first, int end, double budget);
};
