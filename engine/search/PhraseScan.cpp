/*
 * Searches an extract's bytes for the places where a phrase's anchor bytes stand and has each one
 * checked. pick() turns the two test counts, the processor and an environment variable into one
 * function pointer; the counts become template arguments, so each instance runs a fixed number of
 * tests. A loop hands the positions that pass its byte tests to matchesAtAnchor(), after charging
 * each to a Budget that lives for that one call.
 */
#include "engine/search/PhraseScan.h"

#include <QByteArray>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// A function template cannot be a template argument, so this struct and its siblings wrap each
// loop in a class template that choose() can take.
template<int First, int Second> struct PhraseScan::Portable
{
    static constexpr PhraseMatcher::Scan scan = &PhraseScan::scanPortable<First, Second>;
};

#if defined(__x86_64__) || defined(__i386__)
template<int First, int Second> struct PhraseScan::Avx2
{
    static constexpr PhraseMatcher::Scan scan = &PhraseScan::scanAvx2<First, Second>;
};

template<int First, int Second> struct PhraseScan::Sse2
{
    static constexpr PhraseMatcher::Scan scan = &PhraseScan::scanSse2<First, Second>;
};
#endif

// A first count other than 1, or a second other than 0 or 1, is taken as 2, so callers must keep
// to the ranges that pick() states.
template<template<int, int> class Choice> PhraseMatcher::Scan PhraseScan::choose(int firstTests, int secondTests)
{
    if (firstTests == 1) {
        if (secondTests == 0)
            return Choice<1, 0>::scan;
        return secondTests == 1 ? Choice<1, 1>::scan : Choice<1, 2>::scan;
    }
    if (secondTests == 0)
        return Choice<2, 0>::scan;
    return secondTests == 1 ? Choice<2, 1>::scan : Choice<2, 2>::scan;
}

PhraseMatcher::Scan PhraseScan::pick(int firstTests, int secondTests)
{
    // The other loops index m_characters with m_first, so they need a first anchor.
    if (firstTests == 0)
        return &PhraseScan::scanUnanchored;
    // NORVALIS_SEARCH_VECTOR=sse2 or =none takes the loop that processors
    // without AVX2 (or other processors) get, for tests and comparisons.
    static const QByteArray wanted = qgetenv("NORVALIS_SEARCH_VECTOR");
    if (wanted == "none")
        return choose<Portable>(firstTests, secondTests);
#if defined(__x86_64__) || defined(__i386__)
    // Asked once per process. Only scanAvx2 is compiled for AVX2, so it must not be chosen unless
    // the processor reports support.
    static const bool avx2 = __builtin_cpu_supports("avx2") && wanted != "sse2";
    return avx2 ? choose<Avx2>(firstTests, secondTests) : choose<Sse2>(firstTests, secondTests);
#else
    return choose<Portable>(firstTests, secondTests);
#endif
}

template<int First, int Second>
qsizetype PhraseScan::scanPortable(const PhraseMatcher &m, const uchar *data, qsizetype size, qsizetype from,
                                   qsizetype to)
{
    Budget budget{from, m.verificationCost()};
    const ByteTest *first = m.m_characters[m.m_first].lastByte.constData();
    // Without a second anchor m_second is -1 and must not be used as an index.
    const ByteTest *second = Second ? m.m_characters[m.m_second].lastByte.constData() : nullptr;
    for (qsizetype i = from; i < to; ++i) {
        if (!passes(first, First, data[i]))
            continue;
        // This byte may lie outside [from, to): the first anchor's position alone decides which
        // range a place belongs to.
        if (Second && !passes(second, Second, data[i + m.m_distance]))
            continue;
        // The budget is charged before the check, so the returned position is still unchecked.
        // With a 10-unit phrase a check costs 38; if every byte is a candidate, the 120th still
        // fits (4560 <= 4 * 119 + 4096 = 4572) and the 121st, at from + 120, gives up.
        if (!budget.take(i))
            return i;
        if (m.matchesAtAnchor(data, size, i))
            return PhraseMatcher::kFound;
    }
    return to;
}

#if defined(__x86_64__) || defined(__i386__)
template<int First, int Second>
__attribute__((target("avx2"))) qsizetype PhraseScan::scanAvx2(const PhraseMatcher &m, const uchar *data,
                                                               qsizetype size, qsizetype from, qsizetype to)
{
    Budget budget{from, m.verificationCost()};
    const ByteTest *a = m.m_characters[m.m_first].lastByte.constData();
    const ByteTest *b = Second ? m.m_characters[m.m_second].lastByte.constData() : nullptr;
    __m256i aMask[2], aValue[2], bMask[2], bValue[2];
    for (int t = 0; t < First; ++t) {
        aMask[t] = _mm256_set1_epi8(char(a[t].mask));
        aValue[t] = _mm256_set1_epi8(char(a[t].value));
    }
    for (int t = 0; t < Second; ++t) {
        bMask[t] = _mm256_set1_epi8(char(b[t].mask));
        bValue[t] = _mm256_set1_epi8(char(b[t].value));
    }
    const qsizetype distance = m.m_distance;
    // Two blocks of 32 bytes a round, one branch for both.
    for (qsizetype i = from; i < to; i += 64) {
        quint64 bits = 0;
        for (int half = 0; half < 2; ++half) {
            const uchar *at = data + i + 32 * half;
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
            // OR-ing the mask folds two bytes into one: with mask 0x20 and value 0x6B, both 'K'
            // (0x4B) and 'k' (0x6B) compare equal.
            __m256i hit = _mm256_cmpeq_epi8(_mm256_or_si256(x, aMask[0]), aValue[0]);
            if (First > 1)
                hit = _mm256_or_si256(hit, _mm256_cmpeq_epi8(_mm256_or_si256(x, aMask[1]), aValue[1]));
            if (Second > 0) {
                const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + distance));
                __m256i hitB = _mm256_cmpeq_epi8(_mm256_or_si256(y, bMask[0]), bValue[0]);
                if (Second > 1)
                    hitB = _mm256_or_si256(hitB, _mm256_cmpeq_epi8(_mm256_or_si256(y, bMask[1]), bValue[1]));
                hit = _mm256_and_si256(hit, hitB);
            }
            // Bit n of `bits` stands for position i + n. The cast to quint32 comes first because
            // movemask returns a signed int, and sign extension would set false hits in the upper
            // half.
            bits |= quint64(quint32(_mm256_movemask_epi8(hit))) << (32 * half);
        }
        if (!bits)
            continue;
        // The last round may read beyond `to`; its extra hits belong to the next range and are
        // dropped. With 10 bytes left the mask is 0x3FF. The condition also keeps the shift below
        // 64, where it would be undefined.
        if (to - i < 64)
            bits &= (quint64(1) << (to - i)) - 1;
        // When the budget runs out the outcome is i, even if lower bits of this round were already
        // checked, so continuing from there repeats some places but skips none.
        const qsizetype outcome = checkCandidates(m, data, size, i, bits, budget);
        if (outcome != kGoOn)
            return outcome;
    }
    return to;
}

// Works as scanAvx2 does, but with one block of 16 bytes a round, so only the low 16 bits of
// `bits` are used.
template<int First, int Second>
qsizetype PhraseScan::scanSse2(const PhraseMatcher &m, const uchar *data, qsizetype size, qsizetype from, qsizetype to)
{
    Budget budget{from, m.verificationCost()};
    const ByteTest *a = m.m_characters[m.m_first].lastByte.constData();
    const ByteTest *b = Second ? m.m_characters[m.m_second].lastByte.constData() : nullptr;
    __m128i aMask[2], aValue[2], bMask[2], bValue[2];
    for (int t = 0; t < First; ++t) {
        aMask[t] = _mm_set1_epi8(char(a[t].mask));
        aValue[t] = _mm_set1_epi8(char(a[t].value));
    }
    for (int t = 0; t < Second; ++t) {
        bMask[t] = _mm_set1_epi8(char(b[t].mask));
        bValue[t] = _mm_set1_epi8(char(b[t].value));
    }
    const qsizetype distance = m.m_distance;
    for (qsizetype i = from; i < to; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        __m128i hit = _mm_cmpeq_epi8(_mm_or_si128(x, aMask[0]), aValue[0]);
        if (First > 1)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_or_si128(x, aMask[1]), aValue[1]));
        if (Second > 0) {
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + distance));
            __m128i hitB = _mm_cmpeq_epi8(_mm_or_si128(y, bMask[0]), bValue[0]);
            if (Second > 1)
                hitB = _mm_or_si128(hitB, _mm_cmpeq_epi8(_mm_or_si128(y, bMask[1]), bValue[1]));
            hit = _mm_and_si128(hit, hitB);
        }
        quint64 bits = quint32(_mm_movemask_epi8(hit));
        if (!bits)
            continue;
        if (to - i < 16)
            bits &= (quint64(1) << (to - i)) - 1;
        const qsizetype outcome = checkCandidates(m, data, size, i, bits, budget);
        if (outcome != kGoOn)
            return outcome;
    }
    return to;
}
#endif
