// Makes the game's icon at the sizes the desktop looks for, from nothing but
// this code: OUTPUT_FOLDER/<size>x<size>/brask.png for each size. The output
// is the same on every run.
//
// Usage: brask_generate_icons OUTPUT_FOLDER SIZE...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "assets/icon_design.h"
#include "assets/png_file.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SIZE...\n", argv[0]);
        return 2;
    }
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "%s: no icon of size '%s'\n", argv[0], argv[i]);
            return 2;
        }
        const std::string folder = std::string(argv[1]) + "/" + std::to_string(size) + "x" + std::to_string(size);
        std::error_code failed;
        std::filesystem::create_directories(folder, failed);
        ok = !failed && writePng(folder + "/brask.png", size, size, paintIcon(size)) && ok;
    }
    if (!ok) {
        std::fprintf(stderr, "%s: could not write into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
