#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>

class PhraseMatcher;

// Reads an extract as the search reads text: lines end at LF; every CR is
// dropped (before LF it ends the line with it, alone it counts for nothing);
// a Ctrl-Z byte ends the file. The bytes go to a PhraseMatcher a chunk at a
// time, so a file of any size or line length takes the same memory.
class ExtractTextReader
{
public:
    static constexpr qsizetype defaultChunk = 256 * 1024;

    // chunk: the bytes read at a time, the context the matcher needs aside.
    explicit ExtractTextReader(const PhraseMatcher &matcher, qsizetype chunk = defaultChunk);
    ~ExtractTextReader();

    // True when a line of the open regular file holds the phrase. Reading stops at the
    // chunk that holds the first such line. Throws AppError when reading fails.
    bool containsPhrase(int fd);

    // Reads at most room bytes into at; 0 at the end; throws AppError.
    using Source = std::function<qsizetype(uchar *at, qsizetype room)>;
    // The same for bytes that source hands over (an extract unpacked from a ZIP).
    bool containsPhrase(const Source &source) { return scan(source); }

private:
    bool scan(const Source &source);
    qsizetype fill(const Source &source, uchar *at, qsizetype room, bool &ended);
    bool hasAnyLine(const Source &source);

    const PhraseMatcher &m_matcher;
    qsizetype m_chunk = 0;
    qsizetype m_capacity = 0;
    std::unique_ptr<uchar[]> m_buffer;
};
