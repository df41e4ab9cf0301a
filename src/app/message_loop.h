// The main thread's loop while the game runs.
#pragma once

// Pumps window events until a close is requested, then shuts the game down.
void runMessageLoop();
