// norvalis-render: writes the page the document view shows for an extract as
// HTML. With --pdf it hands over to norvalis-render-pdf, which needs the
// browser engine; HTML output loads no more than the renderer.
#include "RenderCommand.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Runs norvalis-render-pdf from the same folder with the same arguments.
int handOverToPdfTool(char *argv[])
{
    std::string self(argv[0]);
    char resolved[4096];
    const ssize_t length = ::readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (length > 0)
        self.assign(resolved, size_t(length));
    const size_t slash = self.rfind('/');
    const std::string pdfTool =
        (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + "norvalis-render-pdf";
    argv[0] = const_cast<char *>(pdfTool.c_str());
    ::execv(pdfTool.c_str(), argv);
    std::fprintf(stderr, "norvalis-render: не удалось запустить %s: %s\n", pdfTool.c_str(), std::strerror(errno));
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (RenderCommand::wantsPdf(argc, argv))
        return handOverToPdfTool(argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("norvalis-render"));
    return RenderCommand(QCoreApplication::arguments()).run();
}
