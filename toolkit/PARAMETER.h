#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ParameterTable;

// One device parameter. The index is also the tag of the control bound to it and the id of every
// message about it. The subclasses differ in how a value becomes its integer form (the raw
// value), how it is shown as text and how typed text becomes a value again.
//
// The pedal model writes m_default, m_min, m_max and m_scale of single parameters directly.
class PARAMETER {
public:
    // Registers in `table` when the index lies inside it and its slot is still empty.
    PARAMETER(std::int32_t index, ParameterTable* table, float defaultValue, std::int32_t min, std::int32_t max);
    virtual ~PARAMETER();

    PARAMETER(const PARAMETER&) = delete;
    PARAMETER& operator=(const PARAMETER&) = delete;

    virtual void SetValue(float value);
    virtual void SetString(const char* text);
    virtual float GetValue() const;
    virtual std::int32_t GetRaw() const;
    virtual float GetDefault() const;
    // Queues the index at the table's owner, so that the bound control shows the new state.
    virtual void NotifyChanged();
    virtual char* GetData();
    // Writes the value text, NUL-terminated and cut to `size` bytes.
    virtual void GetText(char* buffer, std::size_t size) const;
    virtual float ParseText(const char* text);

    // Queues a change only when the flag really changes.
    void SetEnabled(bool enabled);

    float m_default;
    ParameterTable* m_table = nullptr;
    std::int32_t m_index;
    float m_value;
    std::int32_t m_raw = 0;
    char* m_data = nullptr;
    std::uint8_t m_enabled = 1;
    std::int32_t m_min;
    std::int32_t m_max;
    std::uint8_t m_scale = 128;

protected:
    // Typed text as a whole number: no number counts as 0; rounded, saturated, then clamped.
    std::int32_t ParseWhole(const char* text, double divisor) const;
    std::int32_t Clamp(std::int32_t value) const;
};

// An on/off or choice setting: no value text, nothing to parse.
class PARAMETER_SWITCH : public PARAMETER {
public:
    using PARAMETER::PARAMETER;
};

// An unsigned byte: the raw value is m_scale × value, rounded, low 8 bits.
class PARAMETER_GENERIC_BYTEu : public PARAMETER {
public:
    using PARAMETER::PARAMETER;

    void SetValue(float value) override;
    void GetText(char* buffer, std::size_t size) const override;
    float ParseText(const char* text) override;
};

// A signed integer, optionally shown as a scaled decimal number.
class PARAMETER_GENERIC_INT32s : public PARAMETER {
public:
    using PARAMETER::PARAMETER;

    // `format` must hold exactly one floating-point conversion, such as "%.1f"; any other format
    // is refused (false) and the parameter keeps its plain integer text.
    bool SetDisplayFormat(float scale, const char* format);

    void SetValue(float value) override;
    void GetText(char* buffer, std::size_t size) const override;
    float ParseText(const char* text) override;

    std::uint8_t m_hasFormat = 0;
    float m_displayScale = 1.0f;
    std::string m_format;
};

// A fixed-length text such as the pedal's name; not necessarily NUL-terminated in its buffer.
class PARAMETER_FIXEDSTRING : public PARAMETER {
public:
    PARAMETER_FIXEDSTRING(std::int32_t index, ParameterTable* table, float defaultValue, std::int32_t min,
                          std::int32_t max, std::uint16_t length);
    ~PARAMETER_FIXEDSTRING() override;

    void SetValue(float value) override;
    // Copies the text up to its NUL, at most m_length bytes, and zero-fills the rest.
    void SetString(const char* text) override;
    char* GetData() override;
    void GetText(char* buffer, std::size_t size) const override;
    // Stores the typed text as SetString does; the value it gives is 0.
    float ParseText(const char* text) override;

    std::uint16_t m_length;
};
