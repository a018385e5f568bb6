// Exact rational numbers: natural numbers in base 2^32 with schoolbook arithmetic, which
// is plenty for the few digits of a score's numbers, and a reader of written numbers.
#include "music/rational.h"

#include <cmath>
#include <numeric>

namespace {

// Restores the rule of no leading zero digits; each routine that builds a Natural digit by digit
// ends with it, so a result of 0 comes out empty.
void trim(Natural &a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
}

Natural naturalFrom(uint64_t value) {
    Natural a;
    for (; value != 0; value >>= 32) a.push_back(uint32_t(value));
    return a;
}

bool fits64(const Natural &a) { return a.size() <= 2; }

uint64_t value64(const Natural &a) {
    uint64_t value = 0;
    for (size_t i = a.size(); i-- > 0;) value = (value << 32) | a[i];
    return value;
}

bool isOne(const Natural &a) { return a.size() == 1 && a[0] == 1; }

// Example: {0, 5} has one full digit of 32 bits and a top digit 5 of 3 bits, so 35.
int bitLength(const Natural &a) {
    if (a.empty()) return 0;
    int bits = 32 * int(a.size() - 1);
    for (uint32_t top = a.back(); top != 0; top >>= 1) bits++;
    return bits;
}

int compareNaturals(const Natural &a, const Natural &b) {
    // Holds only for trimmed operands, where more digits means the larger number.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

Natural addNaturals(const Natural &a, const Natural &b) {
    const Natural &longer = a.size() >= b.size() ? a : b;
    const Natural &shorter = a.size() >= b.size() ? b : a;
    Natural sum(longer.size() + 1);
    // Two 32-bit digits and a carry of at most 1 stay below 2^33, so the 64-bit carry cannot
    // overflow; the extra top digit takes the last carry and is trimmed when it is 0.
    uint64_t carry = 0;
    for (size_t i = 0; i < longer.size(); i++) {
        carry += uint64_t(longer[i]) + (i < shorter.size() ? shorter[i] : 0);
        sum[i] = uint32_t(carry);
        carry >>= 32;
    }
    sum[longer.size()] = uint32_t(carry);
    trim(sum);
    return sum;
}

// a - b, for a not below b.
Natural subtractNaturals(const Natural &a, const Natural &b) {
    Natural difference(a.size());
    uint64_t borrow = 0;
    for (size_t i = 0; i < a.size(); i++) {
        uint64_t taken = uint64_t(i < b.size() ? b[i] : 0) + borrow;
        // When a's digit is below what is taken, 2^32 is borrowed from the next digit: a digit 0
        // less 1 gives 2^32 - 1 with a borrow of 1.
        borrow = uint64_t(a[i]) < taken;
        difference[i] = uint32_t((uint64_t(a[i]) + (borrow << 32)) - taken);
    }
    trim(difference);
    return difference;
}

Natural multiplyNaturals(const Natural &a, const Natural &b) {
    if (a.empty() || b.empty()) return {};
    Natural product(a.size() + b.size());
    for (size_t i = 0; i < a.size(); i++) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.size(); j++) {
            // At most (2^32 - 1)^2 + 2(2^32 - 1) = 2^64 - 1, so the product, the digit already
            // there and the carry fit in 64 bits.
            carry += uint64_t(a[i]) * b[j] + product[i + j];
            product[i + j] = uint32_t(carry);
            carry >>= 32;
        }
        product[i + b.size()] = uint32_t(carry);
    }
    trim(product);
    return product;
}

// a * factor + addend.
Natural multiplyAddSmall(const Natural &a, uint32_t factor, uint32_t addend) {
    Natural result;
    // The addend enters as the first carry; on an empty a the result is just addend, which lets
    // naturalFromDigits start from 0.
    uint64_t carry = addend;
    for (uint32_t digit : a) {
        carry += uint64_t(digit) * factor;
        result.push_back(uint32_t(carry));
        carry >>= 32;
    }
    result.push_back(uint32_t(carry));
    trim(result);
    return result;
}

// a / divisor, the remainder into remainder.
Natural divideSmall(const Natural &a, uint32_t divisor, uint32_t &remainder) {
    Natural quotient(a.size());
    uint64_t rest = 0;
    for (size_t i = a.size(); i-- > 0;) {
        // rest stays below divisor, so shifting it up by 32 bits and adding the next digit fits in
        // 64 bits.
        rest = (rest << 32) | a[i];
        quotient[i] = uint32_t(rest / divisor);
        rest %= divisor;
    }
    remainder = uint32_t(rest);
    trim(quotient);
    return quotient;
}

// bits splits into whole words and a rest below 32; each digit is spread over two words, the upper
// one taking what the shift pushes past 32 bits.
Natural shiftLeft(const Natural &a, int bits) {
    if (a.empty()) return {};
    size_t words = size_t(bits / 32);
    int rest = bits % 32;
    Natural shifted(a.size() + words + 1);
    for (size_t i = 0; i < a.size(); i++) {
        uint64_t moved = uint64_t(a[i]) << rest;
        shifted[i + words] |= uint32_t(moved);
        shifted[i + words + 1] |= uint32_t(moved >> 32);
    }
    trim(shifted);
    return shifted;
}

// quotient and remainder of a by b (not 0), neither of them a or b: b shifted under a's
// top, subtracted where it fits, one bit of the quotient at a time.
void divideNaturals(const Natural &a, const Natural &b, Natural &quotient, Natural &remainder) {
    // Two fast paths, both numbers within 64 bits and a one-digit divisor, come before the bitwise
    // long division.
    if (fits64(a) && fits64(b)) {
        quotient = naturalFrom(value64(a) / value64(b));
        remainder = naturalFrom(value64(a) % value64(b));
        return;
    }
    if (b.size() == 1) {
        uint32_t rest = 0;
        quotient = divideSmall(a, b[0], rest);
        remainder = naturalFrom(rest);
        return;
    }
    remainder = a;
    quotient.clear();
    if (compareNaturals(a, b) < 0) return;
    // Example: a of 70 bits and b of 35 give shift 35, so b is tried at 2^35 down to 2^0 and the
    // quotient needs 35 / 32 + 1 = 2 digits.
    int shift = bitLength(a) - bitLength(b);
    quotient.assign(size_t(shift / 32 + 1), 0);
    for (; shift >= 0; --shift) {
        Natural part = shiftLeft(b, shift);
        if (compareNaturals(remainder, part) < 0) continue;
        remainder = subtractNaturals(remainder, part);
        quotient[size_t(shift / 32)] |= uint32_t(1) << (shift % 32);
    }
    trim(quotient);
}

// Euclid's algorithm on remainders, handing over to std::gcd once both numbers fit in 64 bits; a
// gcd with 0 is the other number.
Natural greatestCommonDivisor(Natural a, Natural b) {
    while (!b.empty()) {
        if (fits64(a) && fits64(b)) return naturalFrom(std::gcd(value64(a), value64(b)));
        Natural quotient, remainder;
        divideNaturals(a, b, quotient, remainder);
        a = std::move(b);
        b = std::move(remainder);
    }
    return a;
}

Rational lowestTerms(bool negative, Natural numerator, Natural denominator) {
    Rational value;
    // A zero numerator gives the default Rational, 0 not negative over 1, whatever sign and
    // denominator were asked for.
    if (numerator.empty()) return value;
    Natural divisor = greatestCommonDivisor(numerator, denominator);
    value.negative = negative;
    // With a divisor of 1 the two divisions are skipped; otherwise their remainders are 0, as
    // divisor divides both, and rest is dropped.
    if (isOne(divisor)) {
        value.numerator = std::move(numerator);
        value.denominator = std::move(denominator);
        return value;
    }
    Natural rest;
    divideNaturals(numerator, divisor, value.numerator, rest);
    divideNaturals(denominator, divisor, value.denominator, rest);
    return value;
}

// The sum of a and b, b counted with its sign flipped when flip.
Rational addSigned(const Rational &a, const Rational &b, bool flip) {
    bool bNegative = b.numerator.empty() ? false : b.negative != flip;
    // Cross-multiplied over the product of the denominators: x and y over denominator are the
    // sizes of a and b.
    Natural x = multiplyNaturals(a.numerator, b.denominator);
    Natural y = multiplyNaturals(b.numerator, a.denominator);
    Natural denominator = multiplyNaturals(a.denominator, b.denominator);
    // Same signs, or one side 0, add the sizes and keep the sign of the side that is not 0.
    if (a.negative == bNegative || a.numerator.empty() || b.numerator.empty())
        return lowestTerms(a.numerator.empty() ? bNegative : a.negative, addNaturals(x, y),
                           denominator);
    // Opposite signs subtract the smaller size from the larger, whose sign wins: 1/2 - 1/3
    // compares x = 3 with y = 2 over 6 and gives 1/6, not negative.
    int order = compareNaturals(x, y);
    // Equal sizes of opposite sign make 0, which must not carry a sign.
    if (order == 0) return Rational();
    if (order > 0) return lowestTerms(a.negative, subtractNaturals(x, y), denominator);
    return lowestTerms(bNegative, subtractNaturals(y, x), denominator);
}

// |a| against |b|.
int compareMagnitudes(const Rational &a, const Rational &b) {
    // With single-digit numerators and denominators the cross products stay below 2^64, so no
    // Naturals are built.
    if (a.numerator.size() <= 1 && a.denominator.size() == 1 && b.numerator.size() <= 1 &&
        b.denominator.size() == 1) {
        uint64_t x = uint64_t(a.numerator.empty() ? 0 : a.numerator[0]) * b.denominator[0];
        uint64_t y = uint64_t(b.numerator.empty() ? 0 : b.numerator[0]) * a.denominator[0];
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return compareNaturals(multiplyNaturals(a.numerator, b.denominator),
                           multiplyNaturals(b.numerator, a.denominator));
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits joined by single underscores ("1_000") from text[at]; at moves past them and
// digits receives them without the underscores. False when no digit stands at at.
bool readDigits(const std::string &text, size_t &at, std::string &digits) {
    if (at >= text.size() || !isDigit(text[at])) return false;
    for (;;) {
        while (at < text.size() && isDigit(text[at])) digits += text[at++];
        // An underscore counts only between two digits; "1__0" and "1_" stop at the first
        // underscore, leaving at on it so the caller rejects the text.
        if (at + 1 < text.size() && text[at] == '_' && isDigit(text[at + 1]))
            at++;
        else
            return true;
    }
}

std::string withoutLeadingZeros(const std::string &digits) {
    size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

Natural naturalFromDigits(const std::string &digits) {
    Natural value;
    size_t at = 0;
    // Nine digits at a time, since 10^9 stays below 2^32; the first chunk takes the leftover so
    // the rest are full: "1234567890" becomes 1 * 10^9 + 234567890.
    for (size_t chunk = digits.size() % 9 ? digits.size() % 9 : 9; at < digits.size();
         at += chunk, chunk = 9) {
        uint32_t part = 0, scale = 1;
        for (size_t i = at; i < at + chunk; i++) part = part * 10 + uint32_t(digits[i] - '0');
        for (size_t i = 0; i < chunk; i++) scale *= 10;
        value = multiplyAddSmall(value, scale, part);
    }
    return value;
}

Natural powerOfTen(long long exponent) {
    Natural value{1};
    for (; exponent >= 9; exponent -= 9) value = multiplyAddSmall(value, 1000000000u, 0);
    for (; exponent > 0; exponent--) value = multiplyAddSmall(value, 10, 0);
    return value;
}

}  // namespace

Rational rationalFromInteger(long long value) {
    Rational rational;
    rational.negative = value < 0;
    // 0 - uint64_t(value) takes the size of the most negative long long without overflow; 0 comes
    // out not negative.
    rational.numerator = naturalFrom(value < 0 ? 0 - uint64_t(value) : uint64_t(value));
    return rational;
}

Rational rationalQuotient(long long numerator, long long denominator) {
    // lowestTerms drops the sign of 0 and reduces: (-2, 4) gives -1/2.
    bool negative = (numerator < 0) != (denominator < 0);
    return lowestTerms(
        negative, naturalFrom(numerator < 0 ? 0 - uint64_t(numerator) : uint64_t(numerator)),
        naturalFrom(denominator < 0 ? 0 - uint64_t(denominator) : uint64_t(denominator)));
}

Rational addRationals(const Rational &a, const Rational &b) { return addSigned(a, b, false); }

Rational subtractRationals(const Rational &a, const Rational &b) { return addSigned(a, b, true); }

Rational multiplyRationals(const Rational &a, const Rational &b) {
    return lowestTerms(a.negative != b.negative, multiplyNaturals(a.numerator, b.numerator),
                       multiplyNaturals(a.denominator, b.denominator));
}

Rational absoluteRational(const Rational &a) {
    Rational magnitude = a;
    magnitude.negative = false;
    return magnitude;
}

int compareRationals(const Rational &a, const Rational &b) {
    // 0 is never negative, so a difference of signs alone decides; two negatives compare in the
    // reverse order of their sizes.
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    int order = compareMagnitudes(a, b);
    return a.negative ? -order : order;
}

bool isZeroRational(const Rational &a) { return a.numerator.empty(); }

bool isWholeRational(const Rational &a) { return isOne(a.denominator); }

double nearestDouble(const Rational &a) {
    if (a.numerator.empty()) return 0.0;
    // A quotient of 55 or 56 bits, and whether anything was left over.
    int shift = 55 - (bitLength(a.numerator) - bitLength(a.denominator));
    Natural quotient, remainder;
    if (shift >= 0)
        divideNaturals(shiftLeft(a.numerator, shift), a.denominator, quotient, remainder);
    else
        divideNaturals(a.numerator, shiftLeft(a.denominator, -shift), quotient, remainder);
    uint64_t bits = value64(quotient);
    int length = bitLength(quotient);
    // a lies in [2^exponent, 2^(exponent + 1)); below 2^-1022 doubles hold fewer bits.
    int exponent = length - 1 - shift;
    // Each binade below 2^-1022 holds one significant bit less.
    int precision = exponent >= -1022 ? 53 : 53 - (-1022 - exponent);
    int drop = length - precision;  // at least 2
    uint64_t kept = drop < 64 ? bits >> drop : 0;
    // half is the highest dropped bit and below any lower dropped bit or a nonzero remainder;
    // rounding up needs half and either below or an odd kept, which sends exact ties to the even
    // one.
    bool half = drop - 1 < 64 && ((bits >> (drop - 1)) & 1) != 0;
    bool below = !remainder.empty() ||
                 (drop - 1 < 64 ? (bits & ((uint64_t(1) << (drop - 1)) - 1)) != 0 : bits != 0);
    if (half && (below || (kept & 1) != 0)) kept++;
    // A kept that the rounding carries to 2^53 is still exact, one binade higher.
    double value = std::ldexp(double(kept), drop - shift);
    return a.negative ? -value : value;
}

bool wholeValue(const Rational &a, long long &value) {
    // Within 62 bits both the size and its negation fit a long long.
    if (!isWholeRational(a) || bitLength(a.numerator) > 62) return false;
    long long magnitude = (long long)value64(a.numerator);
    value = a.negative ? -magnitude : magnitude;
    return true;
}

std::string wholeText(const Rational &a) {
    // Nine decimal digits at a time, the lowest first.
    std::vector<uint32_t> parts;
    Natural rest = a.numerator;
    do {
        uint32_t part = 0;
        rest = divideSmall(rest, 1000000000u, part);
        parts.push_back(part);
    } while (!rest.empty());
    std::string text = (a.negative ? "-" : "") + std::to_string(parts.back());
    // Each part below the top one is padded to nine digits: 1000000001 gives parts 1 and 1 and the
    // text "1" + "000000001".
    for (size_t i = parts.size() - 1; i-- > 0;) {
        std::string part = std::to_string(parts[i]);
        text += std::string(9 - part.size(), '0') + part;
    }
    return text;
}

Rational wholeFromDigits(const std::string &digits) {
    return lowestTerms(false, naturalFromDigits(digits), Natural{1});
}

NumberReading readRational(const std::string &text, Rational &value) {
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // A number starts with a digit or with a point that a digit follows, so "-.5" reads while "."
    // and "-" do not.
    bool digitNext = at < text.size() && isDigit(text[at]);
    bool pointDigitNext = at + 1 < text.size() && text[at] == '.' && isDigit(text[at + 1]);
    if (!digitNext && !pointDigitNext) return NumberInvalid;
    std::string whole, fraction, exponentDigits;
    if (digitNext) readDigits(text, at, whole);
    whole = withoutLeadingZeros(whole);

    // A quotient takes whole digits only before the slash and digits alone to the end after it:
    // "3/4" reads, "1.5/2" and "3/4e2" do not.
    if (at < text.size() && text[at] == '/') {
        std::string divisor;
        at++;
        if (!readDigits(text, at, divisor) || at != text.size()) return NumberInvalid;
        divisor = withoutLeadingZeros(divisor);
        if (divisor.empty()) return NumberInvalid;
        // 0 over any divisor other than 0 is 0, before any size check.
        if (whole.empty()) {
            value = Rational();
            return NumberRead;
        }
        // At least 10^(digits - divisor digits - 1).
        if (long(whole.size()) - long(divisor.size()) - 1 >= 5) return NumberTooLarge;
        if (whole.size() > size_t(MaxNumberDigits) || divisor.size() > size_t(MaxNumberDigits))
            return NumberTooLong;
        value = lowestTerms(negative, naturalFromDigits(whole), naturalFromDigits(divisor));
        return NumberRead;
    }
    if (at < text.size() && text[at] == '.') {
        at++;
        // A point with no digits after it leaves fraction empty, so "5." reads as 5.
        readDigits(text, at, fraction);
    }
    long long exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        at++;
        bool exponentNegative = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            exponentNegative = text[at++] == '-';
        if (!readDigits(text, at, exponentDigits)) return NumberInvalid;
        // Past a billion places nothing reads differently: the number is 0, too large or
        // too long either way.
        exponentDigits = withoutLeadingZeros(exponentDigits);
        if (exponentDigits.size() > 9) exponentDigits = "1000000000";
        for (char digit : exponentDigits) exponent = 10 * exponent + (digit - '0');
        if (exponentNegative) exponent = -exponent;
    }
    // Anything left over, such as a second point or a stray underscore, makes the text no number.
    if (at != text.size()) return NumberInvalid;

    // The value is digits * 10^shift.
    std::string digits = withoutLeadingZeros(whole + fraction);
    // Example: "1.5e-3" gives digits "15" and shift -3 - 1 = -4, so 15/10^4, reduced to 3/2000.
    long long shift = exponent - (long long)fraction.size();
    if (digits.empty()) {
        value = Rational();
        return NumberRead;
    }
    // digits.size() - 1 + shift is the power of ten of the leading digit: "123456" gives 5, too
    // large, while "99999.9" gives 4.
    if ((long long)digits.size() - 1 + shift >= 5) return NumberTooLarge;
    // -shift counts the decimal places the denominator needs; more than MaxNumberDigits of them,
    // as in "1e-5000", is too long.
    if (digits.size() > size_t(MaxNumberDigits) || -shift > MaxNumberDigits) return NumberTooLong;
    Natural numerator = naturalFromDigits(digits);
    if (shift >= 0)
        value = lowestTerms(negative, multiplyNaturals(numerator, powerOfTen(shift)), Natural{1});
    else
        value = lowestTerms(negative, numerator, powerOfTen(-shift));
    return NumberRead;
}
