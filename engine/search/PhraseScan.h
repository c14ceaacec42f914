#pragma once

#include "engine/search/PhraseMatcher.h"

// The loops that look through an extract's bytes for the places where the
// last bytes of PhraseMatcher's two anchor characters stand at their
// distance, 32 (AVX2) or 16 (SSE2) bytes at a time, or one by one on other
// processors, and have each place checked. A loop returns
// PhraseMatcher::kFound, or the position it got to: `to`, or less when it
// gave up.
class PhraseScan
{
public:
    using ByteTest = PhraseMatcher::ByteTest;

    // The loop for anchors with these numbers of byte tests, 1 or 2 each;
    // 0 for a missing second anchor, or for the first when the phrase has no
    // character of fixed bytes.
    static PhraseMatcher::Scan pick(int firstTests, int secondTests);

private:
    template<int First, int Second>
    static qsizetype scanPortable(const PhraseMatcher &m, const uchar *data, qsizetype size, qsizetype from,
                                  qsizetype to);
#if defined(__x86_64__) || defined(__i386__)
    template<int First, int Second>
    __attribute__((target("avx2"))) static qsizetype scanAvx2(const PhraseMatcher &m, const uchar *data, qsizetype size,
                                                              qsizetype from, qsizetype to);
    template<int First, int Second>
    static qsizetype scanSse2(const PhraseMatcher &m, const uchar *data, qsizetype size, qsizetype from, qsizetype to);
#endif
    static qsizetype scanUnanchored(const PhraseMatcher &m, const uchar *data, qsizetype size, qsizetype from,
                                    qsizetype to)
    {
        return m.findUnanchored(data, size, from, to) ? PhraseMatcher::kFound : to;
    }

    template<template<int, int> class Choice> static PhraseMatcher::Scan choose(int firstTests, int secondTests);

    static bool passes(const ByteTest *tests, int count, uchar byte)
    {
        for (int i = 0; i < count; ++i) {
            if ((byte | tests[i].mask) == tests[i].value)
                return true;
        }
        return false;
    }

    // Checking places costs decoding around them. When places crowd (a
    // phrase of one repeated letter in a text of that letter), the scan
    // gives up and PhraseMatcher reads the rest in one linear pass.
    struct Budget
    {
        qsizetype from;
        qsizetype cost;
        qsizetype spent = 0;
        bool take(qsizetype at)
        {
            spent += cost;
            return spent <= 4 * (at - from) + 4096;
        }
    };

    // Checks each set bit of `bits`, lowest first, as a place at base + bit:
    // PhraseMatcher::kFound, base when the budget runs out, else -2.
    static qsizetype checkCandidates(const PhraseMatcher &m, const uchar *data, qsizetype size, qsizetype base,
                                     quint64 bits, Budget &budget)
    {
        for (; bits; bits &= bits - 1) {
            if (!budget.take(base))
                return base;
            if (m.matchesAtAnchor(data, size, base + qCountTrailingZeroBits(bits)))
                return PhraseMatcher::kFound;
        }
        return kGoOn;
    }
    static constexpr qsizetype kGoOn = -2;

    template<int First, int Second> struct Portable;
#if defined(__x86_64__) || defined(__i386__)
    template<int First, int Second> struct Avx2;
    template<int First, int Second> struct Sse2;
#endif
};
