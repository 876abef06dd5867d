// dlopen by the soname libcurl has kept since 2006; each function looked up by its own name.
#include "host/online/CurlLibrary.h"

// standard library
#include <string>

// libraries
#include <dlfcn.h>

// engine
#include "engine/base/Log.h"

namespace quorvex::desktop {

namespace {

// Opens libcurl at run time and fills a table of its function pointers, so that a missing library
// or function gives a null table and not a program that cannot start. load hands the table out
// only once lookUp has found each function and the global initialisation has succeeded;
// curlLibrary keeps that result for later callers.
constexpr const char* kSoname = "libcurl.so.4";

template <typename Function>
bool lookUp(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) kiln::logMessage(std::string("cannot find ") + name + " in " + kSoname);
    return function != nullptr;
}

const CurlLibrary* load() {
    void* library = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror may return null, which a std::string cannot be built from.
        const char* reason = dlerror();
        kiln::logMessage(std::string("cannot load ") + kSoname + ": " + (reason ? reason : "?"));
        return nullptr;
    }
    static CurlLibrary curl;
    // The chain stops at the first missing name, so just that one is logged.
    const bool found = lookUp(library, "curl_global_init", curl.globalInit) &&
                       lookUp(library, "curl_easy_init", curl.easyInit) &&
                       lookUp(library, "curl_easy_cleanup", curl.easyCleanup) &&
                       lookUp(library, "curl_easy_setopt", curl.easySetopt) &&
                       lookUp(library, "curl_easy_perform", curl.easyPerform) &&
                       lookUp(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                       lookUp(library, "curl_slist_append", curl.slistAppend) &&
                       lookUp(library, "curl_slist_free_all", curl.slistFreeAll);
    if (!found || curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &curl;  // the library stays loaded for the rest of the process
}

}  // namespace

// The local static is initialised once even if threads race here. A null result is kept too, so a
// failed load is not tried again.
const CurlLibrary* curlLibrary() {
    static const CurlLibrary* const curl = load();
    return curl;
}

}  // namespace quorvex::desktop
