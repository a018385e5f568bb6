// The packer's number texts: the shortest digits found by printf and read back by strtod,
// both of which round exactly.
#include "music/numbertext.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

std::string shortestText(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
    char text[40];
    // Tries 1 to 17 significant digits and keeps the first text that strtod reads back as value;
    // 17 digits always read back a double, so the last pass leaves a usable text. For 0.125,
    // "1e-01" and "1.2e-01" fail and "1.25e-01" is kept.
    for (int precision = 0; precision < 17; precision++) {
        snprintf(text, sizeof text, "%.*e", precision, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    // text is [-]d[.ddd]e(+|-)dd: the digits, and the place of the point after the first.
    std::string written = text, digits;
    size_t at = 0;
    std::string sign = written[0] == '-' ? "-" : "";
    if (!sign.empty()) at++;
    for (; written[at] != 'e'; at++)
        if (written[at] != '.') digits += written[at];
    int exponent = std::atoi(written.c_str() + at + 1);
    // For 0.125, digits "125" and exponent -1 give point 0 and "0.125"; for 8, digits "8" and
    // point 1 give "8.0".
    int point = exponent + 1;  // value = 0.digits * 10^point
    if (point > -4 && point <= 16) {
        if (point <= 0) return sign + "0." + std::string(size_t(-point), '0') + digits;
        if (size_t(point) >= digits.size())
            return sign + digits + std::string(size_t(point) - digits.size(), '0') + ".0";
        return sign + digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
    }
    std::string mantissa = digits.substr(0, 1);
    if (digits.size() > 1) mantissa += "." + digits.substr(1);
    char power[16];
    snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return sign + mantissa + power;
}

std::string formatText(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    // The first vsnprintf uses up arguments, so the second call needs this copy.
    va_copy(again, arguments);
    int length = vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    // One char more for the terminator that vsnprintf writes, cut off by the resize below; a
    // failed length gives an empty text.
    std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
    vsnprintf(&text[0], text.size(), format, again);
    va_end(again);
    text.resize(text.size() - 1);
    return text;
}
