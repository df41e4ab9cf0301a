#include "platform/sdl/frame_convert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace sdl {

namespace {

uint32_t* outputRow(uint32_t* output, int32_t outputPitch, int32_t row) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(output) + static_cast<ptrdiff_t>(row) * outputPitch);
}

// The frame's row y, or nullptr where it lies outside the handed-over rectangle.
const uint8_t* frameRow(const Frame& frame, int32_t y) {
    if (y < 0 || y >= std::min(frame.copyHeight, frame.height)) return nullptr;
    return frame.pixels.data() + static_cast<size_t>(y) * frame.width;
}

int32_t columnsShown(const Frame& frame) { return std::clamp(frame.copyWidth, 0, frame.width); }

// One frame row looked up into out: frame.width pixels, black where the row
// or its columns were not handed over.
void convertRow(const uint8_t* in, int32_t columns, int32_t width, const ScreenColours& colours, uint32_t black,
                uint32_t* __restrict out, bool stream) {
    int32_t x = 0;
    if (in != nullptr) {
        lookUpRow(in, columns, colours, out, stream);
        x = columns;
    }
    std::fill(out + x, out + width, black);
}

// Whole and fractional enlargements alike: each output pixel shows the frame
// pixel under its centre. A frame row is looked up once and spread over the
// output columns of every output row that shows it. The screen's pixels are
// written with streaming stores where the CPU has the wide loops: the display
// server reads them next, and a frame of a big screen would only push
// everything else out of the caches.
RowSpan drawEnlarged(const Frame& frame, const ScreenColours& colours, uint32_t black, const FrameFit& fit,
                     RowSpan rows, uint32_t* output, int32_t outputPitch) {
    const int32_t columns = columnsShown(frame);
    const bool sameWidth = fit.width == frame.width;
    // Kept from call to call: the output width rarely changes.
    static ColumnSpread spread;
    static std::vector<uint32_t> converted;
    if (!sameWidth) {
        if (!spread.plannedFor(frame.width, fit.width)) spread.plan(frame.width, fit.width);
        converted.resize(static_cast<size_t>(frame.width) + ColumnSpread::kRowSlack);
    }
    // Rows streamed to the screen bypass the caches, so a repeated row is
    // spread again from the looked-up row rather than read back from there.
    const bool respread = !sameWidth && spread.streams();
    // The first output row showing frame row rows.begin.
    int32_t y = fit.wholeFactor > 0 ? rows.begin * fit.wholeFactor
                                    : static_cast<int32_t>(int64_t(rows.begin) * fit.height / frame.height);
    while (y > 0 && nearestSource(y - 1, fit.height, frame.height) >= rows.begin) --y;
    while (y < fit.height && nearestSource(y, fit.height, frame.height) < rows.begin) ++y;
    const int32_t first = y;
    const uint32_t* previous = nullptr;
    int32_t previousSource = -1;
    for (; y < fit.height; ++y) {
        const int32_t sy = nearestSource(y, fit.height, frame.height);
        if (sy >= rows.end) break;
        uint32_t* __restrict out = outputRow(output, outputPitch, fit.y + y) + fit.x;
        if (sy == previousSource && !respread) {
            std::memcpy(out, previous, static_cast<size_t>(fit.width) * 4);
        } else if (sameWidth) {
            convertRow(frameRow(frame, sy), columns, frame.width, colours, black, out, true);
        } else {
            if (sy != previousSource)
                convertRow(frameRow(frame, sy), columns, frame.width, colours, black, converted.data(), false);
            spread.spread(converted.data(), out, true);
        }
        previous = out;
        previousSource = sy;
    }
    if (y == first) return {0, 0};
    return {fit.y + first, fit.y + y};
}

// The frame pixels [first, last) that output pixel d of n covers.
RowSpan coveredBy(int32_t d, int32_t n, int32_t size) {
    const int32_t first = static_cast<int32_t>(int64_t(d) * size / n);
    const int32_t last = static_cast<int32_t>((int64_t(d + 1) * size + n - 1) / n);
    return {first, std::max(last, first + 1)};
}

// A colour's three channels in one number, 21 bits apart: while no output
// pixel covers more than 8,224 frame pixels, one add sums all three.
struct PackedSum {
    static constexpr uint64_t kMostTotal = (uint64_t{1} << 21) - 1;
    uint64_t value = 0;
    static PackedSum of(const platform::Rgb& c) {
        return {uint64_t{c.red} | uint64_t{c.green} << 21 | uint64_t{c.blue} << 42};
    }
    void operator+=(PackedSum other) { value += other.value; }
    uint32_t red() const { return uint32_t(value & kMostTotal); }
    uint32_t green() const { return uint32_t(value >> 21 & kMostTotal); }
    uint32_t blue() const { return uint32_t(value >> 42); }
};

// The same, a number per channel, for the few outputs so small that a pixel
// covers more than that.
struct SplitSum {
    uint32_t r = 0, g = 0, b = 0;
    static SplitSum of(const platform::Rgb& c) { return {c.red, c.green, c.blue}; }
    void operator+=(SplitSum other) {
        r += other.r;
        g += other.g;
        b += other.b;
    }
    uint32_t red() const { return r; }
    uint32_t green() const { return g; }
    uint32_t blue() const { return b; }
};

template <typename Sum>
RowSpan drawAveragedWith(const Frame& frame, const PixelFormat32& format, const FrameFit& fit, RowSpan rows,
                         uint32_t* output, int32_t outputPitch) {
    // Separable: the band's rows summed per frame column, then the columns
    // of each output pixel summed. Kept from call to call.
    static std::vector<RowSpan> spans;
    static std::vector<Sum> sums;  // per frame column
    static std::vector<uint32_t> scales;  // per width of a pixel's columns
    spans.resize(static_cast<size_t>(fit.width));
    int32_t widest = 1;
    for (int32_t x = 0; x < fit.width; ++x) {
        spans[size_t(x)] = coveredBy(x, fit.width, frame.width);
        widest = std::max(widest, spans[size_t(x)].end - spans[size_t(x)].begin);
    }
    scales.resize(static_cast<size_t>(widest) + 1);
    sums.resize(static_cast<size_t>(frame.width));
    Sum colour[256];
    for (int i = 0; i < 256; ++i) colour[i] = Sum::of(frame.palette[i]);
    const int32_t columns = columnsShown(frame);
    RowSpan written{fit.height, 0};
    for (int32_t y = 0; y < fit.height; ++y) {
        const RowSpan band = coveredBy(y, fit.height, frame.height);
        if (band.end <= rows.begin) continue;
        if (band.begin >= rows.end) break;
        std::fill(sums.begin(), sums.end(), Sum{});
        Sum* __restrict sum = sums.data();
        for (int32_t sy = band.begin; sy < band.end; ++sy) {
            const uint8_t* in = frameRow(frame, sy);
            if (in == nullptr) continue;  // black adds nothing
            for (int32_t sx = 0; sx < columns; ++sx) sum[sx] += colour[in[sx]];
        }
        uint32_t* out = outputRow(output, outputPitch, fit.y + y) + fit.x;
        // The mean by a multiply: a division per pixel would cost more than
        // all the rest. One scale per width a pixel's columns can have.
        const uint32_t height = uint32_t(band.end - band.begin);
        for (int32_t w = 1; w <= widest; ++w) {
            const uint32_t count = height * uint32_t(w);
            scales[size_t(w)] = (65536u + count / 2) / count;
        }
        for (int32_t x = 0; x < fit.width; ++x) {
            const RowSpan span = spans[size_t(x)];
            Sum total;
            for (int32_t sx = span.begin; sx < span.end; ++sx) total += sums[size_t(sx)];
            const uint32_t scale = scales[size_t(span.end - span.begin)];
            auto mean = [scale](uint32_t part) { return std::min<uint32_t>((part * scale + 32768u) >> 16, 255u); };
            out[x] = format.opaque | mean(total.red()) << format.redShift | mean(total.green()) << format.greenShift |
                     mean(total.blue()) << format.blueShift;
        }
        written.begin = std::min(written.begin, y);
        written.end = y + 1;
    }
    if (written.end == 0) return {0, 0};
    return {fit.y + written.begin, fit.y + written.end};
}

RowSpan drawAveraged(const Frame& frame, const PixelFormat32& format, const FrameFit& fit, RowSpan rows,
                     uint32_t* output, int32_t outputPitch) {
    // The most frame pixels one output pixel covers, or a little more.
    const uint64_t most = uint64_t(frame.height / fit.height + 2) * uint64_t(frame.width / fit.width + 2);
    if (most * 255 <= PackedSum::kMostTotal)
        return drawAveragedWith<PackedSum>(frame, format, fit, rows, output, outputPitch);
    return drawAveragedWith<SplitSum>(frame, format, fit, rows, output, outputPitch);
}

}  // namespace

void convertFrame(const Frame& frame, uint32_t* destination, int32_t destinationPitch) {
    ScreenColours colours;
    const PixelFormat32 argb;
    makeColours(frame.palette, argb, colours);
    FrameFit identity;
    identity.width = frame.width;
    identity.height = frame.height;
    identity.wholeFactor = 1;
    drawFrameRows(frame, colours, argb, identity, {0, frame.height}, destination, destinationPitch);
}

bool useIntegerScale(int32_t outputWidth, int32_t outputHeight, int32_t logicalWidth, int32_t logicalHeight) {
    if (logicalWidth <= 0 || logicalHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return false;
    const double fractional = std::min(static_cast<double>(outputWidth) / logicalWidth,
                                       static_cast<double>(outputHeight) / logicalHeight);
    const double whole = std::floor(fractional);
    return whole >= 1.0 && whole >= 0.75 * fractional;
}

FrameFit fitFrame(int32_t outputWidth, int32_t outputHeight, int32_t frameWidth, int32_t frameHeight) {
    FrameFit fit;
    if (outputWidth <= 0 || outputHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) return fit;
    if (useIntegerScale(outputWidth, outputHeight, frameWidth, frameHeight)) {
        fit.wholeFactor = std::min(outputWidth / frameWidth, outputHeight / frameHeight);
        fit.width = frameWidth * fit.wholeFactor;
        fit.height = frameHeight * fit.wholeFactor;
    } else {
        const double scale = std::min(static_cast<double>(outputWidth) / frameWidth,
                                      static_cast<double>(outputHeight) / frameHeight);
        fit.width = std::clamp(static_cast<int32_t>(std::floor(frameWidth * scale)), 1, outputWidth);
        fit.height = std::clamp(static_cast<int32_t>(std::floor(frameHeight * scale)), 1, outputHeight);
    }
    fit.x = (outputWidth - fit.width) / 2;
    fit.y = (outputHeight - fit.height) / 2;
    return fit;
}

void makeColours(const platform::Rgb palette[256], const PixelFormat32& format, ScreenColours& colours) {
    for (int i = 0; i < 256; ++i) {
        const platform::Rgb& entry = palette[i];
        colours.colours[i] = format.opaque | uint32_t{entry.red} << format.redShift | uint32_t{entry.green} << format.greenShift |
                             uint32_t{entry.blue} << format.blueShift;
    }
    splitColours(colours);
}

RowSpan drawFrameRows(const Frame& frame, const ScreenColours& colours, const PixelFormat32& format,
                      const FrameFit& fit, RowSpan rows, uint32_t* output, int32_t outputPitch) {
    rows.begin = std::max(rows.begin, 0);
    rows.end = std::min(rows.end, frame.height);
    if (rows.begin >= rows.end || fit.width <= 0 || fit.height <= 0 || output == nullptr) return {0, 0};
    if (fit.wholeFactor > 0 || (fit.width >= frame.width && fit.height >= frame.height))
        return drawEnlarged(frame, colours, format.opaque, fit, rows, output, outputPitch);
    return drawAveraged(frame, format, fit, rows, output, outputPitch);
}

void fillBars(uint32_t* output, int32_t outputPitch, int32_t outputWidth, int32_t outputHeight, const FrameFit& fit,
              const PixelFormat32& format) {
    const uint32_t black = format.opaque;
    for (int32_t y = 0; y < outputHeight; ++y) {
        uint32_t* out = outputRow(output, outputPitch, y);
        if (y < fit.y || y >= fit.y + fit.height) {
            std::fill(out, out + outputWidth, black);
            continue;
        }
        std::fill(out, out + std::min(fit.x, outputWidth), black);
        std::fill(out + std::min(fit.x + fit.width, outputWidth), out + outputWidth, black);
    }
}

}  // namespace sdl
