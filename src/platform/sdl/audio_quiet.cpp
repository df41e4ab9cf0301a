#include "platform/sdl/audio_quiet.h"

#include <dlfcn.h>

namespace {

// The handler type of ALSA's snd_lib_error_set_handler, spelled out so that
// the build needs no ALSA headers: SDL loads the library at run time too.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

namespace sdl {

void quietAudioLibraries() {
    static const bool quieted = [] {
        // The same soname SDL opens, so both share the one library and its
        // handler; kept open for the life of the process, so the handler
        // stays valid after SDL lets go of its own reference.
        void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (alsa == nullptr) return false;  // no ALSA, nothing to quiet
        const auto set = reinterpret_cast<SetAlsaErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
        return set != nullptr && set(ignoreAlsaError) == 0;
    }();
    static_cast<void>(quieted);
}

}  // namespace sdl
