// Any thread: asks the main thread's message loop for an orderly close.
#pragma once

void requestClose();
