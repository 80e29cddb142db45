/*
 * Stores a control's value and spreads each change to the listeners, the attached text box, the
 * parent's group mask and the screen. Messages, typed text, defaults and normalised floats are
 * first converted to an integer and then led to ApplyValue. OnMessage and OnMouse do the shared
 * work, such as enabling and hover tracking, before they pass the event to the subclass hooks.
 * Changes of the enabled, shown and group state are repeated on the text box, so that the pair
 * stays in step. The control and its box point at each other without owning, and both
 * AttachTextCtrl and the destructor keep those pointers consistent.
 */
#include "toolkit/CControl.h"

#include <algorithm>
#include <cstring>

#include "toolkit/CCBitmapFont.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFontManager.h"
#include "toolkit/CCImageStrip.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CCPreference.h"
#include "toolkit/CCPreferenceManager.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CDevProcess.h"
#include "toolkit/HoverTint.h"
#include "toolkit/NumberText.h"
#include "toolkit/ParameterTable.h"
#include "toolkit/SaturatingCast.h"
#include "toolkit/Toolkit.h"

namespace {

// Bipolar ranges are normalised around zero; limits come from the pedal, so the arithmetic is
// done wide and saturated.
std::int32_t RangeOf(std::int32_t min, std::int32_t max)
{
    std::int64_t range = 0;
    // Equal limits get a span of 1, which keeps ValueToNormalised from dividing by zero.
    if (min == max) {
        range = 1;
    } else if (min < 0 && max > 0) {
        // Twice the larger side: -50 to 50 gives 100, and -10 to 30 gives 60 rather than 40. The
        // widening comes before the negation because the positive counterpart of INT32_MIN does
        // not fit in 32 bits.
        range = 2 * std::max(-static_cast<std::int64_t>(min), static_cast<std::int64_t>(max));
    } else {
        range = static_cast<std::int64_t>(max) - min;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(range, INT32_MIN, INT32_MAX));
}

bool HasParameter(ParameterTable* table, std::int32_t tag)
{
    return table != nullptr && table->GetParameter(tag) != nullptr;
}

// The shared default font of the controls, made by the first control that finds the
// application's bitmap-font hook and its image; until then every new control tries again.
void MakeSharedDefaultFont()
{
    if (CCFontManager::GetDefaultBitmapFont() != nullptr) {
        return;
    }
    const DefaultBitmapFontHook hook = GetDefaultBitmapFontHook();
    CCBitmapManager* cache = GetBitmapManager();
    if (hook == nullptr || cache == nullptr) {
        return;
    }
    std::uint8_t cellWidth = 0;
    // The hook returns the image id and also fills in the cell width, so it has to run before the
    // strip is looked up.
    const std::int32_t imageId = hook(&cellWidth);
    if (CCImageStrip* strip = cache->GetImageStripByWidth(imageId, cellWidth, true)) {
        CCFontManager::SetDefaultBitmapFont(new CCBitmapFont(strip));
    }
}

}  // namespace

CControl::CControl() : CCPageObject(CCRect{}, nullptr, kIdNone, 0)
{
    MakeSharedDefaultFont();
}

CControl::CControl(std::int32_t id, const CCRect& rect, std::int32_t min, std::int32_t max, std::int32_t value,
                   CCPageObject* listener, std::uint16_t groupBits)
    : CCPageObject(rect, listener, id, groupBits), m_tag(id), m_value(value), m_min(min), m_max(max),
      m_range(RangeOf(min, max))
{
    MakeSharedDefaultFont();
}

CControl::~CControl()
{
    // The box and its owner are both objects of the tree and may go in either order.
    if (m_textCtrl != nullptr && m_textCtrl->m_ownerControl == this) {
        m_textCtrl->m_ownerControl = nullptr;
    }
}

void CControl::SetRange(std::int32_t min, std::int32_t max)
{
    m_min = min;
    m_max = max;
    m_range = RangeOf(min, max);
}

float CControl::ValueToNormalised(std::int32_t value) const
{
    if (m_raw != 0) {
        return static_cast<float>(value);
    }
    // Subtracted in 64 bits, since the distance between two 32-bit values can overflow. With
    // limits 0 and 200, the value 50 becomes 50 / 200 = 0.25.
    const std::int64_t offset = static_cast<std::int64_t>(value) - m_min;
    return static_cast<float>(offset) / static_cast<float>(m_range);
}

std::int32_t CControl::NormalisedToValue(float normalised) const
{
    if (m_raw != 0) {
        return SaturatingCast<std::int32_t>(normalised);
    }
    // The inverse of ValueToNormalised: with limits 0 and 200, 0.25 becomes 0 + 200 * 0.25 = 50.
    // An input outside 0 to 1 can give a value beyond the limits, which is left for ApplyValue to
    // clamp.
    const float y = static_cast<float>(m_min) + static_cast<float>(m_range) * normalised;
    return SaturatingRound<std::int32_t>(static_cast<double>(y));
}

const char* CControl::FormatValueText(ParameterTable* table, char* fallback, std::size_t size)
{
    // Without a buffer of its own the control formats into the caller's array, so the returned
    // pointer is good only as long as that array lives.
    char* text = m_valueText ? m_valueText.get() : fallback;
    const std::size_t length = m_valueText ? kValueTextSize : size;
    table->GetText(m_tag, text, length);
    return text;
}

void CControl::ApplyValue(std::int32_t value, float floatValue, bool notify, bool redraw, bool objectOnly,
                          bool forced)
{
    // Explicit comparisons, not std::clamp: a range read from the pedal may come with its
    // minimum above its maximum, and then the minimum wins.
    if (m_min != m_max) {
        if (value < m_min) {
            value = m_min;
        } else if (value > m_max) {
            value = m_max;
        }
        // After clamping, the float is rebuilt from the integer so that both agree. With equal
        // limits there is no clamping, and the caller's float goes on with its fraction.
        floatValue = static_cast<float>(value);
    }
    redraw = redraw || NeedsRedraw();
    bool changed = true;
    // An unforced value that equals the stored one ends here, so listeners are not told again. If
    // only a redraw is pending, storing and notifying are skipped, but the text, group and drawing
    // steps below still run.
    if (value == m_value && !forced) {
        if (!NeedsRedraw()) {
            return;
        }
        changed = false;
    }
    if (changed) {
        // Stored before the notification: a handler that reads the control sees the new value, and
        // one that sets the same value again without forcing it does not start another
        // notification.
        m_value = value;
        if (notify) {
            const float reported = m_raw != 0 ? floatValue : ValueToNormalised(value);
            CCMsg msg(kMsgValueChanged, m_tag, value, reported, this);
            // A listener takes precedence; the ancestors hear of the change only when the control
            // has none.
            if (m_listener != nullptr) {
                SendToListeners(&msg);
            } else if (m_parent != nullptr) {
                SendToAncestors(&msg);
            }
        }
    }
    if (m_textCtrl != nullptr) {
        if (ParameterTable* table = GetParameterTable()) {
            char fallback[kValueTextSize];
            m_textCtrl->SetText(FormatValueText(table, fallback, sizeof fallback), redraw);
        }
    }
    if (m_groupSelector != 0 && m_parent != nullptr && m_parent->m_groupContainer != 0) {
        // The value picks which group is visible by shifting the base mask: base 1 and value 3
        // give mask 8. The shift is cut to 0 to 31, as a wider one is undefined for 32 bits, and
        // bits above the sixteenth are dropped, so base 1 and value 16 give mask 0. The whole
        // parent is invalidated, which is why the control's own redraw below is skipped.
        const std::uint32_t shift = static_cast<std::uint32_t>(m_value) & 31u;
        m_parent->SetGroupMask(static_cast<std::uint16_t>((m_selectorBase << shift) & 0xFFFFu), 0);
        m_parent->Invalidate(false);
        return;
    }
    if (redraw && IsVisibleAndShown()) {
        Invalidate(objectOnly);
    }
}

void CControl::SetValueEx(std::int32_t value, bool notify, bool redraw, bool objectOnly, bool forced)
{
    ApplyValue(value, static_cast<float>(value), notify, redraw, objectOnly, forced);
}

void CControl::ReapplyValue(bool notify, bool redraw, bool objectOnly)
{
    // Forced, because the stored value equals itself and would otherwise stop at ApplyValue's
    // comparison.
    SetValueEx(m_value, notify, redraw, objectOnly, true);
}

void CControl::SetValueForced(std::int32_t value, bool notify, bool redraw, bool objectOnly)
{
    SetValueEx(value, notify, redraw, objectOnly, true);
}

void CControl::SetValue(std::int32_t value, bool notify, bool redraw, bool objectOnly)
{
    SetValueEx(value, notify, redraw, objectOnly, false);
}

void CControl::SetNormalisedValue(float normalised)
{
    SetValue(NormalisedToValue(normalised), true, true, false);
}

void CControl::SetValueWithDefaultNotify(std::int32_t value, bool redraw, bool objectOnly)
{
    SetValue(value, m_defaultNotify != 0, redraw, objectOnly);
}

bool CControl::TakeSetValue(CCMsg* msg, bool objectOnly)
{
    if (msg == nullptr || msg->m_type != kMsgSetValue) {
        return false;
    }
    SetValueWithDefaultNotify(NormalisedToValue(msg->m_floatValue), msg->m_redraw != 0, objectOnly);
    return true;
}

void CControl::ResyncValue()
{
    // Gets past ApplyValue's comparison mainly when the clamp moves the value: a stored 150 with
    // limits 0 to 100 becomes 100 and the text box is refreshed, while a value already inside the
    // limits normally changes nothing.
    SetValue(m_value, false, false, false);
}

void CControl::ResetToDefault()
{
    std::int32_t value = 0;
    ParameterTable* table = GetParameterTable();
    CDevProcess* process = GetProcess();
    // The parameter table is asked first, so a preference with the same number is used only when
    // the tag has no parameter. A table default is normalised and must be scaled: outside raw
    // mode, 0.5 with limits 0 to 200 gives 100.
    if (HasParameter(table, m_tag)) {
        value = NormalisedToValue(table->GetDefault(m_tag));
    } else if (process != nullptr && process->m_prefs != nullptr) {
        // Every preference of this program is an integer one; its default is a value, not a
        // normalised float.
        CCPreference* preference = process->m_prefs->FindById(static_cast<std::uint16_t>(m_tag & 0xFFFF));
        if (preference == nullptr) {
            return;
        }
        value = preference->GetDefaultInt();
    } else {
        return;
    }
    SetValue(value, true, true, true);
}

void CControl::OnDoubleClick(const CCPoint&)
{
    ResetToDefault();
}

void CControl::GetText(char* buffer, std::size_t length)
{
    if (buffer != nullptr && length > 0) {
        buffer[0] = '\0';
    }
}

void CControl::SetValueFromText(std::int32_t, const char* text, bool convert)
{
    ParameterTable* table = GetParameterTable();
    if (text == nullptr || table == nullptr) {
        return;
    }
    float number = 0.0f;
    if (HasParameter(table, m_tag)) {
        number = table->ParseText(m_tag, text);
    } else {
        double parsed = 0.0;
        ParseLeadingNumber(text, parsed);
        number = static_cast<float>(parsed);
    }
    if (!convert) {
        // Raw mode is on only for this call, so that the change message carries the number itself
        // and not its place in the range. The old flag is put back because the control may be a
        // raw one anyway. ApplyValue is called directly, since SetValueEx would rebuild the float
        // from the integer and lose the fraction.
        const std::uint8_t wasRaw = m_raw;
        m_raw = 1;
        ApplyValue(SaturatingCast<std::int32_t>(number), number, true, true, true, true);
        m_raw = wasRaw;
        return;
    }
    SetValueEx(NormalisedToValue(number), true, true, true, true);
}

void CControl::AttachTextCtrl(CCTextCtrl* box)
{
    // One box, one owner: a pairing left half in place would outlive whichever of the two goes
    // first.
    if (m_textCtrl != nullptr && m_textCtrl != box && m_textCtrl->m_ownerControl == this) {
        m_textCtrl->m_ownerControl = nullptr;
    }
    m_textCtrl = box;
    if (box == nullptr) {
        return;
    }
    // The box's earlier owner has to let go too, or two controls would write their texts into the
    // same box.
    CControl* previousOwner = box->m_ownerControl;
    if (previousOwner != nullptr && previousOwner != this && previousOwner->m_textCtrl == box) {
        previousOwner->m_textCtrl = nullptr;
    }
    box->m_ownerControl = this;
    if (ParameterTable* table = GetParameterTable()) {
        char fallback[kValueTextSize];
        box->SetText(FormatValueText(table, fallback, sizeof fallback), false);
    }
}

void CControl::SetGroupSelector(bool enable, std::uint16_t baseMask)
{
    m_groupSelector = enable ? 1 : 0;
    m_selectorBase = baseMask;
}

bool CControl::OnMessage(CCMsg* msg)
{
    if (msg == nullptr) {
        return false;
    }
    switch (msg->m_type) {
    case kMsgSetValue:
        // The enabled state is taken only on an exact match with a real tag. A message whose id is
        // 0 or below still reaches OnControlMessage without such a match, but then leaves this
        // state alone.
        if (m_tag != kIdNone && m_tag != kIdDecoration && msg->m_id == m_tag) {
            // A value from the parameter model also carries the parameter's enabled state.
            SetEnabled(msg->m_keepDisabled == 0, 0);
        }
        if (msg->m_id <= 0 || msg->m_id == m_tag) {
            return OnControlMessage(msg);
        }
        return false;
    case kMsgSetEnabled:
        if (msg->m_id == m_tag) {
            SetEnabled(msg->m_intValue != 0, 0);
            return true;
        }
        break;
    case kMsgSetGroupMask:
        // Here the tag travels in m_intValue and the mask in m_id, the reverse of the roles in
        // kMsgSetEnabled.
        if (msg->m_intValue == m_tag) {
            SetGroupMask(static_cast<std::uint16_t>(msg->m_id & 0xFFFF), 0);
            Invalidate(false);
            return true;
        }
        break;
    default:
        break;
    }
    return OnControlMessage(msg);
}

bool CControl::OnMouse(CCMouseMsg* msg)
{
    if (msg == nullptr || !IsVisibleAndShown()) {
        return false;
    }
    // Moves still pass while the control is disabled, so m_hovered is already right when it is
    // enabled again.
    if (m_enabled == 0 && msg->m_type != kMsgMouseMoved) {
        return false;
    }
    const CCPoint point{msg->m_x, msg->m_y};
    const bool inside = HitTest(point);
    if (msg->m_type == kMsgMouseMoved) {
        m_hovered = inside ? 1 : 0;
        // While captured, the control stays the manager's hovered object even when the pointer has
        // left it and m_hovered is 0.
        if (m_tag != kIdNone && (inside || m_captured != 0)) {
            CCPageManager* manager = GetManager();
            if (manager != nullptr && manager->m_hoveredObject != this) {
                manager->SetHovered(this);
            }
        }
    } else if (msg->m_type == kMsgMouseMultiClick) {
        // After OnDoubleClick the message is rewritten as a plain press, so OnControlMouse sees a
        // mouse-down. Outside the control it keeps its type.
        if (inside) {
            OnDoubleClick(point);
            msg->m_type = kMsgMouseDown;
        }
    } else if (msg->m_type == kMsgHitQuery) {
        // A hit query is answered by writing this control into the message, and the subclass hook
        // is not called.
        if (inside) {
            msg->m_sender = this;
            return true;
        }
    }
    const bool handled = OnControlMouse(msg);
    // Draw copies m_hovered to m_hoveredDrawn, so a difference means the screen shows an old hover
    // state. Comparing them avoids a redraw on each move.
    if (m_hovered != m_hoveredDrawn) {
        Invalidate(true);
    }
    return handled;
}

namespace {

bool ControlAccepts(void* userData, CCPageObject* object)
{
    // Only controls can claim the point; a plain page object lying over this one does not block
    // it.
    auto* control = dynamic_cast<CControl*>(object);
    return control != nullptr && control->HitTest(*static_cast<const CCPoint*>(userData));
}

}  // namespace

bool CControl::HitTest(const CCPoint& point)
{
    // A copy, because the walk takes its user data as a non-const pointer.
    CCPoint p = point;
    if (ForEachDescendant(&ControlAccepts, &p)) {
        return false;
    }
    return CCPageObject::HitTest(point);
}

void CControl::SetEnabled(bool enabled, std::uint8_t alpha)
{
    // Read before the base class changes the enabled state, so that a tint that has just gone can
    // be noticed and painted over.
    const bool tinted = ShowsHoverTint();
    CCPageObject::SetEnabled(enabled, alpha);
    if (tinted && !ShowsHoverTint()) {
        Invalidate(true);
    }
    if (m_textCtrl != nullptr) {
        m_textCtrl->SetEnabled(enabled, alpha);
    }
}

bool CControl::ShowsHoverTint() const
{
    return m_hovered != 0 && m_enabled != 0 && HasHoverTint(m_hoverTint);
}

void CControl::SetShown(bool shown)
{
    CCPageObject::SetShown(shown);
    if (m_textCtrl != nullptr) {
        m_textCtrl->SetShown(shown);
    }
    if (!shown) {
        EndInteraction();
    }
}

void CControl::OnEnabledChanged(bool enabled)
{
    if (!enabled) {
        EndInteraction();
    }
}

void CControl::OnVisibilityChanged(bool visible)
{
    if (!visible) {
        EndInteraction();
    }
}

void CControl::ModifyGroupBits(std::uint16_t set, std::uint16_t clear)
{
    CCPageObject::ModifyGroupBits(set, clear);
    // The box carries the same group bits, so it appears and disappears with its owner.
    if (m_textCtrl != nullptr) {
        m_textCtrl->ModifyGroupBits(set, clear);
    }
}

void CControl::Draw(CCDrawContext* context)
{
    if (context == nullptr) {
        return;
    }
    context->PushClip();
    context->IntersectClip(m_rect);
    DrawContent(context);
    context->PopClip();
    // An attached box already shows the value, so the control prints it only without one. The
    // label gets a clip of its own because its rect may lie outside m_rect, whose clip has been
    // popped by now.
    if (m_showValueText != 0 && m_textCtrl == nullptr && m_valueText) {
        if (ParameterTable* table = GetParameterTable()) {
            context->PushClip();
            context->IntersectClip(m_labelRect);
            table->GetText(m_tag, m_valueText.get(), kValueTextSize);
            DrawTextWithFont(context, m_font, m_valueText.get(), m_labelRect, kAlignCenter);
            context->PopClip();
        }
    }
    m_hoveredDrawn = m_hovered;
}

CCFont* CControl::GetFont()
{
    if (m_font != nullptr) {
        return m_font;
    }
    // Can still be null as long as no control has found the font hook and its image.
    return CCFontManager::GetDefaultBitmapFont();
}
