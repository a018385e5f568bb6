// Rounding to half floats, exactly: the double's rounding by its bits, and the check of
// the result against the exact value.
#include "music/halffloat.h"

#include <cmath>

#include "music/numbertext.h"

namespace {

const double SmallestNormal = 6.103515625e-05;  // 2^-14
const double HalfLimit = 65520;                 // values from here on round to infinity

// The whole number nearest to value (not negative), ties to the even one.
double nearestEven(double value) {
    double below = std::floor(value), rest = value - below;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2) != 0)) below += 1;
    return below;
}

// The exact value of a finite half float.
Rational halfRational(uint16_t bits) {
    int exponent = (bits >> 10) & 31, significand = bits & 1023;
    Rational value = exponent == 0 ? rationalQuotient(significand, 1 << 24)
                     : exponent >= 25
                         ? rationalFromInteger((long long)(1024 + significand) << (exponent - 25))
                         : rationalQuotient(1024 + significand, 1 << (25 - exponent));
    value.negative = (bits & 0x8000) != 0 && !isZeroRational(value);
    return value;
}

}  // namespace

uint16_t halfBitsOfDouble(double value) {
    uint16_t sign = std::signbit(value) ? 0x8000 : 0;
    double size = std::fabs(value);
    if (size >= HalfLimit) return sign | 0x7C00;
    // Below 2^-14 in steps of 2^-24; 1024 steps make the smallest normal half.
    if (size < SmallestNormal) return uint16_t(sign | uint16_t(nearestEven(size * 16777216.0)));
    int exponent = 0;
    double fraction = std::frexp(size, &exponent);  // size = fraction * 2^exponent
    double significand = nearestEven(std::ldexp(fraction, 11));
    int biased = exponent - 1 + 15;
    if (significand == 2048) {  // rounded up into the next binade
        significand = 1024;
        biased++;
    }
    return uint16_t(sign | (biased << 10) | (int(significand) - 1024));
}

double doubleOfHalf(uint16_t bits) {
    int exponent = (bits >> 10) & 31, significand = bits & 1023;
    double size = exponent == 0 ? std::ldexp(significand, -24)
                                : std::ldexp(1024 + significand, exponent - 25);
    return (bits & 0x8000) != 0 ? -size : size;
}

bool storedHalf(const Rational &value, uint16_t &bits, std::string &error) {
    double nearest = nearestDouble(value);
    if (std::fabs(nearest) >= HalfLimit) {
        error = shortestText(nearest) + " is too large for a half float";
        return false;
    }
    bits = halfBitsOfDouble(nearest);
    Rational distance = absoluteRational(subtractRationals(halfRational(bits), value));
    for (int neighbour : {bits - 1, bits + 1}) {
        bool finite =
            (neighbour >= 0 && neighbour < 0x7C00) || (neighbour >= 0x8000 && neighbour < 0xFC00);
        if (!finite) continue;
        Rational other =
            absoluteRational(subtractRationals(halfRational(uint16_t(neighbour)), value));
        if (compareRationals(other, distance) < 0) {
            error = shortestText(nearest) + " does not round to the nearest half float";
            return false;
        }
    }
    return true;
}
