/*
 * Holds device parameters as a float value plus, for the numeric kinds, a raw integer derived from
 * it. SetValue stores, GetText writes the raw integer or the string bytes, and ParseText turns
 * typed text back into a value. Setting a value queues nothing by itself: NotifyChanged passes the
 * index to the table's owner, which tells the listener later. Numeric parsing goes through
 * ParseWhole, which limits the result to the parameter's range.
 */
#include "toolkit/PARAMETER.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "toolkit/CDevProcess.h"
#include "toolkit/NumberText.h"
#include "toolkit/ParameterTable.h"
#include "toolkit/SaturatingCast.h"

namespace {

void WriteInteger(char* buffer, std::size_t size, std::int32_t value)
{
    if (buffer == nullptr || size == 0) {
        return;
    }
    char digits[16];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    const std::size_t length = std::min(static_cast<std::size_t>(r.ptr - digits), size - 1);
    std::memcpy(buffer, digits, length);
    buffer[length] = '\0';
}

void WriteEmpty(char* buffer, std::size_t size)
{
    if (buffer != nullptr && size > 0) {
        buffer[0] = '\0';
    }
}

}  // namespace

PARAMETER::PARAMETER(std::int32_t index, ParameterTable* table, float defaultValue, std::int32_t min, std::int32_t max)
    : m_default(defaultValue), m_index(index), m_value(defaultValue), m_min(min), m_max(max)
{
    // The table is remembered only when it accepted the registration, so a refused parameter
    // neither unregisters in the destructor nor reports changes.
    if (table != nullptr && table->Register(index, this)) {
        m_table = table;
    }
}

PARAMETER::~PARAMETER()
{
    if (m_table != nullptr) {
        m_table->Unregister(m_index, this);
    }
}

void PARAMETER::SetValue(float value) { m_value = value; }

void PARAMETER::SetString(const char*) {}

float PARAMETER::GetValue() const { return m_value; }

std::int32_t PARAMETER::GetRaw() const { return m_raw; }

float PARAMETER::GetDefault() const { return m_default; }

void PARAMETER::NotifyChanged()
{
    if (m_table != nullptr && m_table->GetOwner() != nullptr) {
        m_table->GetOwner()->QueueChange(static_cast<std::uint32_t>(m_index));
    }
}

char* PARAMETER::GetData() { return m_data; }

void PARAMETER::GetText(char* buffer, std::size_t size) const { WriteEmpty(buffer, size); }

float PARAMETER::ParseText(const char*) { return 0.0f; }

void PARAMETER::SetEnabled(bool enabled)
{
    // Only a real change of state is queued, so repeated calls with the same state cause no
    // redraw.
    if ((m_enabled != 0) == enabled) {
        return;
    }
    m_enabled = enabled ? 1 : 0;
    NotifyChanged();
}

std::int32_t PARAMETER::ParseWhole(const char* text, double divisor) const
{
    double number = 0.0;
    // The result is ignored on purpose: null text or text without a number leaves 0, which is then
    // clamped, so a range of 5 to 10 gives 5.
    ParseLeadingNumber(text, number);
    // In double precision and rounded: "1.3" / 0.1 is 12.99999..., which is meant as 13.
    return Clamp(SaturatingRound<std::int32_t>(number / divisor));
}

std::int32_t PARAMETER::Clamp(std::int32_t value) const
{
    // Below the minimum wins over above the maximum, so a range read the wrong way round from the
    // pedal still gives a defined answer.
    if (value < m_min) {
        return m_min;
    }
    // With a minimum of 10 and a maximum of 0, the value 5 has already returned 10, while 12 gets
    // here and returns 0.
    if (value > m_max) {
        return m_max;
    }
    return value;
}

void PARAMETER_GENERIC_BYTEu::SetValue(float value)
{
    m_value = value;
    const double product = static_cast<double>(m_scale) * static_cast<double>(value);
    // Keeps the low eight bits, so the raw value wraps instead of stopping at 255: a product of
    // 300 gives 44 and -1 gives 255.
    m_raw = static_cast<std::int32_t>(SaturatingRound<std::int64_t>(product) & 0xFF);
}

void PARAMETER_GENERIC_BYTEu::GetText(char* buffer, std::size_t size) const { WriteInteger(buffer, size, GetRaw()); }

float PARAMETER_GENERIC_BYTEu::ParseText(const char* text)
{
    // The range applies to the raw number, before the division: with a scale of 100 and a range of
    // 0 to 100, "150" becomes 100 and returns 1.0.
    return static_cast<float>(ParseWhole(text, 1.0)) / static_cast<float>(m_scale);
}

bool PARAMETER_GENERIC_INT32s::SetDisplayFormat(float scale, const char* format)
{
    // Checked before anything is stored, so a refused format leaves the earlier one and its scale
    // in use.
    if (!IsSingleFloatFormat(format)) {
        return false;
    }
    m_format = format;
    m_displayScale = scale;
    m_hasFormat = 1;
    return true;
}

void PARAMETER_GENERIC_INT32s::SetValue(float value)
{
    m_value = value;
    m_raw = SaturatingCast<std::int32_t>(value);
}

void PARAMETER_GENERIC_INT32s::GetText(char* buffer, std::size_t size) const
{
    if (m_hasFormat == 0) {
        WriteInteger(buffer, size, GetRaw());
        return;
    }
    const float shown = static_cast<float>(GetRaw()) * m_displayScale;
    FormatNumber(buffer, size, m_format.c_str(), static_cast<double>(shown));
}

float PARAMETER_GENERIC_INT32s::ParseText(const char* text)
{
    // Undoes the scaling of GetText: with a display scale of 0.1 and "%.1f", raw 13 is shown as
    // "1.3" and "1.3" is read as 13, if the range allows it.
    const double divisor = m_hasFormat != 0 ? static_cast<double>(m_displayScale) : 1.0;
    return static_cast<float>(ParseWhole(text, divisor));
}

PARAMETER_FIXEDSTRING::PARAMETER_FIXEDSTRING(std::int32_t index, ParameterTable* table, float defaultValue,
                                             std::int32_t min, std::int32_t max, std::uint16_t length)
    : PARAMETER(index, table, defaultValue, min, max), m_length(length)
{
    // At least one byte is allocated, and all are zeroed, so GetText can copy before any string
    // has been set.
    m_data = new char[m_length == 0 ? 1 : m_length]();
}

PARAMETER_FIXEDSTRING::~PARAMETER_FIXEDSTRING() { delete[] m_data; }

void PARAMETER_FIXEDSTRING::SetValue(float value) { m_value = value; }

void PARAMETER_FIXEDSTRING::SetString(const char* text)
{
    if (text == nullptr) {
        return;
    }
    const std::size_t length = strnlen(text, m_length);
    std::memcpy(m_data, text, length);
    // Clears what a longer earlier text left behind: with a length of 8, "ABC" is followed by five
    // zeros. Text of 8 or more characters fills the field and leaves no NUL, so readers of GetData
    // must go by the length.
    std::memset(m_data + length, 0, m_length - length);
}

char* PARAMETER_FIXEDSTRING::GetData() { return m_data; }

void PARAMETER_FIXEDSTRING::GetText(char* buffer, std::size_t size) const
{
    if (buffer == nullptr || size == 0) {
        return;
    }
    const std::size_t length = std::min<std::size_t>(m_length, size - 1);
    std::memcpy(buffer, m_data, length);
    buffer[length] = '\0';
}

float PARAMETER_FIXEDSTRING::ParseText(const char* text)
{
    // Unlike the numeric kinds, parsing here stores the text at once; the returned 0 carries no
    // information.
    SetString(text);
    return 0.0f;
}
