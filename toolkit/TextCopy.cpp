/*
 * Measures the text with a bounded scan, so the source is read for at most length - 1 bytes.
 */
#include "toolkit/TextCopy.h"

#include <cstring>

void CopyTextInto(char* buffer, std::size_t length, const char* text)
{
    if (buffer == nullptr || length == 0) {
        return;
    }
    const std::size_t n = text != nullptr ? strnlen(text, length - 1) : 0;
    if (n > 0) {
        std::memcpy(buffer, text, n);
    }
    buffer[n] = '\0';
}
