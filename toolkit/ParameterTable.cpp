/*
 * Routes calls by parameter index to the PARAMETER registered in that slot. The getters, setters
 * and text calls look the object up through GetParameter and turn its null result into a no-op, 0,
 * false, null or an empty text. Register and Unregister fill and empty the slots, whose number is
 * fixed at construction.
 */
#include "toolkit/ParameterTable.h"

#include "toolkit/PARAMETER.h"

// A negative count becomes 0, as it would otherwise convert to a huge vector size. m_count must
// stay declared before m_slots, which is sized from it.
ParameterTable::ParameterTable(std::int32_t count)
    : m_count(count > 0 ? count : 0), m_slots(static_cast<std::size_t>(m_count), nullptr)
{
}

ParameterTable::~ParameterTable()
{
    for (PARAMETER* parameter : m_slots) {
        if (parameter != nullptr) {
            parameter->m_table = nullptr;
        }
    }
}

PARAMETER* ParameterTable::GetParameter(std::int32_t index) const
{
    if (index < 0 || index >= m_count) {
        return nullptr;
    }
    return m_slots[static_cast<std::size_t>(index)];
}

bool ParameterTable::Register(std::int32_t index, PARAMETER* parameter)
{
    // The first parameter to claim an index keeps it; a later one gets false and the slot stays
    // unchanged.
    if (index < 0 || index >= m_count || m_slots[static_cast<std::size_t>(index)] != nullptr) {
        return false;
    }
    m_slots[static_cast<std::size_t>(index)] = parameter;
    return true;
}

void ParameterTable::Unregister(std::int32_t index, PARAMETER* parameter)
{
    // The comparison keeps a parameter that Register refused from emptying the slot of the one
    // holding its index. A match with a non-null pointer also proves the index in range.
    if (GetParameter(index) == parameter) {
        m_slots[static_cast<std::size_t>(index)] = nullptr;
    }
}

void ParameterTable::SetValue(std::int32_t index, float value)
{
    if (PARAMETER* p = GetParameter(index)) {
        p->SetValue(value);
    }
}

void ParameterTable::SetString(std::int32_t index, const char* text)
{
    if (PARAMETER* p = GetParameter(index)) {
        p->SetString(text);
    }
}

float ParameterTable::GetValue(std::int32_t index) const
{
    const PARAMETER* p = GetParameter(index);
    return p ? p->GetValue() : 0.0f;
}

std::int32_t ParameterTable::GetRaw(std::int32_t index) const
{
    const PARAMETER* p = GetParameter(index);
    return p ? p->GetRaw() : 0;
}

float ParameterTable::GetDefault(std::int32_t index) const
{
    const PARAMETER* p = GetParameter(index);
    return p ? p->GetDefault() : 0.0f;
}

char* ParameterTable::GetData(std::int32_t index) const
{
    PARAMETER* p = GetParameter(index);
    return p ? p->GetData() : nullptr;
}

bool ParameterTable::IsEnabled(std::int32_t index) const
{
    const PARAMETER* p = GetParameter(index);
    return p ? p->m_enabled != 0 : false;
}

void ParameterTable::GetText(std::int32_t index, char* buffer, std::size_t size) const
{
    if (buffer == nullptr || size == 0) {
        return;
    }
    // Terminated before the lookup, so an index without a parameter yields the empty text.
    buffer[0] = '\0';
    if (const PARAMETER* p = GetParameter(index)) {
        p->GetText(buffer, size);
    }
}

float ParameterTable::ParseText(std::int32_t index, const char* text) const
{
    PARAMETER* p = GetParameter(index);
    return p ? p->ParseText(text) : 0.0f;
}
