/*
 * Shows a short text that a click opens for editing, and turns the committed text into a value.
 * OnControlMouse creates the editor, and the messages about its commit and its end are handled in
 * OnControlMessage. A commit sets the value of m_ownerControl when there is one, otherwise of this
 * control, and the parameter table's wording then replaces what was typed if the table knows the
 * tag. All these steps share the buffer m_text, which DrawContent draws.
 */
#include "toolkit/CCTextCtrl.h"

#include <algorithm>
#include <cstring>

#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCEditCtrl.h"
#include "toolkit/Cursor.h"
#include "toolkit/HoverTint.h"
#include "toolkit/ImagePieces.h"
#include "toolkit/ParameterTable.h"
#include "toolkit/TextCopy.h"
#include "toolkit/Toolkit.h"

CCTextCtrl::CCTextCtrl(std::int32_t id, const CCRect& rect, std::int32_t backgroundImageId, CCPageObject* listener,
                       std::uint16_t groupBits)
    : CControl(id, rect, 0, 0, 0, listener, groupBits)
{
    LoadBackground(backgroundImageId);
}

CCTextCtrl::CCTextCtrl(std::int32_t id, const CCPoint& origin, std::int32_t backgroundImageId, CCPageObject* listener,
                       std::uint16_t groupBits)
    : CControl(id, CCRect{}, 0, 0, 0, listener, groupBits)
{
    LoadBackground(backgroundImageId);
    if (m_background != nullptr) {
        SetRect({origin.x, origin.y, origin.x + m_background->Width(), origin.y + m_background->Height()});
    }
}

CCTextCtrl::~CCTextCtrl()
{
    // The owner's pointer is cleared only while it still names this control, so another text
    // control that has taken its place stays attached.
    if (m_ownerControl != nullptr && m_ownerControl->m_textCtrl == this) {
        m_ownerControl->m_textCtrl = nullptr;
    }
}

void CCTextCtrl::LoadBackground(std::int32_t imageId)
{
    CCBitmapManager* cache = GetBitmapManager();
    if (imageId == 0 || cache == nullptr) {
        return;
    }
    if (m_background != nullptr) {
        cache->Release(m_background);
    }
    m_background = cache->GetBitmap(imageId, true);
}

void CCTextCtrl::SetText(const char* text, bool redraw)
{
    // The limit counts bytes and leaves out the terminator: with m_maxLength 8, "1234567890" is
    // kept as "12345678". A negative maximum counts as 0 and gives an empty text.
    const std::size_t limit = static_cast<std::size_t>(std::clamp(m_maxLength, 0, 255));
    const std::size_t length = text != nullptr ? strnlen(text, limit) : 0;
    if (length > 0) {
        std::memcpy(m_text, text, length);
    }
    m_text[length] = '\0';
    if (redraw) {
        Invalidate(true);
    }
}

void CCTextCtrl::GetText(char* buffer, std::size_t length)
{
    CopyTextInto(buffer, length, m_text);
}

std::int32_t CCTextCtrl::CursorAt(const CCPoint& point)
{
    return m_rect.Contains(point) ? kCursorPointingHand : 0;
}

bool CCTextCtrl::ShowParameterText(std::int32_t tag)
{
    ParameterTable* table = GetParameterTable();
    // Checked before m_text is written, so the typed text stays when the tag names no parameter.
    if (table == nullptr || table->GetParameter(tag) == nullptr) {
        return false;
    }
    table->GetText(tag, m_text, sizeof m_text);
    return true;
}

bool CCTextCtrl::OnCommitted(const CCMsg& msg)
{
    const char* text = msg.m_data != nullptr ? static_cast<const char*>(msg.m_data) : "";
    CopyTextInto(m_text, sizeof m_text, text);
    if (m_ownerControl != nullptr) {
        const std::int32_t ownerId = m_ownerControl->GetId();
        // A commit under another id sets no value; the typed text is merely shown.
        if (msg.m_id == ownerId) {
            m_ownerControl->SetValueFromText(ownerId, text, true);
            ShowParameterText(ownerId);
        }
    } else if (msg.m_id == m_id) {
        SetValueFromText(m_id, text, false);
        ShowParameterText(m_id);
    }
    Invalidate(true);
    return true;
}

bool CCTextCtrl::OnControlMessage(CCMsg* msg)
{
    if (msg == nullptr) {
        return false;
    }
    switch (msg->m_type) {
    case kMsgEditCommitted:
        return OnCommitted(*msg);
    case kMsgEditEnded:
        // With an owner the message is handed on, but its answer is dropped and false returned.
        // Without one it goes to the listener, or to the ancestors when there is no listener.
        if (m_ownerControl != nullptr) {
            m_ownerControl->OnControlMessage(msg);
            return false;
        }
        if (m_listener != nullptr) {
            SendToListeners(msg);
        } else if (m_parent != nullptr) {
            SendToAncestors(msg);
        }
        return true;
    case kMsgSetValue:
        // The value in the message is not read. The text comes from the table under m_id, so the
        // table must hold the new value before this message is sent.
        if (ParameterTable* table = GetParameterTable()) {
            table->GetText(m_id, m_text, sizeof m_text);
        }
        Invalidate(true);
        return true;
    default:
        return false;
    }
}

bool CCTextCtrl::OnControlMouse(CCMouseMsg* msg)
{
    if (msg == nullptr || m_enabled == 0 || !IsVisibleAndShown() || msg->m_type != kMsgMouseDown ||
        !m_rect.Contains(msg->m_x, msg->m_y)) {
        return false;
    }
    // The conditional yields a copy that lives as long as the reference, so parent is valid even
    // without m_parent. A control reaching past any edge of its parent opens no editor: a right
    // edge of 201 in a parent ending at 200 is enough.
    const CCRect& parent = m_parent != nullptr ? m_parent->m_rect : CCRect{};
    if (m_parent == nullptr || m_rect.left < parent.left || m_rect.top < parent.top || m_rect.right > parent.right ||
        m_rect.bottom > parent.bottom) {
        return false;
    }
    // Only a page manager keeps (and eventually deletes) an editor.
    if (GetManager() == nullptr) {
        return false;
    }
    // The editor gets the owner's id because OnCommitted compares the id of the commit with it
    // before setting the owner's value.
    const std::int32_t id = m_ownerControl != nullptr ? m_ownerControl->GetId() : m_id;
    new CCEditCtrl(id, m_rect, this, m_text, static_cast<std::uint16_t>(m_maxLength));
    return true;
}

void CCTextCtrl::DrawContent(CCDrawContext* context)
{
    if (context == nullptr) {
        return;
    }
    if (m_background != nullptr) {
        // The tint object lives to the end of this block, so it is gone before the text is drawn.
        const ScopedTint tint(context, m_hoverTint, ShowsHoverTint());
        DrawImageWithEndCap(context, m_background, m_rect, m_endCapWidth);
    }
    if (CCFont* font = GetFont()) {
        DrawTextWithFont(context, font, m_text, m_rect, m_textAlign);
    }
}
