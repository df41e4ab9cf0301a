// Helpers shared by the fuzz targets: the game reads its files by name from
// the working folder, so each target works in a scratch folder of its own
// (in memory where /dev/shm exists) that is removed when the fuzzer exits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace fuzz {

inline std::filesystem::path& scratchFolder() {
    static std::filesystem::path folder;
    return folder;
}

inline void removeScratchFolder() {
    std::error_code ignored;
    if (!scratchFolder().empty()) std::filesystem::remove_all(scratchFolder(), ignored);
}

inline void enterScratchFolder(const char* target) {
    std::error_code error;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", error) ? std::filesystem::path("/dev/shm")
                                                         : std::filesystem::temp_directory_path();
    std::string pattern = (base / (std::string("brask-fuzz-") + target + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("brask fuzz: no scratch folder");
        std::abort();
    }
    scratchFolder() = pattern;
    std::filesystem::current_path(pattern);
    std::atexit(removeScratchFolder);
}

// A broken invariant is a finding like a sanitizer report: say which, abort.
inline void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

inline bool writeFile(const char* name, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// Compared with memcmp, which the fuzzer does not instrument: checks that run
// over whole screens would otherwise cost more than the code they check.
inline bool allZero(const uint8_t* bytes, size_t count) {
    static const uint8_t zeros[1024] = {};
    while (count > sizeof zeros) {
        if (std::memcmp(bytes, zeros, sizeof zeros) != 0) return false;
        bytes += sizeof zeros;
        count -= sizeof zeros;
    }
    return std::memcmp(bytes, zeros, count) == 0;
}

}  // namespace fuzz
