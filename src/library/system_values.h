// SYSTEM's small value routines: absolute value, negation, square, power, random numbers,
// larger and smaller, range tests, a choice by a flag, colours and bytes.
//
// Layer: class library. Integer arithmetic is 32-bit two's complement and wraps without error;
// none of these routines leaves an error of its own. Division and modulo in the colour and byte
// routines round down, so their results lie in 0 .. 255 also for negative arguments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/fixed.h"
#include "runtime/value.h"

namespace SYSTEM {

// The value when it is 0 or more, else NEG of it (so the smallest Integer gives itself and the
// smallest Fixed value the largest); a Real below 0 is negated (-0 stays -0).
int32_t ABS(int32_t value);
rt::Fixed ABS(rt::Fixed value);
double ABS(double value);
// 0 minus the value, wrapping; a Fixed negation saturates at the largest Fixed value.
int32_t NEG(int32_t value);
rt::Fixed NEG(rt::Fixed value);
double NEG(double value);
// The value times itself (Integer: wrapping).
int32_t SQR(int32_t value);
double SQR(double value);
// e to the power (exponent times ln base), ln of a base of 0 or below taken as 0.
double PWR(double base, double exponent);
// low + floor(r * (high - low + 1)), r the run-time's next random number (0 <= r < 1).
int32_t RANDOM(int32_t low, int32_t high);
int32_t MAXVAL(int32_t a, int32_t b);
int32_t MINVAL(int32_t a, int32_t b);
// low <= value <= high; texts compare by unsigned character codes, case-sensitive, a beginning
// of a text sorting before it.
bool ISBETWEEN(int32_t value, int32_t low, int32_t high);
bool ISBETWEEN(std::string_view value, std::string_view low, std::string_view high);
// A copy of `a` when the flag is true, else of `b`. The text form also serves pictures (Tbitmap)
// and time strings.
bool IIF(bool flag, bool a, bool b);
int32_t IIF(bool flag, int32_t a, int32_t b);
rt::Fixed IIF(bool flag, rt::Fixed a, rt::Fixed b);
double IIF(bool flag, double a, double b);
std::string IIF(bool flag, std::string_view a, std::string_view b);
std::string IIF(bool flag, const char* a, const char* b);  // literals are texts, not logicals
// The colour 0xBBGGRR of the three parts, each limited to 0 .. 255 first.
int32_t RGB(int32_t red, int32_t green, int32_t blue);
int32_t GETRVALUE(int32_t colour);  // colour mod 256
int32_t GETGVALUE(int32_t colour);  // colour div 256 mod 256
int32_t GETBVALUE(int32_t colour);  // colour div 65536 mod 256
int32_t HIBYTE(int32_t value);      // value div 256 mod 256
int32_t LOBYTE(int32_t value);      // value mod 256

// The value rounded down to an integer; beyond the integer range the nearest end of it (a Real
// that is not a number gives 0).
int32_t floor_to_int(rt::Fixed value);
int32_t floor_to_int(double value);

// Sets a control's value to the number rounded down (held to the Integer range).
void SETVALUE(const rt::Value& control, rt::Fixed value);
void SETVALUE(const rt::Value& control, double value);

}  // namespace SYSTEM
