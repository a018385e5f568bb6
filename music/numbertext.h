// Numbers as the score packer's messages write them: a double in the fewest digits that
// read back as it ("0.125", "8.0", "1e-05"), and printf's formats into a string.
#pragma once

#include <string>

// The shortest decimal text that reads back as value, nearest to it among the shortest;
// written plainly from 10^-4 to below 10^16 (with at least one digit after the point),
// in exponent form otherwise ("1e-05", "1.5e+16").
std::string shortestText(double value);

// printf into a string.
std::string formatText(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
