#include "ui/print/PrintPartPlanner.h"

QList<PrintPartPlanner::Part> PrintPartPlanner::plan(const QList<Block> &blocks, double budget)
{
    QList<Part> parts;
    int first = 0;
    while (first < blocks.size()) {
        int sectionEnd = first + 1;
        while (sectionEnd < blocks.size() && blocks[sectionEnd].section == blocks[first].section)
            ++sectionEnd;
        const int end = cutBefore(blocks, first, sectionEnd, budget);
        parts.append({blocks[first].section, first, end - 1});
        first = end;
    }
    return parts;
}

// The block that begins the next part: as many blocks as the budget holds
// (one at least), drawn back over blocks that keep with the next.
int PrintPartPlanner::cutBefore(const QList<Block> &blocks, int first, int end, double budget)
{
    double height = blocks[first].height;
    int cut = first + 1;
    while (cut < end && height + blocks[cut].height <= budget)
        height += blocks[cut++].height;
    if (cut == end)
        return end;
    int drawnBack = cut;
    while (drawnBack - 1 > first && blocks[drawnBack - 1].keepWithNext)
        --drawnBack;
    return blocks[drawnBack - 1].keepWithNext ? cut : drawnBack;
}
