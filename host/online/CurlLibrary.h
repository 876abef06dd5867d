// libcurl, loaded the first time a connection to a service at a URL is made: the game's process
// maps it and the two dozen libraries it needs (about 5 MB) only when it plays online.
#pragma once

// libraries
#include <curl/curl.h>

namespace quorvex::desktop {

struct CurlLibrary {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
};

// The library, loaded and initialised once; nullptr (the reason said once on standard error)
// when it cannot be loaded.
const CurlLibrary* curlLibrary();

}  // namespace quorvex::desktop
