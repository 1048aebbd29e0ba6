#pragma once

// Float powers equal bit for bit to (float) std::pow((double) v, exponent); whole rows go through a
// table path in double, four values at a time, several times faster than std::pow, which decides only
// where the table path cannot be sure of the rounding.
class float_power {
public:
    explicit float_power(double exponent);

    // Each v becomes (float) pow(v, exponent) when v >= 0 and -(float) pow(-v, exponent) otherwise,
    // NaN included.
    void apply_odd(float* values, int count) const;

private:
    double m_exponent;
    bool m_fast;  // whether the table path may be tried
};
