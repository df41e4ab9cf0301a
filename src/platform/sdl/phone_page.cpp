/*
 * Looks a request's path up in a fixed table of built-in files by exact, case-sensitive match.
 */
#include "platform/sdl/phone_page.h"

#include <cstring>

#include "phone_page_files.h"

namespace phones {

namespace {

const PageFile kFiles[] = {
    {"/", "text/html; charset=utf-8", kPhonePageHtml, sizeof kPhonePageHtml},
    {"/phone.css", "text/css; charset=utf-8", kPhonePageCss, sizeof kPhonePageCss},
    {"/phone.js", "text/javascript; charset=utf-8", kPhonePageScript, sizeof kPhonePageScript},
};

}  // namespace

const PageFile* pageFile(const char* uri) {
    if (uri == nullptr) return nullptr;
    // For /phone.js?v=2 this is 9, the path before the query; without a query it is the whole
    // length.
    size_t length = std::strcspn(uri, "?");
    for (const PageFile& file : kFiles) {
        if (std::strlen(file.path) == length && std::strncmp(file.path, uri, length) == 0) return &file;
    }
    return nullptr;
}

}  // namespace phones
