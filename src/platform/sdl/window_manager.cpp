/*
 * Asks the X server, through the window SDL made, whether a window manager has announced itself,
 * and answers true wherever that cannot be asked: a build without X11, no window, or another video
 * driver.
 */
#include "platform/sdl/window_manager.h"

#include <SDL_syswm.h>

#if defined(BRASK_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace sdl {

bool windowManagerRunning(SDL_Window* window) {
#if defined(BRASK_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    // A running window manager names its check window on the root window.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // The lookup does not create the atom, so None means no client has ever used the name here and
    // no window manager can have set it.
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &after, &data);
    // Success alone proves nothing: a property that is not there also returns Success, with no
    // items.
    const bool found = status == Success && data != nullptr && count == 1;
    if (data != nullptr) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

}  // namespace sdl
