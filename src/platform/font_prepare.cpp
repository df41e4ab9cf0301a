// A face opened ahead of its first use, on a thread of its own.
#include <future>
#include <mutex>
#include <string>
#include <system_error>

#include "platform/font_face.h"
#include "platform/platform.h"

namespace platform {
namespace {

struct PreparedFace {
    std::mutex mutex;
    std::string name;
    int32_t cellHeight = 0;
    bool bold = false;
    std::future<Font*> font;

    // One that was never asked for goes at exit.
    ~PreparedFace() {
        if (font.valid()) fontClose(font.get());
    }
};

PreparedFace& preparedFace() {
    static PreparedFace prepared;
    return prepared;
}

std::string nameOf(const char* faceName) { return faceName != nullptr ? faceName : ""; }

}  // namespace

void fontPrepare(const char* faceName, int32_t cellHeight, bool bold) {
    PreparedFace& prepared = preparedFace();
    std::lock_guard lock(prepared.mutex);
    if (prepared.font.valid()) return;
    prepared.name = nameOf(faceName);
    prepared.cellHeight = cellHeight;
    prepared.bold = bold;
    try {
        prepared.font = std::async(std::launch::async, [name = prepared.name, cellHeight, bold] {
            return fontLoad(name.c_str(), cellHeight, bold);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the face is opened when it is asked for.
    }
}

Font* fontOpen(const char* faceName, int32_t cellHeight, bool bold) {
    PreparedFace& prepared = preparedFace();
    {
        std::lock_guard lock(prepared.mutex);
        if (prepared.font.valid() && prepared.name == nameOf(faceName) && prepared.cellHeight == cellHeight &&
            prepared.bold == bold)
            return prepared.font.get();
    }
    return fontLoad(faceName, cellHeight, bold);
}

}  // namespace platform
