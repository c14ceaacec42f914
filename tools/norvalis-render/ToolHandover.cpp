/*
 * Finds a companion program beside the running executable and turns this process into it, falling
 * back on argv[0] for the folder.
 */
#include "ToolHandover.h"

#include "tools/ToolMessages.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

int handOverTo(const char *toolName, char *argv[])
{
    std::string self(argv[0]);
    char resolved[4096];
    // readlink() adds no terminating zero, so the length it returns bounds the copy.
    const ssize_t length = ::readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    if (length > 0)
        self.assign(resolved, size_t(length));
    const size_t slash = self.rfind('/');
    const std::string tool = (slash == std::string::npos ? std::string() : self.substr(0, slash + 1)) + toolName;
    argv[0] = const_cast<char *>(tool.c_str());
    ::execv(tool.c_str(), argv);
    // Read first, before another call can change errno.
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    tellError(QStringLiteral("norvalis-render: не удалось запустить %1: %2")
                  .arg(QString::fromLocal8Bit(tool.c_str()), reason));
    return 2;
}
