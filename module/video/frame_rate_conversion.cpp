/*
 * Turns the frame rates a script may give (a fraction, an integer or a float) into a reduced
 * rational of two ints. The fraction and integer paths only check the sign and wrap the numbers.
 * The float path splits off the whole part, approximates the rest by a continued fraction and
 * joins the two again. Refusals are std::runtime_error with the offending value in the text.
 */
#include "module/video/frame_rate_conversion.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

namespace frame_rate_conversion {

namespace {

// Seventeen significant digits identify a double exactly; std::to_string would show -1e-9 as
// -0.000000 in the message.
std::string seventeen_digits(double value) {
    std::ostringstream text;
    text << std::setprecision(17) << value;
    return text.str();
}

void check_term(std::int64_t value, std::int64_t limit, const char* what) {
    if (value > limit)
        throw std::runtime_error(std::string("Internal Error: ") + what + " is too large (" + std::to_string(value) +
                                 " > " + std::to_string(limit) + ")");
}

}  // namespace

boost::rational<int> from_fraction(int numerator, int denominator) {
    if (numerator < 1)
        throw std::runtime_error("fps numerator must be positive, but instead it is " + std::to_string(numerator));
    if (denominator < 1)
        throw std::runtime_error("fps denominator must be positive, but instead it it " +
                                 std::to_string(denominator));
    return boost::rational<int>(numerator, denominator);
}

boost::rational<int> from_integer(int value) {
    if (value < 1) throw std::runtime_error("fps must be positive, but instead it is " + std::to_string(value));
    return boost::rational<int>(value, 1);
}

boost::rational<int> from_double(double value) {
    if (value < 0) throw std::runtime_error("fps must be positive, but instead it is " + seventeen_digits(value));
    if (value >= max_float_fps)
        throw std::runtime_error("fps is too large.  fps is " + seventeen_digits(value) + " but maximum is " +
                                 std::to_string(max_float_fps));
    // NaN fails both comparisons above, so it needs its own test before the cast to an integer.
    if (std::isnan(value)) throw std::runtime_error("fps must be a number, but instead it is nan");

    const std::int64_t whole = static_cast<std::int64_t>(std::floor(value));
    const double fraction = value - static_cast<double>(whole);
    double x = std::fabs(fraction);

    // Convergents h/k of the continued fraction of x: (h2, k2) the previous, (h1, k1) the current.
    const std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    std::int64_t h2 = 0, k2 = 1, h1 = 1, k1 = 0, h = 1, k = 0;
    for (int terms_left = 100;;) {
        // A term beyond 64 bits (a tiny remainder) cannot be converted: it ends the fraction too.
        const bool too_large = !(x < 9.2e18);
        const std::int64_t a = too_large ? 0 : static_cast<std::int64_t>(x);
        // Dividing the largest value by a tests for overflow before the products below are formed;
        // a == 0 is let through first to avoid a division by zero.
        if (too_large || (a != 0 && (largest / a < h1 || largest / a < k1))) {
            // Falls back to the previous convergent, the last one that was accepted.
            h = h1, k = k1;
            break;
        }
        h = a * h1 + h2;
        k = a * k1 + k2;
        if (k > max_fraction_term || h > max_fraction_term) {
            h = h1, k = k1;
            break;
        }
        const double rest = x - std::floor(x);
        // No remainder means h/k is exact: 12.5 leaves x = 0.5, which gives 0/1, then 1/2, and
        // stops here.
        if (rest <= 0) break;
        x = 1 / rest;
        if (--terms_left == 0) break;
        h2 = h1, k2 = k1, h1 = h, k1 = k;
    }

    if (fraction < 0) h = -h;
    check_term(h, max_fraction_term, "numerator");
    check_term(k, max_fraction_term, "denominator");
    // Puts the whole part back: 12.5 becomes (1 + 12 * 2) / 2 = 25/2. With whole at most 429494
    // and both terms at most 5000, the sum stays within 2147475000, which fits an int.
    const std::int64_t numerator = h + whole * k;
    check_term(numerator, std::numeric_limits<int>::max(), "numerator");
    return boost::rational<int>(static_cast<int>(numerator), static_cast<int>(k));
}

}  // namespace frame_rate_conversion
