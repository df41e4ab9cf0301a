// The phone page's files, built into the game: the server answers from here
// and never reads a file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace phones {

struct PageFile {
    const char* path;  // as a request names it
    const char* type;  // its content type
    const uint8_t* bytes;
    size_t size;
};

// The file a GET of uri (its query, if any, ignored) asks for; nullptr for
// anything else.
const PageFile* pageFile(const char* uri);

}  // namespace phones
