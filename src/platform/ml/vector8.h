#pragma once
// Eight floats at once, for the kernels the models run over every activation (the
// exponential, the error function). Functions using these are compiled for baseline x86-64 and
// for AVX2/FMA (target_clones), picked at load time; the helpers are inlined into each.
#include <cstddef>

namespace vellory::ml::vector8 {
// Local to each file: the helpers are always inlined, never called across files.
namespace {

typedef float v8f __attribute__((vector_size(32)));
typedef int v8i __attribute__((vector_size(32)));
#define VELLORY_INLINE inline __attribute__((always_inline))

VELLORY_INLINE v8f splat(float v)
{
    return v8f{v, v, v, v, v, v, v, v};
}

typedef float v8fu __attribute__((vector_size(32), aligned(4), may_alias));

// n (1 to 8) floats, the lanes past them zero.
VELLORY_INLINE v8f load8(const float *p, int n)
{
    if (n == 8)
        return *reinterpret_cast<const v8fu *>(p);
    v8f v = splat(0.0f);
    for (int i = 0; i < n; ++i)
        v[i] = p[i];
    return v;
}

VELLORY_INLINE void store8(float *p, v8f v, int n)
{
    if (n == 8) {
        *reinterpret_cast<v8fu *>(p) = v;
        return;
    }
    for (int i = 0; i < n; ++i)
        p[i] = v[i];
}

// e^x within a few units in the last place: 2^n · e^r with |r| ≤ ln 2 / 2.
VELLORY_INLINE v8f exp8(v8f x)
{
    x = x < splat(-87.3f) ? splat(-87.3f) : x;
    x = x > splat(88.7f) ? splat(88.7f) : x;
    const v8f scaled = x * splat(1.44269504088896341f);
    const v8i n = __builtin_convertvector(scaled + (scaled < splat(0.0f) ? splat(-0.5f) : splat(0.5f)), v8i);
    const v8f nf = __builtin_convertvector(n, v8f);
    const v8f r = x - nf * splat(0.693359375f) - nf * splat(-2.12194440e-4f);
    v8f p = splat(1.9875691500e-4f);
    p = p * r + splat(1.3981999507e-3f);
    p = p * r + splat(8.3334519073e-3f);
    p = p * r + splat(4.1665795894e-2f);
    p = p * r + splat(1.6666665459e-1f);
    p = p * r + splat(5.0000001201e-1f);
    p = p * r * r + r + splat(1.0f);
    const v8i bits = (n + 127) << 23;
    v8f scale;
    __builtin_memcpy(&scale, &bits, sizeof scale);
    return p * scale;
}

// The error function within 1.5e-7 (Abramowitz and Stegun 7.1.26).
VELLORY_INLINE v8f erf8(v8f x)
{
    const v8f sign = x < splat(0.0f) ? splat(-1.0f) : splat(1.0f);
    const v8f a = x * sign;
    const v8f t = splat(1.0f) / (splat(1.0f) + splat(0.3275911f) * a);
    v8f p = splat(1.061405429f);
    p = p * t + splat(-1.453152027f);
    p = p * t + splat(1.421413741f);
    p = p * t + splat(-0.284496736f);
    p = p * t + splat(0.254829592f);
    return sign * (splat(1.0f) - p * t * exp8(-a * a));
}

// The row to e^(row - its top), in place; the lanes' sums of what it wrote, for the caller to
// add up in the precision it needs.
VELLORY_INLINE v8f expRowSums(float *row, int n)
{
    v8f tops = splat(row[0]);
    for (int i = 0; i < n; i += 8) {
        const int lanes = n - i < 8 ? n - i : 8;
        v8f v = load8(row + i, lanes);
        // The lanes past the row are no value of it: a zero there would be the top of a row
        // below zero, and every exponential of a row far below it would be the same.
        for (int k = lanes; k < 8; ++k)
            v[k] = row[0];
        tops = v > tops ? v : tops;
    }
    float top = row[0];
    for (int k = 0; k < 8; ++k)
        top = tops[k] > top ? tops[k] : top;
    v8f sums = splat(0.0f);
    for (int i = 0; i < n; i += 8) {
        const int lanes = n - i < 8 ? n - i : 8;
        v8f e = exp8(load8(row + i, lanes) - splat(top));
        for (int k = lanes; k < 8; ++k)
            e[k] = 0.0f;
        sums += e;
        store8(row + i, e, lanes);
    }
    return sums;
}

} // namespace
} // namespace vellory::ml::vector8
