#pragma once

#include <cstddef>

// Copies the text into the caller's buffer of `length` bytes: at most length - 1 characters,
// always terminated. A buffer of no length, or none at all, is left untouched; null copies "".
void CopyTextInto(char* buffer, std::size_t length, const char* text);
