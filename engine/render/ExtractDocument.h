#pragma once

#include "engine/render/RenderProblem.h"
#include "engine/render/TransformGuard.h"

#include <QString>

#include <functional>
#include <memory>

class RegularFileReader;
struct _xmlDoc;
class XmlErrorLog;

// An extract file read and parsed, or the reason it could not be, in Russian.
// Nothing outside the file is ever read: no network, no external entities or
// DTDs. A reference to an external entity reads as it is written ("&x;").
class ExtractDocument
{
public:
    static constexpr qint64 maxFileBytes = 512LL * 1024 * 1024;

    // How long the parse may run and how much memory it may take, by the
    // file's size, and whether its result is still wanted.
    struct ParseBounds
    {
        std::function<TransformGuard::Limits(qint64 fileBytes)> limitsFor;
        std::function<bool()> stillWanted;
        // The most memory showing the file may take at all; a file that
        // surely needs more is refused before it is read. 0: no such cap.
        qint64 maxMemoryBytes = 0;
    };

    // log: where the parser's messages go during this render; the first error
    // names the problem of a malformed file.
    static ExtractDocument load(const QString &path, const XmlErrorLog &log, const ParseBounds &bounds);
    // The first `bytes` of a larger file read as far as they go: the elements
    // still open there end with what was read. Not loaded when that part is not
    // well-formed, declares entities or meets a bound (load() then says why).
    static ExtractDocument loadHead(const QString &path, const XmlErrorLog &log, const ParseBounds &bounds,
                                    qint64 bytes);

    bool isLoaded() const { return bool(m_doc); }
    _xmlDoc *doc() const { return m_doc.get(); }
    const RenderProblem &problem() const { return m_problem; }
    qint64 fileSize() const { return m_fileSize; }
    // The tree is not freed: the process is about to end.
    void leaveToExit();
    // Only the first part of the file was read (loadHead).
    bool isPartial() const { return m_partial; }

private:
    using DocPointer = std::unique_ptr<_xmlDoc, void (*)(_xmlDoc *)>;

    ExtractDocument();
    static ExtractDocument failed(const RenderProblem &problem);
    static ExtractDocument failed(const QString &text) { return failed(RenderProblem{text, {}}); }
    static ExtractDocument parse(RegularFileReader &file, int options, const XmlErrorLog &log, TransformGuard &guard);
    static ExtractDocument parseHead(RegularFileReader &file, qint64 bytes, TransformGuard &guard);

    DocPointer m_doc;
    RenderProblem m_problem;
    qint64 m_fileSize = 0;
    bool m_partial = false;
};
