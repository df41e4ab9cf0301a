// Makes the game's own run-time files from nothing but this code: the title
// picture (whose colour table is the game's palette), the palette file used
// while the display is set up, the closing sound and the sounds of a round.
// The output is the same on every run.
//
// Usage: brask_generate_assets OUTPUT_FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "assets/asset_files.h"
#include "assets/closing_sound.h"
#include "assets/palette_design.h"
#include "assets/round_sounds.h"
#include "assets/title_scene.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const PaletteTable palette = designPalette();

    const std::vector<uint8_t> title = paintTitlePicture(palette);
    // A 16 x 16 swatch of every entry, in index order.
    std::vector<uint8_t> swatch(256);
    for (int i = 0; i < 256; ++i) swatch[size_t(i)] = uint8_t(i);

    const int sampleRate = 44100;
    bool ok = writeBmp8(folder + "quelm4ra.bmp", kTitleWidth, kTitleHeight, title, palette);
    ok = writeBmp8(folder + "palette.bmp", 16, 16, swatch, palette) && ok;
    ok = writeWav(folder + "delay.wav", synthesiseClosingSound(sampleRate), sampleRate) && ok;
    ok = writeWav(folder + "getready.wav", synthesiseGetReady(sampleRate), sampleRate) && ok;
    ok = writeWav(folder + "crash.wav", synthesiseCrash(sampleRate), sampleRate) && ok;
    ok = writeWav(folder + "escape.wav", synthesiseEscape(sampleRate), sampleRate) && ok;
    ok = writeWav(folder + "roundend.wav", synthesiseRoundEnd(sampleRate), sampleRate) && ok;
    ok = writeWav(folder + "matchwon.wav", synthesiseMatchWon(sampleRate), sampleRate) && ok;
    if (!ok) {
        std::fprintf(stderr, "%s: could not write into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
