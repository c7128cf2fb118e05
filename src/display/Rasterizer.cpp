// Scan conversion of points, lines and triangles on the snapping grid.
#include "display/Rasterizer.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Turns points, lines and triangles, whose vertices already sit on a grid of 16 steps per pixel,
// into colour and depth writes. The drawing functions first settle in integers which pixels fall
// within the target's rows and columns, then work out colour, texture and depth in float. Lines
// and triangles take those values from Gradients, which holds the first vertex's values and the
// differences to the others; plain lines along an axis use a shorter loop. No state is kept here
// between calls: what carries over is in the target's picture and depth plane.
constexpr int kSubPixelBits = 4;
constexpr std::int64_t kGrid = 1 << kSubPixelBits;

// C++ division truncates toward zero, so a negative value with a remainder needs one less: -17 /
// 16 gives -1, and the floor is -2. The divisor must be positive.
std::int64_t FloorDiv(std::int64_t value, std::int64_t by) {
    std::int64_t quotient = value / by;
    return (value % by != 0 && value < 0) ? quotient - 1 : quotient;
}

// Negating before and after turns the floor into the ceiling: 17 by 16 becomes -FloorDiv(-17, 16),
// which is 2.
std::int64_t CeilDiv(std::int64_t value, std::int64_t by) {
    return -FloorDiv(-value, by);
}

// The pixel a grid position rounds to (half up).
std::int64_t PixelOfGrid(std::int64_t value) {
    // Adding half a pixel before the floor sends 8 to pixel 1, -8 to pixel 0 and -9 to pixel -1.
    return FloorDiv(value + kGrid / 2, kGrid);
}

float Channel(std::uint32_t color, int channel) {
    return static_cast<float>((color >> (8 * channel)) & 0xFF);
}

// Nearest integer, half up, held within 0..255 (truncation is the floor on positive values).
std::uint32_t RoundChannel(float value) {
    // Written as a negated comparison so that NaN also ends up as 0 and does not reach the integer
    // cast.
    if (!(value > 0))
        return 0;
    return value >= 254.5f ? 255 : static_cast<std::uint32_t>(value + 0.5f);
}

int WrapTexel(float coordinate, int size) {
    // The floor, unlike a plain cast, keeps coordinates just below zero out of texel 0: -0.25 on 4
    // texels is texel -1, which wraps to 3.
    const float scaled = std::floor(coordinate * static_cast<float>(size));
    // NaN, infinities and huge values fail this test and take texel 0, since casting them to an
    // integer could be undefined.
    if (!(std::fabs(scaled) < 1.0e9f))
        return 0;
    const int texel = static_cast<int>(static_cast<std::int64_t>(scaled) % size);
    // The remainder keeps the sign of the dividend, so a negative one is moved up by one size into
    // 0..size-1.
    return texel < 0 ? texel + size : texel;
}

std::uint32_t Modulate(std::uint32_t color, const TextureImage& texture, float u, float v) {
    // A texture without texels leaves the colour as it is; this also keeps WrapTexel from taking a
    // remainder by zero.
    if (texture.width <= 0 || texture.height <= 0)
        return color;
    // Texels are stored row by row, v choosing the row and u the column; the cast makes the
    // multiplication run in size_t instead of int.
    const std::uint32_t texel =
        texture.texels[static_cast<std::size_t>(WrapTexel(v, texture.height)) * texture.width +
                       WrapTexel(u, texture.width)];
    std::uint32_t result = 0;
    for (int channel = 0; channel < 4; ++channel) {
        const std::uint32_t product =
            ((texel >> (8 * channel)) & 0xFF) * ((color >> (8 * channel)) & 0xFF);
        // Adding 127 rounds the quotient to the nearest integer: a product of 127 gives 254 / 255
        // = 0, while 128 gives 255 / 255 = 1. The result stays within 255, so channels cannot
        // spill into each other.
        result |= ((product + 127) / 255) << (8 * channel);
    }
    return result;
}

// The target's columns cut to its picture.
std::int64_t FirstColumn(const RasterTarget& target) {
    return std::max(target.firstColumn, 0);
}

std::int64_t EndColumn(const RasterTarget& target) {
    return std::min(target.endColumn, target.picture->Width());
}

// Writes one pixel after the depth test; (x, y) lie inside the target.
inline void Plot(const RasterTarget& target, const RasterState& state, int x, int y, float z,
                 std::uint32_t color) {
    if (target.depth) {
        float& stored = target.depth->Row(y)[x];
        // A NaN depth fails the comparison and is rejected while the test is on; equal depths
        // pass, so a later primitive at the same depth replaces the earlier one.
        if (state.depthTest && !(z <= stored))
            return;
        // Storing depth does not depend on the test being on, and a pixel that passes gets its
        // colour even when depth is not stored.
        if (state.depthWrite)
            stored = z;
    }
    target.picture->Row(y)[x] = color;
}

// Whether depth is interpolated in perspective between the vertices: their reciprocal depths
// differ, and each is a positive number.
bool InPerspective(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    auto valid = [](float w) { return w > 0 && std::isfinite(w); };
    // With equal reciprocal depths the ratio would reduce to the linear form, so the division is
    // saved; a zero, negative or non-finite w also falls back to linear depth.
    return (a.w != b.w || a.w != c.w) && valid(a.w) && valid(b.w) && valid(c.w);
}

// The colour, depth and texture coordinates of a point a + t1 (b - a) + t2 (c - a).
struct Gradients {
    float z, dz1, dz2;
    // In perspective: depth × w and w, which vary linearly over the screen.
    float zw, dzw1, dzw2, w, dw1, dw2;
    float color[4], dc1[4], dc2[4];
    float u, du1, du2, v, dv1, dv2;
    bool flatColor;
    bool perspective;

    // The initialisers read members set earlier in the list, such as zw in dzw1 and dzw2. Members
    // are initialised in declaration order, so zw must stay declared before them.
    Gradients(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c)
        : z(a.z), dz1(b.z - a.z), dz2(c.z - a.z), zw(a.z * a.w), dzw1(b.z * b.w - zw),
          dzw2(c.z * c.w - zw), w(a.w), dw1(b.w - a.w), dw2(c.w - a.w), u(a.u), du1(b.u - a.u),
          du2(c.u - a.u), v(a.v), dv1(b.v - a.v), dv2(c.v - a.v),
          flatColor(a.color == b.color && a.color == c.color), perspective(InPerspective(a, b, c)) {
        for (int channel = 0; channel < 4; ++channel) {
            color[channel] = Channel(a.color, channel);
            dc1[channel] = Channel(b.color, channel) - color[channel];
            dc2[channel] = Channel(c.color, channel) - color[channel];
        }
    }

    float DepthAt(float t1, float t2) const {
        if (!perspective)
            return z + t1 * dz1 + t2 * dz2;
        // Example: with z 0 and w 1 at a, z 1 and w 0.5 at b, halfway along (t1 = 0.5) this gives
        // 0.25 / 0.75, about 0.333, where linear depth would give 0.5.
        return (zw + t1 * dzw1 + t2 * dzw2) / (w + t1 * dw1 + t2 * dw2);
    }

    // `flat` is handed back untouched when the vertices share one colour, which avoids the blend
    // and its rounding; otherwise it is ignored.
    std::uint32_t ColorAt(std::uint32_t flat, float t1, float t2) const {
        if (flatColor)
            return flat;
        std::uint32_t packed = 0;
        for (int channel = 0; channel < 4; ++channel)
            packed |= RoundChannel(color[channel] + t1 * dc1[channel] + t2 * dc2[channel])
                      << (8 * channel);
        return packed;
    }
};

#if defined(__SSE2__)
// Gradients::ColorAt of a shaded triangle's pixels, the four channels at once with the same
// operations in the same order, so each channel comes out as RoundChannel gives it.
class ChannelBlend {
public:
    // The channels are unpacked from the vertices' colours straight into the lanes: loading them
    // from the gradients' four separate stores would stall every triangle.
    ChannelBlend(const Gradients&, const RasterVertex& a, const RasterVertex& b,
                 const RasterVertex& c)
        : color_(Channels(a.color)), dc1_(_mm_sub_ps(Channels(b.color), color_)),
          dc2_(_mm_sub_ps(Channels(c.color), color_)) {}

    std::uint32_t At(float t1, float t2) const {
        const __m128 value = _mm_add_ps(_mm_add_ps(color_, _mm_mul_ps(_mm_set1_ps(t1), dc1_)),
                                        _mm_mul_ps(_mm_set1_ps(t2), dc2_));
        // Positive values below 254.5 round half up by truncation; NaN and the rest are held.
        const __m128i rounded = _mm_cvttps_epi32(_mm_add_ps(value, _mm_set1_ps(0.5f)));
        // The comparison is false for NaN as well as for zero and negative values, so those lanes
        // are masked to 0.
        const __m128i positive = _mm_castps_si128(_mm_cmpgt_ps(value, _mm_setzero_ps()));
        const __m128i top = _mm_castps_si128(_mm_cmpge_ps(value, _mm_set1_ps(254.5f)));
        const __m128i held = _mm_or_si128(_mm_andnot_si128(top, _mm_and_si128(rounded, positive)),
                                          _mm_and_si128(top, _mm_set1_epi32(255)));
        // Both packs saturate, but the lanes are already within 0..255, so they only narrow: lane
        // k becomes byte k, and the low 32 bits are the packed colour.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(held, held), held);
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(bytes));
    }

private:
    // Channel k of the colour in lane k, as Channel gives it.
    static __m128 Channels(std::uint32_t color) {
        // Interleaving with zero twice widens each byte to a 32-bit lane without sign extension,
        // so 255 stays 255.
        const __m128i zero = _mm_setzero_si128();
        const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(color));
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
    }

    // color_ must stay declared first, because the initialisers of dc1_ and dc2_ subtract it.
    __m128 color_, dc1_, dc2_;
};
#else
class ChannelBlend {
public:
    // Only a reference is kept, so the gradients must outlive this object; RasterizeTriangle
    // declares them just before it.
    ChannelBlend(const Gradients& gradients, const RasterVertex&, const RasterVertex&,
                 const RasterVertex&)
        : gradients_(gradients) {}
    // The 0 is what a flat-coloured triangle would get back, so callers must handle flatColor
    // themselves before calling this.
    std::uint32_t At(float t1, float t2) const { return gradients_.ColorAt(0, t1, t2); }

private:
    const Gradients& gradients_;
};
#endif

// A flat-coloured, untextured line along a row or a column, which the channel graph sends by
// the thousand: the general loop's pixels, depths and colours without its per-pixel stepping of
// the minor axis, clipping and colour blending. The major range [first, last] is clipped already.
void RasterizeAxisLine(const RasterTarget& target, const RasterState& state, const RasterVertex& a,
                       const RasterVertex& b, bool xMajor, std::int64_t major0, std::int64_t minor0,
                       std::int64_t majorStep, std::int64_t first, std::int64_t last,
                       std::int64_t steps) {
    const std::int64_t width = target.picture->Width();
    // The minor coordinate is the same for the whole line, so one test decides for all its pixels.
    if (xMajor ? minor0 < target.firstRow || minor0 >= target.endRow
               : minor0 < FirstColumn(target) || minor0 >= EndColumn(target))
        return;
    const std::int64_t firstMajor = major0 + first * majorStep;
    const int x = static_cast<int>(xMajor ? firstMajor : minor0);
    const int y = static_cast<int>(xMajor ? minor0 : firstMajor);
    // A column moves by a whole picture width per pixel, which relies on rows lying one after
    // another, Width() elements apart. The stride is negative when the line runs toward lower
    // coordinates.
    const std::ptrdiff_t stride =
        static_cast<std::ptrdiff_t>(xMajor ? majorStep : majorStep * width);
    std::uint32_t* pixel = target.picture->Row(y) + x;
    // The same depth arithmetic as the general loop, so the stored depths are the same bits.
    const float z0 = a.z, dz = b.z - a.z;
    const float stepFraction = 1.0f / static_cast<float>(steps);
    const std::uint32_t color = a.color;
    if (!target.depth) {
        for (std::int64_t i = first; i <= last; ++i, pixel += stride)
            *pixel = color;
        return;
    }
    float* depth = target.depth->Row(y) + x;
    // Along a row both planes step by one element; down a column the depth plane steps by its own
    // width, which need not be the picture's.
    const std::ptrdiff_t depthStride =
        xMajor ? stride : static_cast<std::ptrdiff_t>(majorStep * target.depth->Width());
    for (std::int64_t i = first; i <= last; ++i, pixel += stride, depth += depthStride) {
        // i counts from the line's unclipped start, so cutting the line to a band or to columns
        // does not change the depth of the pixels that remain.
        const float z = z0 + static_cast<float>(i) * stepFraction * dz;
        if (state.depthTest && !(z <= *depth))
            continue;
        if (state.depthWrite)
            *depth = z;
        *pixel = color;
    }
}

} // namespace

RasterRows TriangleRows(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    // Only rows whose centre lies within the vertical extent count: grid y from 17 to 47 gives row
    // 2 alone, and 17 to 31 gives first 2, last 1, which means none.
    return {CeilDiv(std::min({a.y, b.y, c.y}), kGrid), FloorDiv(std::max({a.y, b.y, c.y}), kGrid)};
}

RasterRows LineRows(const RasterVertex& a, const RasterVertex& b) {
    const std::int64_t first = PixelOfGrid(a.y), last = PixelOfGrid(b.y);
    return {std::min(first, last), std::max(first, last)};
}

// Entries whose `valid` flag is zero are skipped, and the first valid vertex seeds both extremes,
// so the starting zeros do not pull the box toward the origin.
RasterBounds VertexPixelBounds(const RasterVertex* vertices, const std::uint8_t* valid,
                               std::size_t count) {
    std::int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!valid[i])
            continue;
        const RasterVertex& vertex = vertices[i];
        if (!any) {
            minX = maxX = vertex.x;
            minY = maxY = vertex.y;
            any = true;
            continue;
        }
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        minY = std::min(minY, vertex.y);
        maxY = std::max(maxY, vertex.y);
    }
    if (!any)
        return {0, 0, 0, 0};
    // A point or line end rounds to its pixel; a triangle covers centres inside its vertices.
    return {PixelOfGrid(minX), PixelOfGrid(minY), PixelOfGrid(maxX) + 1, PixelOfGrid(maxY) + 1};
}

void RasterizePoint(const RasterTarget& target, const RasterState& state, const RasterVertex& a) {
    // The range test runs on 64-bit values before the casts to int, so Plot receives only
    // coordinates inside the target.
    const std::int64_t x = PixelOfGrid(a.x), y = PixelOfGrid(a.y);
    if (x < FirstColumn(target) || x >= EndColumn(target) || y < target.firstRow ||
        y >= target.endRow)
        return;
    const std::uint32_t color =
        state.texture ? Modulate(a.color, *state.texture, a.u, a.v) : a.color;
    Plot(target, state, static_cast<int>(x), static_cast<int>(y), a.z, color);
}

void RasterizeLine(const RasterTarget& target, const RasterState& state, const RasterVertex& a,
                   const RasterVertex& b) {
    const std::int64_t x0 = PixelOfGrid(a.x), y0 = PixelOfGrid(a.y);
    const std::int64_t dx = PixelOfGrid(b.x) - x0, dy = PixelOfGrid(b.y) - y0;
    const std::int64_t steps = std::max(std::abs(dx), std::abs(dy));
    // Both ends round to one pixel, so a is drawn as a point; going on would divide by zero steps
    // below.
    if (steps == 0) {
        RasterizePoint(target, state, a);
        return;
    }
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const std::int64_t major0 = xMajor ? x0 : y0, minor0 = xMajor ? y0 : x0;
    const std::int64_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t minorDelta = xMajor ? dy : dx;
    const std::int64_t minorStep = minorDelta >= 0 ? 1 : -1;
    const std::int64_t minorRise = 2 * std::abs(minorDelta);
    // The rows or columns the major axis may take.
    const std::int64_t firstColumn = FirstColumn(target), endColumn = EndColumn(target);
    const std::int64_t low = xMajor ? firstColumn : target.firstRow;
    const std::int64_t high = xMajor ? endColumn - 1 : target.endRow - 1;
    // The range of steps is cut before the loop, so a long line costs only its visible part. From
    // major0 = -5 going up with low 0, high 99 and 200 steps, i runs from 5 to 104.
    const std::int64_t first =
        std::max<std::int64_t>(0, majorStep > 0 ? low - major0 : major0 - high);
    const std::int64_t last = std::min(steps, majorStep > 0 ? high - major0 : major0 - low);
    if (first > last)
        return;
    // Equal w means linear depth, which is the only kind the short loop computes; a texture or
    // differing end colours need the general loop.
    if ((dx == 0 || dy == 0) && !state.texture && a.color == b.color && a.w == b.w) {
        RasterizeAxisLine(target, state, a, b, xMajor, major0, minor0, majorStep, first, last,
                          steps);
        return;
    }
    // b stands in for the third vertex too; with t2 passed as 0 its terms add nothing.
    const Gradients gradients(a, b, b);
    const float stepFraction = 1.0f / static_cast<float>(steps);
    // Places the minor axis at step `first` as if the loop had run from 0: the offset is i ×
    // |minorDelta| / steps with halves rounded up. With 4 steps and a delta of 2, i = 1 gives (4 +
    // 4) / 8 = 1. Integers keep clipped and unclipped lines on the same pixels.
    std::int64_t numerator = 2 * first * std::abs(minorDelta) + steps;
    std::int64_t minorOffset = numerator / (2 * steps);
    std::int64_t remainder = numerator % (2 * steps);
    for (std::int64_t i = first; i <= last; ++i) {
        const std::int64_t major = major0 + i * majorStep;
        const std::int64_t minor = minor0 + minorOffset * minorStep;
        const std::int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
        // Only the major axis was clipped beforehand, so the minor coordinate can still leave the
        // target and return to it along the way.
        if (x >= firstColumn && x < endColumn && y >= target.firstRow && y < target.endRow) {
            const float t = static_cast<float>(i) * stepFraction;
            std::uint32_t color = gradients.ColorAt(a.color, t, 0);
            if (state.texture)
                color = Modulate(color, *state.texture, gradients.u + t * gradients.du1,
                                 gradients.v + t * gradients.dv1);
            Plot(target, state, static_cast<int>(x), static_cast<int>(y), gradients.DepthAt(t, 0),
                 color);
        }
        remainder += minorRise;
        // One subtraction is enough, because |minorDelta| is at most steps and so minorRise is at
        // most 2 × steps; the remainder stays below 2 × steps.
        if (remainder >= 2 * steps) {
            remainder -= 2 * steps;
            ++minorOffset;
        }
    }
}

void RasterizeTriangle(const RasterTarget& target, const RasterState& state, const RasterVertex& a,
                       const RasterVertex& b, const RasterVertex& c) {
    const RasterRows rows = TriangleRows(a, b, c);
    // The scan is limited to the triangle's bounding box cut to the target, so the loops below can
    // write without testing each position again.
    const std::int64_t top = std::max<std::int64_t>(rows.first, target.firstRow);
    const std::int64_t bottom = std::min<std::int64_t>(rows.last, target.endRow - 1);
    if (top > bottom)
        return;
    const std::int64_t left =
        std::max<std::int64_t>(CeilDiv(std::min({a.x, b.x, c.x}), kGrid), FirstColumn(target));
    const std::int64_t right =
        std::min<std::int64_t>(FloorDiv(std::max({a.x, b.x, c.x}), kGrid), EndColumn(target) - 1);
    if (left > right)
        return;
    // Twice the signed area in grid units, its sign giving the winding. Coordinates lie within
    // ±2^24, so the differences need 64-bit products, which reach about 2^50.
    const std::int64_t area = (std::int64_t{b.x} - a.x) * (std::int64_t{c.y} - a.y) -
                              (std::int64_t{b.y} - a.y) * (std::int64_t{c.x} - a.x);
    // Vertices on one line cover nothing, and the reciprocal of the area below would be a division
    // by zero.
    if (area == 0)
        return;

    // Edge functions, positive inside whichever way the triangle winds: edge k is the weight of
    // the vertex opposite it.
    const std::int64_t sign = area > 0 ? 1 : -1;
    const RasterVertex* from[3] = {&b, &c, &a};
    const RasterVertex* to[3] = {&c, &a, &b};
    std::int64_t stepX[3], stepY[3], rowStart[3];
    for (int k = 0; k < 3; ++k) {
        const std::int64_t ex = std::int64_t{to[k]->x} - from[k]->x;
        const std::int64_t ey = std::int64_t{to[k]->y} - from[k]->y;
        // Neighbouring pixels are kGrid grid units apart, so each edge value changes by a constant
        // per column and per row, and the loops need only additions.
        stepX[k] = -ey * sign * kGrid;
        stepY[k] = ex * sign * kGrid;
        // The edge's value at the centre of pixel (left, top), the first one scanned. Multiplying
        // by the winding sign makes the inside positive.
        rowStart[k] = sign * (ex * (top * kGrid - from[k]->y) - ey * (left * kGrid - from[k]->x));
    }
    // The three edge values add up to this area at every point, so dividing by it gives weights.
    // For grid vertices a (0, 0), b (32, 0), c (0, 32) the area is 1024; pixel (1, 0) has e1 = 512
    // and e2 = 0, so t1 = 0.5 and t2 = 0.
    const float inverseArea = 1.0f / static_cast<float>(area * sign);
    const Gradients gradients(a, b, c);
    const ChannelBlend blend(gradients, a, b, c);
    // Read once: the compiler cannot know that the pixels written are not the target's fields.
    const TextureImage* texture = state.texture;
    const bool depthTest = state.depthTest, depthWrite = state.depthWrite;
    SurfacePlane<float>* depthPlane = target.depth;
    SurfacePlane<std::uint32_t>* picture = target.picture;
    for (std::int64_t y = top; y <= bottom; ++y) {
        std::int64_t e0 = rowStart[0], e1 = rowStart[1], e2 = rowStart[2];
        std::uint32_t* pixels = picture->Row(static_cast<int>(y));
        float* depths = depthPlane ? depthPlane->Row(static_cast<int>(y)) : nullptr;
        for (std::int64_t x = left; x <= right; ++x) {
            // The OR has its sign bit set as soon as one value is negative, so one comparison
            // tests three edges; zero passes, which includes pixels on an edge.
            if ((e0 | e1 | e2) >= 0) {
                const float t1 = static_cast<float>(e1) * inverseArea;
                const float t2 = static_cast<float>(e2) * inverseArea;
                std::uint32_t color = gradients.flatColor ? a.color : blend.At(t1, t2);
                if (texture)
                    color = Modulate(color, *texture,
                                     gradients.u + t1 * gradients.du1 + t2 * gradients.du2,
                                     gradients.v + t1 * gradients.dv1 + t2 * gradients.dv2);
                const float z = gradients.DepthAt(t1, t2);
                if (depths) {
                    float& stored = depths[x];
                    // The same rule as in Plot, written out here with the fields read beforehand;
                    // a NaN depth is drawn only when the test is off.
                    if (!depthTest || z <= stored) {
                        if (depthWrite)
                            stored = z;
                        pixels[x] = color;
                    }
                } else {
                    pixels[x] = color;
                }
            }
            e0 += stepX[0];
            e1 += stepX[1];
            e2 += stepX[2];
        }
        // The row starts advance by exact integer sums, so no error builds up from row to row.
        for (int k = 0; k < 3; ++k)
            rowStart[k] += stepY[k];
    }
}
