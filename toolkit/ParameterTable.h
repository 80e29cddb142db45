#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CDevProcess;
class PARAMETER;

// Maps each parameter index to its parameter. Every access answers with a safe default when the
// index has no parameter, so callers never test for presence. The table does not own its
// parameters; a parameter that is destroyed empties its own slot.
class ParameterTable {
public:
    explicit ParameterTable(std::int32_t count);
    // Parameters that outlive the table forget it, so that their destruction touches nothing.
    ~ParameterTable();

    ParameterTable(const ParameterTable&) = delete;
    ParameterTable& operator=(const ParameterTable&) = delete;

    void SetOwner(CDevProcess* owner) { m_owner = owner; }
    CDevProcess* GetOwner() const { return m_owner; }
    std::int32_t GetCount() const { return m_count; }
    // The parameter at the index, or null.
    PARAMETER* GetParameter(std::int32_t index) const;

    void SetValue(std::int32_t index, float value);
    void SetString(std::int32_t index, const char* text);
    float GetValue(std::int32_t index) const;
    std::int32_t GetRaw(std::int32_t index) const;
    float GetDefault(std::int32_t index) const;
    char* GetData(std::int32_t index) const;
    bool IsEnabled(std::int32_t index) const;
    // Always leaves a NUL-terminated text (the empty one without a parameter) when size > 0.
    void GetText(std::int32_t index, char* buffer, std::size_t size) const;
    float ParseText(std::int32_t index, const char* text) const;

private:
    friend class PARAMETER;
    bool Register(std::int32_t index, PARAMETER* parameter);
    void Unregister(std::int32_t index, PARAMETER* parameter);

    CDevProcess* m_owner = nullptr;
    std::int32_t m_count;
    std::vector<PARAMETER*> m_slots;
};
