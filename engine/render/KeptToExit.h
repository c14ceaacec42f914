#pragma once

// Memory that the command-line tool leaves to its exit instead of freeing it
// (freeing the trees of a large extract costs more than the process's end).
// What is kept stays reachable from here, so that a leak checker does not
// take it for lost.
class KeptToExit
{
public:
    static void keep(const void *block);
};
