#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "toolkit/CCPageObject.h"

class CCTextCtrl;

inline constexpr std::size_t kValueTextSize = 32;

// The base of every element that holds a value: an integer inside an integer range, exchanged
// with the parameter model and the change messages as a normalised float (or unnormalised in raw
// mode). Every new value goes through one pipeline: clamp, store, notify, refresh the attached
// value text, switch a visibility group, invalidate. The tag is the object id and, for the
// pedal's settings, the index of the parameter the control binds to.
class CControl : public CCPageObject {
public:
    // An empty control: no rect, kIdNone, value and limits 0.
    CControl();
    // The value is stored as given, even outside the range, until the first value is applied.
    CControl(std::int32_t id, const CCRect& rect, std::int32_t min, std::int32_t max, std::int32_t value,
             CCPageObject* listener, std::uint16_t groupBits);
    ~CControl() override;

    bool OnMessage(CCMsg* msg) override;
    bool OnMouse(CCMouseMsg* msg) override;
    void SetEnabled(bool enabled, std::uint8_t alpha) override;
    void SetShown(bool shown) override;
    // Disabled, hidden or out of its group's view, the control hears no release: EndInteraction.
    void OnEnabledChanged(bool enabled) override;
    void OnVisibilityChanged(bool visible) override;
    // Refuses a point over a descendant control, so the innermost control takes it.
    bool HitTest(const CCPoint& point) override;
    void ModifyGroupBits(std::uint16_t set, std::uint16_t clear) override;
    // DrawContent inside the rect, then the value text when the control shows it itself.
    void Draw(CCDrawContext* context) override;
    // The object's font, else the toolkit's shared default bitmap font.
    CCFont* GetFont() override;

    virtual void ReapplyValue(bool notify, bool redraw, bool objectOnly);
    virtual void SetValueForced(std::int32_t value, bool notify, bool redraw, bool objectOnly);
    virtual void SetValue(std::int32_t value, bool notify, bool redraw, bool objectOnly);
    virtual void SetNormalisedValue(float normalised);
    // The parameter's default, or the preference's, through SetValue with notify.
    virtual void ResetToDefault();
    virtual void OnDoubleClick(const CCPoint& point);
    virtual float ValueToNormalised(std::int32_t value) const;
    // Where the subclasses apply kMsgSetValue.
    virtual bool OnControlMessage(CCMsg* /*msg*/) { return false; }
    virtual bool OnControlMouse(CCMouseMsg* /*msg*/) { return false; }
    virtual void DrawContent(CCDrawContext* /*context*/) {}
    // Ends a press or drag under way that no release will end now, as the control's own rules
    // say; called whenever the control is disabled, hidden or taken out of view.
    virtual void EndInteraction() {}
    // Writes nothing when `length` is 0.
    virtual void GetText(char* buffer, std::size_t length);
    virtual void SetLabelWidth(std::int32_t /*characters*/) {}
    // Typed text through the parameter of the tag (or as a plain decimal number), applied with
    // notify and forced so that a text that parses to the current value is still reported.
    // With `convert` the number is a normalised value, without it the value itself.
    virtual void SetValueFromText(std::int32_t id, const char* text, bool convert);
    virtual void OnTextCommitted(std::int32_t /*id*/, const char* /*text*/) {}
    virtual void SetValueEx(std::int32_t value, bool notify, bool redraw, bool objectOnly, bool forced);
    // True while the control must be redrawn although its value did not change.
    virtual bool NeedsRedraw() { return false; }

    void SetRange(std::int32_t min, std::int32_t max);
    // Pairs the box with this control, ending both this control's previous pairing and the box's
    // (null only ends this control's).
    void AttachTextCtrl(CCTextCtrl* box);
    std::int32_t NormalisedToValue(float normalised) const;
    void ApplyValue(std::int32_t value, float floatValue, bool notify, bool redraw, bool objectOnly, bool forced);
    // Called after the control was added to its parent.
    void SetGroupSelector(bool enable, std::uint16_t baseMask);
    void SetDefaultNotify(bool flag) { m_defaultNotify = flag ? 1 : 0; }
    void SetValueWithDefaultNotify(std::int32_t value, bool redraw, bool objectOnly);
    // The handling of a kMsgSetValue that most controls share: the message's normalised value,
    // with the default notify and the message's redraw flag. False for any other message.
    bool TakeSetValue(CCMsg* msg, bool objectOnly);
    // Applies the stored value again without notify or redraw, clamping one given outside the range.
    void ResyncValue();

    // The hover tint is drawn while the pointer is over the control, the control is enabled and a
    // tint is set; a disabled control follows the hover without showing it.
    bool ShowsHoverTint() const;

    std::int32_t GetValue() const { return m_value; }
    std::int32_t GetMin() const { return m_min; }
    std::int32_t GetMax() const { return m_max; }
    std::int32_t GetRange() const { return m_range; }

    std::int32_t m_tag = kIdNone;
    std::int32_t m_value = 0;
    std::int32_t m_min = 0;
    std::int32_t m_max = 0;
    std::int32_t m_range = 1;
    std::uint32_t m_selectorBase = 0;
    std::uint8_t m_groupSelector = 0;
    std::uint8_t m_raw = 0;
    std::uint8_t m_hovered = 0;
    std::uint8_t m_hoveredDrawn = 0;
    std::uint8_t m_defaultNotify = 0;
    std::uint8_t m_showValueText = 0;
    CCRect m_labelRect;
    CCTextCtrl* m_textCtrl = nullptr;  // an object of the tree, not owned
    // kValueTextSize bytes for the formatted value, given by the code that builds the control.
    std::unique_ptr<char[]> m_valueText;
    CCColor m_hoverTint;

private:
    // The formatted value of the tag into m_valueText (a local buffer when there is none).
    const char* FormatValueText(ParameterTable* table, char* fallback, std::size_t size);
};
