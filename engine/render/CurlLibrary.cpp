/*
 * Loads libcurl at run time and fills a table of function pointers that callers use in place of
 * linked calls. get() does the work on its first call and every later call returns that same
 * outcome, so a failed load is not retried.
 */
#include "engine/render/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

// Written only inside the call_once in get(), and read by loadError() after get() has returned, so
// it needs no lock of its own.
QString lastLoadError;

// The pointer type is deduced from target, and dlsym cannot check it: the member's declared
// signature must match libcurl's.
template<typename Function> bool resolve(void *library, const char *name, Function &target, QString *error)
{
    target = reinterpret_cast<Function>(::dlsym(library, name));
    if (!target)
        *error = QStringLiteral("в библиотеке libcurl нет функции %1").arg(QLatin1String(name));
    return target != nullptr;
}

} // namespace

const CurlLibrary *CurlLibrary::get()
{
    static CurlLibrary library;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] { loaded = library.load(&lastLoadError); });
    return loaded ? &library : nullptr;
}

QString CurlLibrary::loadError()
{
    get();
    return lastLoadError;
}

bool CurlLibrary::load(QString *error)
{
    // The same major version as the headers this was built with; kept loaded.
    void *library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        *error =
            QStringLiteral("не удалось загрузить библиотеку libcurl (%1)").arg(QString::fromLocal8Bit(::dlerror()));
        return false;
    }
    // Kept local because it is needed just once, below, and must run before any easy handle is
    // created.
    CURLcode (*global_init)(long) = nullptr;
    // The chain stops at the first missing function, so error names that one and the remaining
    // pointers stay unset; get() then returns null and nobody calls through them.
    if (!resolve(library, "curl_global_init", global_init, error)
        || !resolve(library, "curl_easy_init", easy_init, error)
        || !resolve(library, "curl_easy_cleanup", easy_cleanup, error)
        || !resolve(library, "curl_easy_setopt", easy_setopt, error)
        || !resolve(library, "curl_easy_perform", easy_perform, error)
        || !resolve(library, "curl_easy_getinfo", easy_getinfo, error)
        || !resolve(library, "curl_easy_strerror", easy_strerror, error)
        || !resolve(library, "curl_version_info", version_info, error))
        return false;
    if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        *error = QStringLiteral("библиотека libcurl не запустилась");
        return false;
    }
    return true;
}
