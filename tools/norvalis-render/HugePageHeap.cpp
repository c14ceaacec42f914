#include "HugePageHeap.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace {

const char tunables[] = "GLIBC_TUNABLES";
const char hugePages[] = "glibc.malloc.hugetlb";

} // namespace

void HugePageHeap::restartOnHugePages(char *argv[])
{
    const char *set = std::getenv(tunables);
    if (set && std::strstr(set, hugePages))
        return;
    // Only the heap's pages that are used are backed, in 2 MB pieces.
    const std::string transparent = std::string(hugePages) + "=1";
    const std::string value = set && *set ? std::string(set) + ':' + transparent : transparent;
    if (::setenv(tunables, value.c_str(), 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Not restarted: go on with the ordinary pages.
    if (set)
        ::setenv(tunables, set, 1);
    else
        ::unsetenv(tunables);
}
