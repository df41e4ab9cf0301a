// Turning the phone server on and off, with a new join code each time.
#pragma once

#include <cstdint>

constexpr int32_t kDefaultPhonesPort = 8960;
// The first port tried (--phones-port); the next free one when it is taken.
extern int32_t g_phonesPort;
// The current join code, "" while the server is off.
extern char g_joinCode[7];

// Starts the server with a fresh code; false (and off) when it cannot listen.
bool phonesOn();
// Lets every phone go and stops the server.
void phonesOff();
bool phonesListening();
// The address a phone opens, "http://192.168.1.5:8960/#k=482915", for the
// machine's first address (or "" with none, or while off).
void phoneJoinAddress(char (&text)[80]);
