/*
 * Splits the list of blocks into consecutive parts, each found by partFrom() from where the one
 * before ended. partFrom() finds the end of the section and cutBefore() chooses the cut within it.
 * Each part takes at least one block, so plan() moves on and ends even with a budget of 0.
 */
#include "ui/print/PrintPartPlanner.h"

QList<PrintPartPlanner::Part> PrintPartPlanner::plan(const QList<Block> &blocks, double budget)
{
    QList<Part> parts;
    for (int first = 0; first < blocks.size(); first = parts.last().lastBlock + 1)
        parts.append(partFrom(blocks, first, budget));
    return parts;
}

PrintPartPlanner::Part PrintPartPlanner::partFrom(const QList<Block> &blocks, int first, double budget)
{
    // An empty part: its last block is before its first, so heightOf() gives 0.
    if (first < 0 || first >= blocks.size())
        return {0, first, first - 1};
    int sectionEnd = first + 1;
    while (sectionEnd < blocks.size() && blocks[sectionEnd].section == blocks[first].section)
        ++sectionEnd;
    return {blocks[first].section, first, cutBefore(blocks, first, sectionEnd, budget) - 1};
}

double PrintPartPlanner::heightOf(const QList<Block> &blocks, const Part &part)
{
    double height = 0;
    for (int block = part.firstBlock; block <= part.lastBlock; ++block)
        height += blocks[block].height;
    return height;
}

// The block that begins the next part: as many blocks as the budget holds
// (one at least), drawn back over blocks that keep with the next.
int PrintPartPlanner::cutBefore(const QList<Block> &blocks, int first, int end, double budget)
{
    double height = blocks[first].height;
    int cut = first + 1;
    while (cut < end && height + blocks[cut].height <= budget)
        height += blocks[cut++].height;
    // The rest of the section fits, so its end is the cut, even after a block that keeps with the
    // next.
    if (cut == end)
        return end;
    // With heights 40, 40, 10 (keeps with the next) and 40 and a budget of 100, cut is 3; drawing
    // back gives 2, and the 10 begins the next part.
    int drawnBack = cut;
    while (drawnBack - 1 > first && blocks[drawnBack - 1].keepWithNext)
        --drawnBack;
    // Every block back to the first keeps with the next: drawing back would leave one block alone,
    // so the full cut stands.
    return blocks[drawnBack - 1].keepWithNext ? cut : drawnBack;
}
