// A floating-point RGB image the title art is painted into before it is
// reduced to the palette.
#pragma once

#include <cstddef>
#include <vector>

struct Colour {
    float r = 0, g = 0, b = 0;
};

inline Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Colour operator*(Colour a, float k) { return {a.r * k, a.g * k, a.b * k}; }
inline Colour mix(Colour a, Colour b, float t) { return a * (1 - t) + b * t; }

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;

    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
    Colour& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const Colour& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Averages factor x factor blocks.
Canvas downsample(const Canvas& image, int factor);
// Separable Gaussian blur with the given standard deviation in pixels.
Canvas blur(const Canvas& image, float sigma);
