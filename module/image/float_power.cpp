#include "module/image/float_power.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The table path works in double, four lanes at a time: log(x) from a 1024-entry table and a
// polynomial, then exp(exponent * log(x)) from a 256-entry table of 2^(j/256) and a polynomial. Its
// relative error is below 2^-43, so its result rounds to the same float as std::pow's unless it lies
// within 2^-37 of a rounding midpoint; such lanes, zero, infinite and NaN values, results outside the
// normal float range and exponents outside [0, 64] are left to std::pow.

namespace {

constexpr int log_bits = 10;
constexpr int exp_bits = 8;
constexpr double ln2 = 0.6931471805599453;
// ln2 / 256 split so that k * hi is exact for |k| < 2^17.
constexpr double ln2_n_hi = 0x1.62e42fefa0000p-9;
constexpr double ln2_n_lo = 0x1.cf79abc9e3b3ap-48;
constexpr double round_shift = 0x1.8p52;
constexpr uint64_t mantissa = 0x000fffffffffffffULL;
// 2^16 double units in the last place: a relative distance of at least 2^-37.
constexpr uint64_t near_midpoint = 1 << 16;

struct power_tables {
    double inv_c[1 << log_bits];  // 1 / c rounded to 19 bits, c inside the entry's interval of m
    double log_c[1 << log_bits];  // -log(inv_c)
    double exp2[1 << exp_bits];   // 2^(j / 256)

    power_tables() {
        for (int i = 0; i < (1 << log_bits); ++i) {
            const long double c = 1.0L + (i + 0.5L) / (1 << log_bits);
            inv_c[i] = std::ldexp(std::nearbyint(std::ldexp(static_cast<double>(1.0L / c), 19)), -19);
            log_c[i] = static_cast<double>(-std::log(static_cast<long double>(inv_c[i])));
        }
        for (int j = 0; j < (1 << exp_bits); ++j) {
            exp2[j] = static_cast<double>(std::exp2(static_cast<long double>(j) / (1 << exp_bits)));
        }
    }
};

const power_tables& tables() {
    static const power_tables t;
    return t;
}

float odd_power(float v, double exponent) {
    return v >= 0.0f ? static_cast<float>(std::pow(static_cast<double>(v), exponent))
                     : -static_cast<float>(std::pow(-static_cast<double>(v), exponent));
}

typedef double d4 __attribute__((vector_size(32)));
typedef uint64_t u4 __attribute__((vector_size(32)));
typedef int64_t i4 __attribute__((vector_size(32)));
typedef float f4 __attribute__((vector_size(16)));
typedef uint32_t w4 __attribute__((vector_size(16)));

// out = |in|^g with the sign of in put back, for four values; false when a lane needs std::pow, and
// then fast tells which do not (all bits set). Inlined into each processor variant of the row loop.
inline __attribute__((always_inline)) bool table_power(const power_tables& tb, double g, const float* in, float* out,
                                                       int64_t* fast) {
    f4 v;
    std::memcpy(&v, in, sizeof v);
    const d4 x = __builtin_convertvector(v, d4);
    const u4 bits = __builtin_bit_cast(u4, x) & ~(u4{} + (1ULL << 63));
    const d4 ax = __builtin_bit_cast(d4, bits);
    // ax = 2^e * m with m in [1, 2); m's top 10 fraction bits pick the table entry.
    const d4 e = __builtin_bit_cast(d4, (bits >> 52) | 0x4330000000000000ULL) - (0x1p52 + 1023.0);
    const u4 index = (bits >> (52 - log_bits)) & ((1 << log_bits) - 1);
    d4 inv_c, log_c;
    for (int l = 0; l < 4; ++l) {
        inv_c[l] = tb.inv_c[index[l]];
        log_c[l] = tb.log_c[index[l]];
    }
    const d4 m = __builtin_bit_cast(d4, (bits & mantissa) | 0x3ff0000000000000ULL);
    // Exact: m has 24 significant bits, inv_c 19, and the product lies near 1. |r| < 2^-10.
    const d4 r = m * inv_c - 1.0;
    const d4 r2 = r * r;
    const d4 log1p_r = r + r2 * (-0.5 + r * (1.0 / 3)) + r2 * r2 * -0.25;
    const d4 t = g * (e * ln2 + log_c + log1p_r);
    // exp(t) = 2^(k / 256) * exp(f), |f| <= ln2 / 512; the mantissa of `shifted` is 2^51 + k.
    const d4 shifted = t * ((1 << exp_bits) / ln2) + round_shift;
    const u4 k_biased = (__builtin_bit_cast(u4, shifted) & mantissa) - ((1ULL << 51) - (1ULL << 20));
    const d4 kd = shifted - round_shift;
    const d4 fr = (t - kd * ln2_n_hi) - kd * ln2_n_lo;
    const d4 f2 = fr * fr;
    const d4 exp_f = (1.0 + fr) + f2 * (0.5 + fr * (1.0 / 6)) + f2 * f2 * (1.0 / 24);
    const u4 j = k_biased & ((1 << exp_bits) - 1);
    d4 exp2_j;
    for (int l = 0; l < 4; ++l) exp2_j[l] = tb.exp2[j[l]];
    const d4 scale = __builtin_bit_cast(d4, ((k_biased >> exp_bits) - (1 << (20 - exp_bits)) + 1023) << 52);
    const d4 y = scale * exp2_j * exp_f;
    // The 29 bits below the float's last place; 1 followed by 28 zeros is the midpoint.
    const u4 below = __builtin_bit_cast(u4, y) & 0x1fffffff;
    const i4 clear = (below - (0x10000000 - near_midpoint)) >= 2 * near_midpoint;
    const w4 sign = __builtin_bit_cast(w4, v) & 0x80000000u;
    const f4 result = __builtin_bit_cast(f4, __builtin_bit_cast(w4, __builtin_convertvector(y, f4)) ^ sign);
    std::memcpy(out, &result, sizeof result);
    const i4 ok = (ax > 0.0) & (ax < INFINITY) & (t > -87.0) & (t < 88.0) & clear;
    std::memcpy(fast, &ok, sizeof ok);
    int64_t all = ok[0];
    for (int l = 1; l < 4; ++l) all &= ok[l];
    return all != 0;
}

inline __attribute__((always_inline)) void table_power_row(const power_tables& tb, double g, float* values,
                                                           int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        float out[4];
        int64_t fast[4];
        if (table_power(tb, g, values + i, out, fast)) {
            std::memcpy(values + i, out, sizeof out);
            continue;
        }
        for (int l = 0; l < 4; ++l) values[i + l] = fast[l] ? out[l] : odd_power(values[i + l], g);
    }
    for (; i < count; ++i) values[i] = odd_power(values[i], g);
}

// AVX2 runs the four lanes in one register; AVX-512 is no faster here.
__attribute__((target("avx2"))) void row_avx2(const power_tables& tb, double g, float* values, int count) {
    table_power_row(tb, g, values, count);
}

void row_sse2(const power_tables& tb, double g, float* values, int count) { table_power_row(tb, g, values, count); }

}  // namespace

float_power::float_power(double exponent) : m_exponent(exponent), m_fast(exponent >= 0.0 && exponent <= 64.0) {
    tables();
}

void float_power::apply_odd(float* values, int count) const {
    // Both variants give the same bits.
    static const auto row = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? &row_avx2 : &row_sse2;
    }();
    if (m_fast) {
        row(tables(), m_exponent, values, count);
    } else {
        for (int i = 0; i < count; ++i) values[i] = odd_power(values[i], m_exponent);
    }
}
