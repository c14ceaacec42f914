#pragma once

// The parsed extract and the transform's trees are millions of small blocks
// on a heap of hundreds of megabytes: with the kernel's 4 KB pages, a fifth of
// a large render goes to the faults that map them. glibc puts its heap on huge
// pages when told so at the start of a process, through GLIBC_TUNABLES only:
// the command starts itself again once with it set.
class HugePageHeap
{
public:
    // Replaces this process by itself, with the same arguments, its heap on
    // huge pages; returns when the heap already is, the user chose otherwise
    // (the tunable set in GLIBC_TUNABLES), or the restart fails.
    static void restartOnHugePages(char *argv[]);
};
