/*
 * Runs one text edit field over a text box and reports the outcome to the box by message. The
 * constructor saves the starting text, opens the field and registers with the page manager; keys
 * then arrive through a callback bound to this object. Commit reads the field, cleans the text and
 * sends it, so it has to run before the field is disposed. Of the two flags, m_closing guards
 * against closing twice and m_committed tells the destructor whether an end is still to be
 * reported.
 */
#include "toolkit/CCEditCtrl.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/EditFieldHost.h"
#include "toolkit/CCFont.h"
#include "toolkit/CCMsg.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CCTextCtrl.h"

namespace {

constexpr std::uint8_t kKeyEnter = 3;
constexpr std::uint8_t kKeyReturn = 13;
constexpr std::uint8_t kKeyEscape = 27;
constexpr std::size_t kMaxEditChars = 127;

platform::EditAlignment FieldAlignment(std::int32_t textAlign)
{
    switch (textAlign) {
    case kAlignCenter:
        return platform::EditAlignment::kCenter;
    case kAlignRight:
        return platform::EditAlignment::kRight;
    default:
        return platform::EditAlignment::kLeft;
    }
}

}  // namespace

CCEditCtrl::CCEditCtrl(std::int32_t id, const CCRect& rect, CCTextCtrl* ownerBox, const char* initialText,
                       std::uint16_t maxLength)
    : m_maxChars(maxLength), m_ownerBox(ownerBox), m_id(id), m_rect(rect)
{
    if (initialText != nullptr) {
        const std::size_t length = strnlen(initialText, sizeof m_initialText - 1);
        std::memcpy(m_initialText, initialText, length);
        m_initialText[length] = '\0';
    }
    CreateEditWindow(rect);
    CCPageManager* manager = ownerBox != nullptr ? ownerBox->GetManager() : nullptr;
    if (manager != nullptr) {
        manager->CloseInlineEditor();
        manager->m_inlineEditor = this;
    }
}

CCEditCtrl::~CCEditCtrl()
{
    // After Escape, or when the text was blank or unchanged, nothing was committed, and the box
    // learns of the end here.
    if (m_committed == 0 && m_ownerBox != nullptr) {
        CCMsg msg(kMsgEditEnded, m_id);
        CCPageObject::SendTo(m_ownerBox, &msg);
    }
}

CCRect CCEditCtrl::FieldRect(const CCRect& box)
{
    // A box {10, 20, 20, 28} grows to {10, 20, 26, 33}, is inset to {11, 21, 25, 32} and moves up
    // to {11, 20, 25, 31}.
    CCRect r = box;
    if (r.bottom < r.top + 13) {
        r.bottom = r.top + 13;
    }
    if (r.right - r.left <= 15) {
        r.right = r.left + 16;
    }
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    return r.Offset(0, -1);
}

void CCEditCtrl::CreateEditWindow(const CCRect& rect)
{
    platform::EditFieldHost* host = platform::GetEditFieldHost();
    if (host == nullptr) {
        return;
    }
    const CCRect field = FieldRect(rect);
    const std::int32_t align = m_ownerBox != nullptr ? m_ownerBox->m_textAlign : kAlignLeft;
    // The callback captures this object, so the field must not outlive the editor; m_field owns
    // it.
    m_field = host->Open({field.left, field.top, field.right, field.bottom}, m_initialText, FieldAlignment(align),
                         [this](std::uint8_t character) { return HandleEvent(character); });
}

void CCEditCtrl::DisposeWindow()
{
    m_field.reset();
}

bool CCEditCtrl::HandleEvent(std::uint8_t character)
{
    switch (character) {
    case kKeyEnter:
    case kKeyReturn: {
        // The commit changes the page: it runs under the page-manager lock, as all input does.
        CCPageManager* manager = m_ownerBox != nullptr ? m_ownerBox->GetManager() : nullptr;
        std::unique_lock<std::recursive_mutex> lock;
        if (manager != nullptr) {
            lock = std::unique_lock<std::recursive_mutex>(manager->m_mutex);
        }
        CommitAndClose();
        return true;
    }
    case kKeyEscape:
        if (m_field != nullptr && m_closing == 0) {
            // With the flag set, a later Close returns before its commit, so the typed text is
            // dropped.
            m_closing = 1;
            DisposeWindow();
        }
        return true;
    default:
        return false;
    }
}

void CCEditCtrl::GetText()
{
    m_editedText[0] = '\0';
    if (m_field == nullptr) {
        return;
    }
    const std::string text = m_field->Text();
    // The cap of 127 leaves room for the terminator in the 128-byte buffer even when m_maxChars is
    // larger.
    const std::size_t length = std::min({text.size(), std::size_t{m_maxChars}, kMaxEditChars});
    std::memcpy(m_editedText, text.data(), length);
    m_editedText[length] = '\0';
}

void CCEditCtrl::Commit()
{
    if (m_committed != 0 || m_ownerBox == nullptr) {
        return;
    }
    // Only what the user changed: the text the field opened with may be stale by now (a wheel
    // turn or the pedal moved the value), and committing it would write the old value back.
    if (m_field != nullptr && m_field->Text() == m_initialText) {
        return;
    }
    GetText();
    std::string text(m_editedText);
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            c = ' ';
        }
    }
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return;
    }
    // For two spaces, "12" and one space, first is 2 and the last non-space is 3, so 2 characters
    // are kept.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    // The message carries only a pointer, so the text goes into a member, which outlives the local
    // string. GetText's cap makes it fit.
    std::memcpy(m_initialText, text.c_str(), text.size() + 1);
    // Marked first, so that whatever the message sets off cannot commit the same text twice.
    m_committed = 1;
    CCMsg msg(kMsgEditCommitted, m_id, static_cast<void*>(m_initialText));
    CCPageObject::SendTo(m_ownerBox, &msg);
}

void CCEditCtrl::CommitAndClose()
{
    Commit();
    // Tested after the commit, because handling its message may already have led to Close.
    if (m_closing == 0) {
        m_closing = 1;
        DisposeWindow();
    }
}

void CCEditCtrl::Close()
{
    if (m_closing != 0) {
        return;
    }
    // Set before the commit, so that a Close reached from the message's handler returns at once.
    m_closing = 1;
    Commit();
    DisposeWindow();
}
