// The main thread's side of the display: shows what the frame thread handed
// over. Called from the event loop only.
#pragma once

namespace sdl {

// Shows the newest handed-over frame, if one came since the last call.
void screenShowNewest();
// Draws the current picture again (the window was exposed or resized).
void screenRedraw();
// The renderer lost its textures (targets or device reset): recreates them;
// deviceLost also makes the next displayPresent report kSurfaceLost.
void screenRecreate(bool deviceLost);

}  // namespace sdl
