// Exact rational numbers of any size, for the score packer: the score's numbers are read,
// compared, summed and rounded to half floats exactly as written, so that a value is judged
// by what it is and not by the double nearest to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A natural number in base 2^32, least significant digit first, without leading zero
// digits (0 is empty).
using Natural = std::vector<uint32_t>;

// Always in lowest terms, the denominator at least 1, 0 never negative.
struct Rational {
    bool negative = false;
    Natural numerator;
    Natural denominator{1};
};

Rational rationalFromInteger(long long value);
Rational rationalQuotient(long long numerator, long long denominator);  // denominator != 0
Rational addRationals(const Rational &a, const Rational &b);
Rational subtractRationals(const Rational &a, const Rational &b);
Rational multiplyRationals(const Rational &a, const Rational &b);
Rational absoluteRational(const Rational &a);

// -1, 0 or 1 as a is below, equal to or above b.
int compareRationals(const Rational &a, const Rational &b);
bool isZeroRational(const Rational &a);
bool isWholeRational(const Rational &a);

// The double nearest to a, ties to the even one, as the division of two integers rounds.
double nearestDouble(const Rational &a);

// A whole number's value, when it lies within +-2^62.
bool wholeValue(const Rational &a, long long &value);

// The whole number that a string of decimal digits writes, however many.
Rational wholeFromDigits(const std::string &digits);

// A whole number in decimal, with a "-" when negative.
std::string wholeText(const Rational &a);

enum NumberReading {
    NumberRead,
    NumberInvalid,   // no number, or a quotient by zero
    NumberTooLarge,  // at least 10^5 in size, its value not worked out
    NumberTooLong,   // more digits than the packer holds exactly
};

// Reads a number as the score writes it: an optional sign, then digits with an optional
// fraction and exponent ("12", "-.5", "1.5e-3", "1_000") or a quotient of whole numbers
// ("3/4"); single underscores may join digits. A number of more than MaxNumberDigits
// digits, counting the places an exponent moves it by, is not read: it is either plainly
// too large (NumberTooLarge) or held by no score (NumberTooLong).
constexpr int MaxNumberDigits = 4000;
NumberReading readRational(const std::string &text, Rational &value);
