#pragma once

#include <cstddef>

// Numbers as text, always in the C locale whatever the process locale is (GTK sets the locale
// from the environment, and a German one would read "2.5" as 2).

// Reads the decimal number at the start of `text`, as atof would: leading white space, an
// optional sign, digits with an optional fraction and exponent. Infinity, NaN and hexadecimal
// forms are not numbers here. A number too large for a double gives an infinity of its sign.
// Returns false, leaving `value` alone, when the text does not start with a number.
bool ParseLeadingNumber(const char* text, double& value);

// True when `format` is a printf format with exactly one floating-point conversion (flags, width
// and precision allowed, no length modifier, no '*') and no other conversion besides "%%".
bool IsSingleFloatFormat(const char* format);

// snprintf of one double with a format that IsSingleFloatFormat accepts. The buffer always ends
// with a NUL when its size is not 0.
void FormatNumber(char* buffer, std::size_t size, const char* format, double value);
