// Half floats as the score image stores them: the nearest to a score's value, reached as
// the build's packer has always reached it, through the nearest double.
#pragma once

#include <cstdint>
#include <string>

#include "music/rational.h"

// The half float nearest to value, ties to the even one; infinity from 65520 on.
uint16_t halfBitsOfDouble(double value);

// The value of a finite half float.
double doubleOfHalf(uint16_t bits);

// The half float of value, the double nearest to it rounded to the nearest half. False,
// with error "X does not round to the nearest half float", when that is not the half
// nearest to value itself: a value a hair beyond the tie between two halves, whose nearest
// double is the tie, which then goes to the even half.
bool storedHalf(const Rational &value, uint16_t &bits, std::string &error);
