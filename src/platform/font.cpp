// The text face: found through fontconfig, rasterised once by FreeType into
// monochrome masks. Monochrome because every glyph pixel must be exactly one
// palette index; anti-aliased edges would need colours the palette lacks.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <memory>
#include <string>

#include "platform/font_face.h"
#include "platform/font_handles.h"
#include "platform/platform.h"

namespace platform {
namespace {

struct FaceFile {
    std::string path;
    int index = 0;
};

// Asks fontconfig for the face; only a scalable, fixed-width match will do,
// because every field is laid out in equal character cells.
bool findFace(const char* faceName, bool bold, FaceFile& found) {
    FcConfigHandle config(FcInitLoadConfigAndFonts());
    if (!config) return false;
    FcPatternHandle pattern(FcPatternCreate());
    if (!pattern) return false;
    const char* family = faceName != nullptr && faceName[0] != '\0' ? faceName : "monospace";
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (!FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern)) return false;
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    FcPatternHandle match(FcFontMatch(config.get(), pattern.get(), &result));
    if (!match || result != FcResultMatch) return false;

    FcBool scalable = FcFalse;
    int spacing = FC_PROPORTIONAL;
    if (FcPatternGetBool(match.get(), FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) return false;
    if (FcPatternGetInteger(match.get(), FC_SPACING, 0, &spacing) != FcResultMatch) return false;
    if (spacing != FC_MONO && spacing != FC_CHARCELL) return false;

    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return false;
    found.path = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &found.index) != FcResultMatch) found.index = 0;
    return true;
}

FT_Long roundPixels(FT_Pos value26_6) { return (value26_6 + 32) >> 6; }

// Scales the face so that ascent plus descent, the way the Windows metrics of
// the face count them, is exactly cellHeight pixels; returns the baseline row.
bool sizeFace(FT_Face face, int32_t cellHeight, int32_t& baseline) {
    FT_Long ascent = face->ascender;
    FT_Long descent = -face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    }
    if (ascent + descent <= 0 || face->units_per_EM == 0) return false;
    const FT_F26Dot6 ppem = static_cast<FT_F26Dot6>(cellHeight) * 64 * face->units_per_EM / (ascent + descent);
    if (FT_Set_Char_Size(face, 0, ppem, 72, 72) != 0) return false;
    baseline = static_cast<int32_t>(roundPixels(FT_MulFix(ascent, face->size->metrics.y_scale)));
    if (baseline < 1) baseline = 1;
    if (baseline > cellHeight) baseline = cellHeight;
    return true;
}

bool loadGlyph(FT_Face face, unsigned long code, bool embolden) {
    if (FT_Load_Char(face, code, FT_LOAD_TARGET_MONO) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (embolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // A face without a bold style gets its strokes thickened, as the
        // system text drawing did for a bold request.
        const FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
        FT_Outline_Embolden(&slot->outline, strength);
    }
    return FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) == 0 && slot->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
}

void copyGlyph(const FT_GlyphSlot slot, int32_t baseline, Font& font, uint8_t* mask) {
    const FT_Bitmap& bitmap = slot->bitmap;
    const int rows = static_cast<int>(bitmap.rows);
    const int columns = static_cast<int>(bitmap.width);
    const int stride = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (int r = 0; r < rows; ++r) {
        const int cy = baseline - slot->bitmap_top + r;
        if (cy < 0 || cy >= font.cellHeight) continue;
        const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(bitmap.pitch < 0 ? rows - 1 - r : r) * stride;
        for (int c = 0; c < columns; ++c) {
            const int cx = slot->bitmap_left + c;
            if (cx < 0 || cx >= font.cellWidth) continue;
            if (row[c >> 3] & (0x80 >> (c & 7))) mask[cy * font.cellWidth + cx] = 1;
        }
    }
}

}  // namespace

Font* fontLoad(const char* faceName, int32_t cellHeight, bool bold) {
    if (cellHeight < 1 || cellHeight > kMaxCellSize) return nullptr;
    FaceFile file;
    if (!findFace(faceName, bold, file)) return nullptr;

    FtLibraryHandle library = ftLibraryOpen();
    if (!library) return nullptr;
    FtFaceHandle face = ftFaceOpen(library.get(), file.path.c_str(), file.index);
    if (!face || !FT_IS_SCALABLE(face.get())) return nullptr;

    int32_t baseline = 0;
    if (!sizeFace(face.get(), cellHeight, baseline)) return nullptr;
    const bool embolden = bold && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;

    // Fixed width: the advance of one glyph is the cell width of all.
    if (!loadGlyph(face.get(), 'M', embolden)) return nullptr;
    const FT_Long advance = roundPixels(face->glyph->advance.x);
    if (advance < 1 || advance > kMaxCellSize) return nullptr;

    auto font = std::make_unique<Font>(static_cast<int32_t>(advance), cellHeight);
    for (int32_t code = kFirstGlyph; code <= kLastGlyph; ++code) {
        // A character the face lacks stays an empty cell.
        if (!loadGlyph(face.get(), static_cast<unsigned long>(code), embolden)) continue;
        copyGlyph(face->glyph, baseline, *font, font->mask(static_cast<unsigned char>(code)));
    }
    font->measureInk();
    return font.release();
}

}  // namespace platform
