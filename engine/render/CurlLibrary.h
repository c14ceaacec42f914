#pragma once

#include <curl/curl.h>

#include <QString>

// libcurl, loaded on the first network fetch rather than at start-up: with
// its TLS and Kerberos libraries it costs more to load and initialise than the
// whole render of a local extract, and most renders never touch the network.
// The calls are libcurl's own, reached through the loaded library.
class CurlLibrary
{
public:
    // The library, loaded and initialised once; null when it cannot be loaded
    // (loadError() then says why). Safe to call from several threads.
    static const CurlLibrary *get();
    static QString loadError();

    CURL *(*easy_init)();
    void (*easy_cleanup)(CURL *);
    CURLcode (*easy_setopt)(CURL *, CURLoption, ...);
    CURLcode (*easy_perform)(CURL *);
    CURLcode (*easy_getinfo)(CURL *, CURLINFO, ...);
    const char *(*easy_strerror)(CURLcode);
    curl_version_info_data *(*version_info)(CURLversion);

private:
    CurlLibrary() = default;
    bool load(QString *error);
};
