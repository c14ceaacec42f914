#pragma once

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>
#include <QVector>

// Tells whether a line of an extract's text holds a phrase. A line is decoded
// as UTF-8 (a byte outside a well-formed sequence becomes U+FFFD, a byte-order
// mark stays U+FEFF), lower-cased per UTF-16 code unit (TextLowerCase) and
// compared with the lower-cased phrase code unit for code unit. The bytes it is
// given hold no CR and no Ctrl-Z: ExtractTextReader takes those out.
//
// Decoding every line would be slow. Instead the matcher picks the two rarest
// characters of the phrase that stand at a fixed distance in bytes, however
// the text writes their case, and looks for their last bytes 32 bytes at a
// time; only the places where both are found are decoded.
class PhraseMatcher
{
public:
    // Bytes after the data that find() may read (and ignore).
    static constexpr int kPadding = 128;

    explicit PhraseMatcher(const QString &lowerCasedPhrase);

    bool isEmpty() const { return m_phrase.isEmpty(); }
    // No line can hold the phrase: it holds a line break, a Ctrl-Z, or a
    // character that no lower-cased text has.
    bool isImpossible() const { return m_impossible; }

    // Bytes before `from` and after `to` that find() looks at.
    qsizetype contextBefore() const { return m_contextBefore; }
    qsizetype contextAfter() const { return m_contextAfter; }

    // True when a line of data[0, size) holds the phrase at a place that
    // find() ties to a position in [from, to), so that consecutive ranges find
    // each place once. The data holds contextBefore() bytes before `from`
    // unless data[0] starts the text, and contextAfter() bytes after `to`
    // unless `size` ends the text; kPadding bytes after `size` are readable.
    bool find(const uchar *data, qsizetype size, qsizetype from, qsizetype to) const;

private:
    friend class PhraseScan;

    // A byte b passes when (b | mask) == value: one test covers two bytes
    // that differ in one bit, as the cases of most letters do.
    struct ByteTest
    {
        uchar mask = 0;
        uchar value = 0;
    };

    // One character of the phrase and the bytes it can stand for in a file.
    struct Character
    {
        qsizetype firstUnit = 0;
        QVector<QByteArray> encodings; // every byte form that lower-cases to it
        int length = 0;                // the length all encodings share, 0 if none
        QVector<ByteTest> lastByte;    // tests of the encodings' last bytes
        double frequency = 1.0;        // how often those last bytes occur in extracts
        bool anchorable = false;
    };

    using Units = QVarLengthArray<char16_t, 256>;
    static constexpr qsizetype kFound = -1;
    using Scan = qsizetype (*)(const PhraseMatcher &, const uchar *, qsizetype, qsizetype, qsizetype);

    void splitCharacters();
    Character character(qsizetype firstUnit, qsizetype units) const;
    void chooseAnchors();
    void setContexts();
    void buildPartialMatchTable();
    void chooseScan();

    // The bytes that checking one place decodes, about.
    qsizetype verificationCost() const { return 3 * m_phrase.size() + 8; }
    bool matchesAtAnchor(const uchar *data, qsizetype size, qsizetype lastByte) const;
    bool matchesAround(const uchar *data, qsizetype size, qsizetype start, qsizetype unitsBefore) const;
    bool findUnanchored(const uchar *data, qsizetype size, qsizetype from, qsizetype to) const;

    QString m_phrase;
    const char16_t *m_lower = nullptr;
    QVector<Character> m_characters;
    QVector<qsizetype> m_failure; // the phrase's partial-match table, for the linear scan
    bool m_impossible = false;
    int m_first = -1; // the anchor characters; m_second is -1 for one anchor
    int m_second = -1;
    int m_distance = 0; // bytes from the first anchor's last byte to the second's
    qsizetype m_contextBefore = 0;
    qsizetype m_contextAfter = 0;
    Scan m_scan = nullptr;
};
