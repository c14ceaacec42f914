#include "engine/search/PhraseMatcher.h"

#include "engine/search/PhraseScan.h"
#include "engine/search/TextLowerCase.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

constexpr uchar kLineFeed = '\n';
constexpr char16_t kReplacement = 0xFFFD;
// The farthest apart, in bytes, that the two anchor characters may stand.
constexpr int kMaxDistance = 32;

bool inRange(const uchar *p, const uchar *end, int index, uchar low, uchar high)
{
    return index < end - p && p[index] >= low && p[index] <= high;
}

// The length of the well-formed UTF-8 sequence that starts at p, 0 if none does.
int wellFormedLength(const uchar *p, const uchar *end)
{
    const uchar lead = p[0];
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return inRange(p, end, 1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const uchar low = lead == 0xE0 ? 0xA0 : 0x80;
        const uchar high = lead == 0xED ? 0x9F : 0xBF;
        return inRange(p, end, 1, low, high) && inRange(p, end, 2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const uchar low = lead == 0xF0 ? 0x90 : 0x80;
        const uchar high = lead == 0xF4 ? 0x8F : 0xBF;
        return inRange(p, end, 1, low, high) && inRange(p, end, 2, 0x80, 0xBF) && inRange(p, end, 3, 0x80, 0xBF) ? 4
                                                                                                                 : 0;
    }
    return 0;
}

// Decodes the code units that start at p, lower-cased, into out; returns the
// bytes taken. A byte that starts no well-formed sequence gives U+FFFD alone.
int decodeLower(const uchar *p, const uchar *end, const char16_t *lower, char16_t out[2], int &units)
{
    units = 1;
    switch (wellFormedLength(p, end)) {
    case 1:
        out[0] = lower[p[0]];
        return 1;
    case 2:
        out[0] = lower[((p[0] & 0x1F) << 6) | (p[1] & 0x3F)];
        return 2;
    case 3:
        out[0] = lower[((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F)];
        return 3;
    case 4: {
        const char32_t codePoint = char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12
                                   | char32_t(p[2] & 0x3F) << 6 | char32_t(p[3] & 0x3F);
        out[0] = QChar::highSurrogate(codePoint);
        out[1] = QChar::lowSurrogate(codePoint);
        units = 2;
        return 4;
    }
    default:
        out[0] = kReplacement;
        return 1;
    }
}

// How often each byte occurs in extracts, roughly: XML markup, numbers,
// Latin names and Russian text. Only the order matters.
std::array<double, 256> buildByteWeights()
{
    std::array<double, 256> weights;
    weights.fill(0.5);
    auto add = [&weights](const QString &characters, double first, double step) {
        double weight = first;
        for (const QChar c : characters) {
            const QByteArray bytes = QString(c).toUtf8();
            weights[uchar(bytes.back())] += weight;
            weight = std::max(weight - step, 1.0);
        }
    };
    add(QStringLiteral(" "), 80, 0);
    add(QStringLiteral("<>/\"=0123456789"), 30, 0.5);
    add(QStringLiteral(".:-_,"), 10, 1);
    add(QStringLiteral("etaoinsrlcdumphgfbywvkxqjz"), 25, 1);
    add(QStringLiteral("ETAOINSRLCDUMPHGFBYWVKXQJZ"), 3, 0);
    add(QStringLiteral("оеаинтсрвлкмдпуяызьбгчйхжшюцщэфъё"), 50, 1.5);
    add(QStringLiteral("ОЕАИНТСРВЛКМДПУЯЫЗЬБГЧЙХЖШЮЦЩЭФЪЁ"), 2, 0);
    weights[0xD0] += 60;
    weights[0xD1] += 60;
    return weights;
}

const std::array<double, 256> &byteWeights()
{
    static const std::array<double, 256> weights = buildByteWeights();
    return weights;
}

} // namespace

PhraseMatcher::PhraseMatcher(const QString &lowerCasedPhrase)
    : m_phrase(lowerCasedPhrase), m_lower(TextLowerCase::table())
{
    splitCharacters();
    chooseAnchors();
    setContexts();
    buildPartialMatchTable();
    chooseScan();
}

void PhraseMatcher::splitCharacters()
{
    const qsizetype length = m_phrase.size();
    for (qsizetype i = 0; i < length;) {
        const QChar c = m_phrase[i];
        if (c.isHighSurrogate() && i + 1 < length && m_phrase[i + 1].isLowSurrogate()) {
            m_characters.append(character(i, 2));
            i += 2;
            continue;
        }
        // Decoded text holds surrogates only in pairs: a lone one can match
        // half a pair at either end of the phrase, and nowhere else.
        const bool halfPairAtEnd = (c.isHighSurrogate() && i == length - 1) || (c.isLowSurrogate() && i == 0);
        if (c.isSurrogate() && !halfPairAtEnd)
            m_impossible = true;
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0x1A)
            m_impossible = true;
        const Character single = character(i, 1);
        if (!c.isSurrogate() && c.unicode() != kReplacement && single.encodings.isEmpty())
            m_impossible = true;
        m_characters.append(single);
        ++i;
    }
}

PhraseMatcher::Character PhraseMatcher::character(qsizetype firstUnit, qsizetype units) const
{
    Character c;
    c.firstUnit = firstUnit;
    const char16_t unit = m_phrase[firstUnit].unicode();
    if (units == 2) {
        c.encodings.append(m_phrase.mid(firstUnit, 2).toUtf8());
    } else if (!QChar::isSurrogate(unit) && unit != kReplacement) {
        // U+FFFD also stands for any byte outside a well-formed sequence: it has no fixed bytes.
        for (const char16_t form : TextLowerCase::unitsLoweringTo(unit))
            c.encodings.append(QString(QChar(form)).toUtf8());
    }
    if (c.encodings.isEmpty())
        return c;

    c.length = int(c.encodings.first().size());
    QVector<uchar> lastBytes;
    for (const QByteArray &encoding : c.encodings) {
        if (encoding.size() != c.length)
            c.length = 0;
        if (!lastBytes.contains(uchar(encoding.back())))
            lastBytes.append(uchar(encoding.back()));
    }
    c.frequency = 0;
    for (const uchar byte : lastBytes)
        c.frequency += byteWeights()[byte];
    // Pair bytes that differ in one bit into one test.
    while (!lastBytes.isEmpty()) {
        const uchar byte = lastBytes.takeFirst();
        ByteTest test{0, byte};
        for (qsizetype k = 0; k < lastBytes.size(); ++k) {
            const uchar difference = byte ^ lastBytes[k];
            if ((difference & (difference - 1)) == 0) {
                test = ByteTest{difference, uchar(byte | lastBytes[k])};
                lastBytes.remove(k);
                break;
            }
        }
        c.lastByte.append(test);
    }
    c.anchorable = c.lastByte.size() <= 2;
    return c;
}

void PhraseMatcher::chooseAnchors()
{
    double total = 0;
    for (const double weight : byteWeights())
        total += weight;
    double best = std::numeric_limits<double>::max();
    for (int j = 0; j < m_characters.size(); ++j) {
        if (!m_characters[j].anchorable)
            continue;
        const double first = m_characters[j].frequency / total;
        if (first < best) {
            best = first;
            m_first = j;
            m_second = -1;
            m_distance = 0;
        }
        int distance = 0;
        for (int k = j + 1; k < m_characters.size(); ++k) {
            distance += m_characters[k].length;
            if (m_characters[k].length == 0 || distance > kMaxDistance)
                break;
            const double pair = first * m_characters[k].frequency / total;
            if (m_characters[k].anchorable && pair < best) {
                best = pair;
                m_first = j;
                m_second = k;
                m_distance = distance;
            }
        }
    }
}

void PhraseMatcher::setContexts()
{
    // Enough before for the linear scan, which any scan may hand over to.
    const qsizetype length = m_phrase.size();
    m_contextBefore = 3 * length + 24;
    if (m_first < 0) {
        m_contextAfter = 16;
        return;
    }
    const qsizetype unitsBefore = m_characters[m_first].firstUnit;
    m_contextAfter = std::max<qsizetype>(3 * (length - unitsBefore) + 16, m_distance + 16);
}

void PhraseMatcher::buildPartialMatchTable()
{
    const qsizetype length = m_phrase.size();
    m_failure.fill(0, length);
    qsizetype k = 0;
    for (qsizetype i = 1; i < length; ++i) {
        while (k > 0 && m_phrase[i] != m_phrase[k])
            k = m_failure[k - 1];
        if (m_phrase[i] == m_phrase[k])
            ++k;
        m_failure[i] = k;
    }
}

void PhraseMatcher::chooseScan()
{
    const int firstTests = m_first < 0 ? 0 : int(m_characters[m_first].lastByte.size());
    const int secondTests = m_second < 0 ? 0 : int(m_characters[m_second].lastByte.size());
    m_scan = PhraseScan::pick(firstTests, secondTests);
}

bool PhraseMatcher::find(const uchar *data, qsizetype size, qsizetype from, qsizetype to) const
{
    if (m_impossible || m_phrase.isEmpty() || from >= to)
        return false;
    const qsizetype reached = m_scan(*this, data, size, from, to);
    if (reached == kFound)
        return true;
    // Where the scan gave up, decode the rest; a match that ends a little
    // before that point may have its anchor after it.
    return reached < to && findUnanchored(data, size, std::max(from, reached - 8), to);
}

bool PhraseMatcher::matchesAtAnchor(const uchar *data, qsizetype size, qsizetype lastByte) const
{
    const Character &anchor = m_characters[m_first];
    for (const QByteArray &encoding : anchor.encodings) {
        const qsizetype start = lastByte + 1 - encoding.size();
        if (start < 0 || uchar(encoding.back()) != data[lastByte]
            || std::memcmp(data + start, encoding.constData(), size_t(encoding.size())) != 0)
            continue;
        // Encodings are well-formed sequences: none is the tail of another.
        return matchesAround(data, size, start, anchor.firstUnit);
    }
    return false;
}

// Decodes the line around the anchor character that starts at `start` and
// compares the phrase with the text that puts its unit `unitsBefore` there.
bool PhraseMatcher::matchesAround(const uchar *data, qsizetype size, qsizetype start, qsizetype unitsBefore) const
{
    const qsizetype length = m_phrase.size();
    // A code unit takes at most three bytes (half a pair at the phrase's start
    // four). Four bytes more: decoding that starts inside a character turns
    // only its own bytes into U+FFFD, all before the phrase can start.
    qsizetype p = std::max<qsizetype>(0, start - 3 * unitsBefore - 4);
    Units units;
    qsizetype anchorIndex = -1;
    char16_t decoded[2];
    int count = 0;
    while (p < size) {
        if (p == start) {
            anchorIndex = units.size();
            if (anchorIndex < unitsBefore)
                return false; // the line starts too close before the anchor
        }
        if (anchorIndex >= 0 && units.size() >= anchorIndex - unitsBefore + length)
            break;
        if (data[p] == kLineFeed) {
            if (anchorIndex >= 0)
                break;
            units.clear();
            ++p;
            continue;
        }
        p += decodeLower(data + p, data + size, m_lower, decoded, count);
        units.append(decoded, count);
    }
    const qsizetype first = anchorIndex - unitsBefore;
    if (anchorIndex < 0 || first < 0 || units.size() - first < length)
        return false;
    return std::memcmp(units.constData() + first, m_phrase.utf16(), size_t(length) * sizeof(char16_t)) == 0;
}

// Decodes the lines and follows the phrase with its partial-match table, in
// time linear in the bytes: for a phrase without a character of fixed bytes
// (only U+FFFD and halves of pairs), and where places to check crowd. A
// match belongs to the position of the bytes of its last unit.
bool PhraseMatcher::findUnanchored(const uchar *data, qsizetype size, qsizetype from, qsizetype to) const
{
    const qsizetype length = m_phrase.size();
    const auto *phrase = reinterpret_cast<const char16_t *>(m_phrase.utf16());
    // As in matchesAround: room for the phrase and for a character cut at the start.
    qsizetype p = std::max<qsizetype>(0, from - 3 * length - 8);
    qsizetype state = 0;
    char16_t decoded[2];
    int count = 0;
    while (p < to) {
        if (data[p] == kLineFeed) {
            state = 0;
            ++p;
            continue;
        }
        const int taken = decodeLower(data + p, data + size, m_lower, decoded, count);
        for (int k = 0; k < count; ++k) {
            while (state > 0 && phrase[state] != decoded[k])
                state = m_failure[state - 1];
            if (phrase[state] == decoded[k])
                ++state;
            if (state == length) {
                if (p >= from)
                    return true;
                state = m_failure[state - 1];
            }
        }
        p += taken;
    }
    return false;
}
