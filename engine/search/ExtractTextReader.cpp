#include "engine/search/ExtractTextReader.h"

#include "core/AppError.h"
#include "engine/search/FileErrorText.h"
#include "engine/search/PhraseMatcher.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The first read is small: a phrase near the start of a file, as in a
// heading, is found without reading the rest. The rest then comes a whole
// chunk at a time: an extract of a hundred kilobytes takes two reads.
constexpr qsizetype kFirstRead = 16 * 1024;
constexpr uchar kCarriageReturn = '\r';
constexpr uchar kEndOfFile = 0x1A;

// Removes every CR from bytes[0, size); returns the size left.
qsizetype dropCarriageReturns(uchar *bytes, qsizetype size)
{
    auto *found = static_cast<uchar *>(std::memchr(bytes, kCarriageReturn, size_t(size)));
    if (!found)
        return size;
    uchar *out = found;
    const uchar *in = found + 1;
    const uchar *end = bytes + size;
    while (in < end) {
        const auto *next = static_cast<const uchar *>(std::memchr(in, kCarriageReturn, size_t(end - in)));
        const uchar *stop = next ? next : end;
        std::memmove(out, in, size_t(stop - in));
        out += stop - in;
        in = stop + 1;
    }
    return out - bytes;
}

// The first CR or Ctrl-Z in bytes[0, size), or null.
const uchar *firstCarriageReturnOrEnd(const uchar *bytes, qsizetype size)
{
    const auto *carriageReturn = static_cast<const uchar *>(std::memchr(bytes, kCarriageReturn, size_t(size)));
    const qsizetype before = carriageReturn ? carriageReturn - bytes : size;
    const auto *endOfFile = static_cast<const uchar *>(std::memchr(bytes, kEndOfFile, size_t(before)));
    return endOfFile ? endOfFile : carriageReturn;
}

qsizetype readSome(int fd, uchar *at, qsizetype room)
{
    for (;;) {
        const ssize_t got = ::read(fd, at, size_t(room));
        if (got >= 0)
            return got;
        if (errno != EINTR)
            throw AppError(FileErrorText::of(errno));
    }
}

} // namespace

ExtractTextReader::ExtractTextReader(const PhraseMatcher &matcher, qsizetype chunk) : m_matcher(matcher)
{
    m_chunk = std::max<qsizetype>(chunk, 1);
    m_capacity = m_chunk + matcher.contextBefore() + matcher.contextAfter();
    m_buffer = std::make_unique<uchar[]>(size_t(m_capacity + PhraseMatcher::kPadding));
    std::memset(m_buffer.get(), 0, size_t(m_capacity + PhraseMatcher::kPadding));
}

ExtractTextReader::~ExtractTextReader() = default;

// Reads once into at[0, room): CRs dropped, cut at a Ctrl-Z; `ended` is set
// at the end of the file or at a Ctrl-Z. Returns the bytes kept.
qsizetype ExtractTextReader::fill(const Source &source, uchar *at, qsizetype room, bool &ended)
{
    qsizetype got = source(at, room);
    if (got == 0) {
        ended = true;
        return 0;
    }
    const uchar *special = firstCarriageReturnOrEnd(at, got);
    if (!special)
        return got;
    if (const void *stop = std::memchr(special, kEndOfFile, size_t(at + got - special))) {
        got = static_cast<const uchar *>(stop) - at;
        ended = true;
    }
    const qsizetype clean = special - at;
    return clean + dropCarriageReturns(at + clean, got - clean);
}

// An empty phrase is in every line: a file matches when it has one.
bool ExtractTextReader::hasAnyLine(const Source &source)
{
    uchar first = 0;
    return source(&first, 1) == 1 && first != kEndOfFile;
}

bool ExtractTextReader::containsPhrase(int fd)
{
    // A regular file gives fewer bytes than asked only at its end: no read is
    // spent on hearing that from it again.
    bool atEnd = false;
    return scan([fd, &atEnd](uchar *at, qsizetype room) {
        if (atEnd)
            return qsizetype(0);
        const qsizetype got = readSome(fd, at, room);
        atEnd = got < room;
        return got;
    });
}

bool ExtractTextReader::scan(const Source &source)
{
    if (m_matcher.isEmpty())
        return hasAnyLine(source);
    uchar *buffer = m_buffer.get();
    const qsizetype before = m_matcher.contextBefore();
    const qsizetype after = m_matcher.contextAfter();
    const bool impossible = m_matcher.isImpossible();
    qsizetype size = 0;
    qsizetype scanned = 0;
    bool ended = false;
    qsizetype readSize = std::min(kFirstRead, m_chunk);
    for (;;) {
        size += fill(source, buffer + size, std::min(readSize, m_capacity - size), ended);
        readSize = m_chunk;
        const qsizetype to = ended ? size : size - after;
        if (!impossible && to > scanned) {
            // The scan reads past the end and ignores what it finds: keep it defined.
            std::memset(buffer + size, 0, PhraseMatcher::kPadding);
            if (m_matcher.find(buffer, size, scanned, to))
                return true;
        }
        scanned = std::max(scanned, to);
        if (ended)
            return false;
        if (size == m_capacity) {
            const qsizetype keepFrom = std::max<qsizetype>(0, scanned - before);
            std::memmove(buffer, buffer + keepFrom, size_t(size - keepFrom));
            size -= keepFrom;
            scanned -= keepFrom;
        }
    }
}
