// Owning wrappers of the fontconfig and FreeType handles the font loader
// uses, so every early return frees what was made so far.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace platform {

struct FcConfigFree {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct FcPatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FtLibraryFree {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FtFaceFree {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

using FcConfigHandle = std::unique_ptr<FcConfig, FcConfigFree>;
using FcPatternHandle = std::unique_ptr<FcPattern, FcPatternFree>;
using FtLibraryHandle = std::unique_ptr<FT_LibraryRec_, FtLibraryFree>;
using FtFaceHandle = std::unique_ptr<FT_FaceRec_, FtFaceFree>;

inline FtLibraryHandle ftLibraryOpen() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return nullptr;
    return FtLibraryHandle(library);
}

inline FtFaceHandle ftFaceOpen(FT_Library library, const char* fileName, FT_Long index) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, fileName, index, &face) != 0) return nullptr;
    return FtFaceHandle(face);
}

}  // namespace platform
