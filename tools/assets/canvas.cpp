/*
 * Shrinks and blurs pictures by weighted sums of pixels, each time into a new Canvas, leaving the
 * input unchanged.
 */
#include "canvas.h"

#include <cmath>

// factor must be at least 1. Columns and rows that fill no whole block are dropped: width 10 with
// factor 4 gives 2.
Canvas downsample(const Canvas& image, int factor) {
    Canvas out(image.width / factor, image.height / factor);
    const float weight = 1.0f / float(factor * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            Colour sum;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) sum = sum + image.at(x * factor + dx, y * factor + dy);
            out.at(x, y) = sum * weight;
        }
    return out;
}

Canvas blur(const Canvas& image, float sigma) {
    // sigma must be above 0. A sigma of 1.5 gives radius 5 and 11 weights.
    const int radius = int(std::ceil(sigma * 3));
    std::vector<float> kernel(size_t(2 * radius + 1));
    float total = 0;
    for (int i = -radius; i <= radius; ++i) total += kernel[size_t(i + radius)] = std::exp(-0.5f * float(i * i) / (sigma * sigma));
    // Weights that add up to 1 keep an even area at its brightness.
    for (float& k : kernel) k /= total;
    // Edges clamp: the picture's border continues outward.
    auto pass = [&](const Canvas& in, bool horizontal) {
        Canvas out(in.width, in.height);
        for (int y = 0; y < in.height; ++y)
            for (int x = 0; x < in.width; ++x) {
                Colour sum;
                for (int i = -radius; i <= radius; ++i) {
                    int sx = horizontal ? x + i : x, sy = horizontal ? y : y + i;
                    sx = sx < 0 ? 0 : sx >= in.width ? in.width - 1 : sx;
                    sy = sy < 0 ? 0 : sy >= in.height ? in.height - 1 : sy;
                    sum = sum + in.at(sx, sy) * kernel[size_t(i + radius)];
                }
                out.at(x, y) = sum;
            }
        return out;
    };
    // Blurring rows and then columns equals the full square kernel, with far fewer reads per
    // pixel.
    return pass(pass(image, true), false);
}
