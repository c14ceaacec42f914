/*
 * Parses a mask once into four groups of entries, then tests file names against them from the
 * cheapest lookup to the dearest. Entries other than exact-case ones are case-folded while
 * parsing, and matches() folds the name in the same way, so plain comparison of units is enough
 * afterwards. The helpers work by code point, so a surrogate pair is folded and stepped over as
 * one character. escapeName() and exactName() write entries that the constructor reads back as the
 * same name.
 */
#include "core/FileMask.h"

namespace {

const QChar kSeparator = QLatin1Char(';');
const QChar kEscape = QLatin1Char('\\');
const QChar kStar = QLatin1Char('*');
const QChar kAny = QLatin1Char('?');
const QLatin1String kExactPrefix("\\=");

bool isSpecial(QChar c)
{
    return c == kSeparator || c == kStar || c == kAny || c == kEscape;
}

// Appends the case-folded form of one code point; returns the units added.
int appendFolded(QString &out, char32_t codePoint)
{
    const char32_t folded = QChar::toCaseFolded(codePoint);
    if (QChar::requiresSurrogates(folded)) {
        out.append(QChar(QChar::highSurrogate(folded)));
        out.append(QChar(QChar::lowSurrogate(folded)));
        return 2;
    }
    out.append(QChar(char16_t(folded)));
    return 1;
}

// Reads the code point at i and advances i past it.
char32_t takeCodePoint(QStringView text, qsizetype &i)
{
    // The caller must make sure that i is inside the text. A surrogate without its partner is
    // returned as it stands.
    const QChar c = text[i++];
    if (c.isHighSurrogate() && i < text.size() && text[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i++]);
    return c.unicode();
}

qsizetype nextCodePoint(QStringView text, qsizetype i)
{
    takeCodePoint(text, i);
    return i;
}

QString folded(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();)
        appendFolded(out, takeCodePoint(text, i));
    return out;
}

} // namespace

FileMask::FileMask(const QString &text) : m_text(text)
{
    QString entry;
    QVector<bool> isStar;
    QVector<bool> isAny;
    // Both flag lists must grow by one for each UTF-16 unit of entry, because matchesPattern()
    // indexes all three with the same position. The flags are what tell a literal "*" from a
    // wildcard.
    auto appendLiteral = [&](char32_t codePoint) {
        const int units = appendFolded(entry, codePoint);
        for (int k = 0; k < units; ++k) {
            isStar.append(false);
            isAny.append(false);
        }
    };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        // An escaped ";" also leaves a ";" just before i, but by then entry holds that character.
        // The emptiness tests therefore keep "\=" from being read as a prefix in the middle of an
        // entry.
        const bool atEntryStart = i == 0 || (text[i - 1] == kSeparator && entry.isEmpty() && isStar.isEmpty());
        if (atEntryStart && QStringView(text).mid(i).startsWith(kExactPrefix)) {
            // An exact name runs to the next unescaped ";".
            qsizetype end = i + kExactPrefix.size();
            // An escape and the character after it are skipped together, so "\=a\;b;c" gives the
            // exact name "a;b" and leaves "c" as the next entry.
            while (end < text.size() && text[end] != kSeparator)
                end += text[end] == kEscape && end + 1 < text.size() ? 2 : 1;
            m_exactCaseNames.insert(
                unescaped(QStringView(text).mid(i + kExactPrefix.size(), end - i - kExactPrefix.size())));
            i = end + 1;
            // The name ran to the end of the text, so no entry is left to add; falling through to
            // the last addEntry() would store an empty one.
            if (i > text.size())
                return;
            continue;
        }
        // A backslash before any other character, or at the very end, is not an escape and falls
        // through to the last branch as a literal.
        if (c == kEscape && i + 1 < text.size() && isSpecial(text[i + 1])) {
            appendLiteral(text[i + 1].unicode());
            i += 2;
        } else if (c == kSeparator) {
            addEntry(entry, isStar, isAny);
            entry.clear();
            isStar.clear();
            isAny.clear();
            ++i;
        } else if (c == kStar || c == kAny) {
            entry.append(c);
            isStar.append(c == kStar);
            isAny.append(c == kAny);
            ++i;
        } else {
            appendLiteral(takeCodePoint(text, i));
        }
    }
    // The last entry has no ";" after it to trigger this call.
    addEntry(entry, isStar, isAny);
}

void FileMask::addEntry(const QString &folded, const QVector<bool> &isStar, const QVector<bool> &isAny)
{
    const qsizetype stars = isStar.count(true);
    const bool anyWildcard = stars > 0 || isAny.contains(true);
    // Sorting entries by shape keeps the common ones out of the pattern matcher: "a.xml" goes to
    // the set, "*.xml" becomes the suffix ".xml", and "a*.xml" or "?.xml" stays a pattern. A lone
    // "*" becomes an empty suffix, which fits every name.
    if (!anyWildcard)
        m_exactNames.insert(folded);
    else if (stars == 1 && isStar.first() && !isAny.contains(true))
        m_suffixes.append(folded.mid(1));
    else
        m_patterns.append(Pattern{folded, isStar, isAny});
}

QString FileMask::unescaped(QStringView entry)
{
    QString name;
    name.reserve(entry.size());
    for (qsizetype i = 0; i < entry.size(); ++i) {
        if (entry[i] == kEscape && i + 1 < entry.size() && isSpecial(entry[i + 1]))
            ++i;
        name.append(entry[i]);
    }
    return name;
}

bool FileMask::matches(const QString &fileName) const
{
    // Exact-case entries are compared with the name as given, before folding removes the
    // difference.
    if (m_exactCaseNames.contains(fileName))
        return true;
    const QString name = folded(fileName);
    if (m_exactNames.contains(name))
        return true;
    for (const QString &suffix : m_suffixes) {
        if (name.endsWith(suffix))
            return true;
    }
    for (const Pattern &pattern : m_patterns) {
        if (matchesPattern(pattern, name))
            return true;
    }
    return false;
}

// Wildcard matching with backtracking to the last "*"; linear for the usual
// masks. "?" and "*" step over whole code points.
bool FileMask::matchesPattern(const Pattern &pattern, QStringView name)
{
    const qsizetype length = pattern.folded.size();
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype starEnd = 0;
    while (n < name.size()) {
        if (p < length && pattern.isStar[p]) {
            // The star first takes nothing; starEnd marks where the text it covers ends.
            starAt = p++;
            starEnd = n;
        } else if (p < length && pattern.isAny[p]) {
            ++p;
            n = nextCodePoint(name, n);
        } else if (p < length && pattern.folded[p] == name[n]) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            // On a mismatch the last star takes one more code point and matching resumes behind
            // it. With "a*bc" and "abbc", "c" fails against the second "b", the star then covers
            // the first "b", and "bc" matches the rest.
            p = starAt + 1;
            starEnd = nextCodePoint(name, starEnd);
            n = starEnd;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the name can match nothing; anything else left in the pattern
    // means no match.
    while (p < length && pattern.isStar[p])
        ++p;
    return p == length;
}

QString FileMask::exactName(const QString &name)
{
    return kExactPrefix + escapeName(name);
}

QString FileMask::escapeName(const QString &name)
{
    QString entry;
    entry.reserve(name.size() + 4);
    for (const QChar c : name) {
        // Escaping the backslash also keeps a name that begins with "\=" from being taken as an
        // exact-case entry, since it then starts with two backslashes.
        if (isSpecial(c))
            entry.append(kEscape);
        entry.append(c);
    }
    return entry;
}
