/*
 * Parses and prints decimal numbers independently of the process locale. Parsing uses from_chars,
 * with strtod_l for results out of range; printing first checks the format, then switches the
 * calling thread to the C locale around snprintf.
 */
#include "toolkit/NumberText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool ParseLeadingNumber(const char* text, double& value)
{
    if (text == nullptr) {
        return false;
    }
    const char* p = text;
    while (IsSpace(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // from_chars would also accept "inf", "nan" and a second minus sign, so a digit, or a point
    // followed by a digit, is required first. "0x10" passes and reads as 0, stopping at the x.
    if (!IsDigit(*p) && !(*p == '.' && IsDigit(p[1]))) {
        return false;
    }
    double parsed = 0.0;
    const char* end = p + std::strlen(p);
    const std::from_chars_result r = std::from_chars(p, end, parsed, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; strtod reads the same decimal and says whether it
        // overflowed (an infinity) or underflowed (zero).
        parsed = strtod_l(p, nullptr, CLocale());
    } else if (r.ec != std::errc()) {
        return false;
    }
    value = negative ? -parsed : parsed;
    return true;
}

bool IsSingleFloatFormat(const char* format)
{
    if (format == nullptr) {
        return false;
    }
    int conversions = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            continue;
        }
        // "%5.1f dB" and "%.0f%%" pass; "%d", "%lf" and "%*f" fail at the conversion letter.
        ++p;
        if (*p == '%') {
            continue;
        }
        while (*p != '\0' && std::strchr("-+ #0'", *p) != nullptr) {
            ++p;
        }
        while (IsDigit(*p)) {
            ++p;
        }
        if (*p == '.') {
            ++p;
            while (IsDigit(*p)) {
                ++p;
            }
        }
        // The end is tested separately because strchr also finds the terminating NUL; without the
        // test a format ending in "%" would count as a conversion and the loop would run past the
        // end.
        if (*p == '\0' || std::strchr("fFeEgGaA", *p) == nullptr) {
            return false;
        }
        ++conversions;
    }
    return conversions == 1;
}

void FormatNumber(char* buffer, std::size_t size, const char* format, double value)
{
    if (buffer == nullptr || size == 0) {
        return;
    }
    buffer[0] = '\0';
    if (!IsSingleFloatFormat(format)) {
        return;
    }
    const locale_t c = CLocale();
    // uselocale changes only the calling thread, so other threads keep their locale; the previous
    // one must be restored before returning.
    const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    std::snprintf(buffer, size, format, value);
    if (c) {
        uselocale(previous);
    }
}
