// The ripple render's wide vector form: the same picture rows as the plain
// one, for CPUs with 512-bit byte permutes.
#pragma once

#include <cstdint>

// Samples from here on lie past the picture's end and draw 0.
constexpr uint32_t kRippleSampleLimit = 76799;

// Whether the render may use the wide form where the CPU has it (the
// default); off, the plain loops run, so tests and benchmarks can check and
// time both.
void allowWideRipples(bool allowed);
// Whether the wide form runs here: the CPU has it and it is allowed.
bool canRenderWide();
// Draws picture row y of to from from, bent by the slopes of field rows y
// and y + 1 of h, as the plain render's row does. True when the water there
// is rough: most of the row's samples were steep, and the plain form would
// have drawn it at least as fast.
bool renderRowWide(const int32_t* h, const uint8_t* from, uint8_t* to, int32_t y);
