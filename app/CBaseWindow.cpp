/*
 * Carries a window from creation to teardown on top of a host that owns the real system window.
 * Create makes the window at the stored bounds, applies the remembered place and size, and
 * installs the handler last; Close saves them while the window still exists, disposes of it,
 * leaves the parent's list and deletes the children. Position and size each travel as one 32-bit
 * preference word with two 16-bit halves. Messages wait in a queue, and a posted event gives the
 * window a later occasion to take them.
 */
#include "app/CBaseWindow.h"

#include <algorithm>

#include "app/PreferenceWord.h"
#include "kalmor/Settings.h"
#include "platform/ModalDepth.h"
#include "platform/WindowHost.h"

CBaseWindow::CBaseWindow(platform::WindowHost& host, platform::EventLoop& loop, CBaseWindow* parent,
                         const char* name)
    : m_host(host), m_loop(loop), m_parent(parent)
{
    // Without a name both keys stay empty, and an empty key is what makes Create and Close skip
    // restoring and saving.
    if (name != nullptr) {
        m_positionKey = std::string(name) + "_p";
        m_sizeKey = std::string(name) + "_s";
    }
    if (parent != nullptr) {
        parent->m_children.push_back(this);
    }
}

CBaseWindow::~CBaseWindow()
{
    // Events during the teardown are only forwarded.
    m_disposed = true;
    // Close runs while the members are still intact, because it saves through the keys and each
    // child it deletes edits this object's child list.
    Close();
    m_host.RemoveEventHandler(this);
    m_pageManagers.clear();
    m_pendingMessages.clear();
    m_children.clear();
}

bool CBaseWindow::HasWindow() const
{
    return m_host.Exists();
}

void CBaseWindow::Create(const char* title)
{
    // A second call on a living window changes nothing, and a failed creation leaves no handler
    // installed.
    if (m_host.Exists() || !m_host.Create(title, m_width, m_height)) {
        return;
    }
    m_disposed = false;
    m_host.Move(m_left, m_top);
    const bool restored = !m_positionKey.empty() && RestorePosition(m_positionKey);
    // The size comes after the position, because RestoreSize starts from the window's current
    // place and pulls it back onto the display for the new size.
    if (!m_sizeKey.empty() && m_options[1]) {
        RestoreSize(m_sizeKey);
    }
    if (!restored && m_options[0]) {
        Center();
    }
    OnWindowCreated(m_host);
    if (!m_handlerInstalled) {
        m_host.AddEventHandler(this);
        m_handlerInstalled = true;
    }
}

void CBaseWindow::Dispose()
{
    m_disposed = true;
    if (m_host.Exists()) {
        // The handler goes before the window does, so events sent during the disposal no longer
        // reach this object. Clearing the flag lets a later Create install it again.
        m_host.RemoveEventHandler(this);
        m_handlerInstalled = false;
        m_host.Dispose();
    }
}

void CBaseWindow::Close()
{
    m_closing = true;
    if (m_host.Exists()) {
        if (!m_positionKey.empty()) {
            SavePosition(m_positionKey);
        }
        if (!m_sizeKey.empty() && m_options[1]) {
            SaveSize(m_sizeKey);
        }
        // With the keys emptied, a second Close has nothing to save and cannot overwrite the
        // stored values.
        m_positionKey.clear();
        m_sizeKey.clear();
        Dispose();
    }
    // Leaving the parent's list here is what ends the parent's own deletion loop and keeps it from
    // deleting this object twice.
    if (m_parent != nullptr) {
        auto& siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        m_parent = nullptr;
    }
    // Each child leaves the list as it closes.
    while (!m_children.empty()) {
        delete m_children.front();
    }
}

void CBaseWindow::Show()
{
    m_host.Show();
}

void CBaseWindow::SetWidth(std::int32_t pixels)
{
    m_width = pixels;
    if (m_host.Exists()) {
        // The window may have been moved since the last call, and ApplyBounds moves it to the
        // stored point, so the current place is read first.
        ReadPosition();
        ApplyBounds();
    }
}

void CBaseWindow::SetHeight(std::int32_t pixels)
{
    m_height = pixels;
    if (m_host.Exists()) {
        ReadPosition();
        ApplyBounds();
    }
}

bool CBaseWindow::GetOption(int index) const
{
    return index >= 0 && index <= 1 && m_options[index];
}

bool CBaseWindow::SetOption(int index, bool on)
{
    if (index < 0 || index > 1) {
        return false;
    }
    const bool previous = m_options[index];
    m_options[index] = on;
    return previous;
}

void CBaseWindow::SetFloating(bool on)
{
    if (on) {
        m_host.BringToFront();
    }
    m_host.SetKeepAbove(on);
}

void CBaseWindow::Collapse()
{
    m_host.Iconify();
}

void CBaseWindow::BringToFront()
{
    m_host.BringToFront();
}

void CBaseWindow::Activate(bool withChildren)
{
    // During a modal call its window stays in front of ours.
    if (m_activating != 0 || platform::InModalLoop()) {
        return;
    }
    // While the count is above zero a nested call returns at once, so an activation event caused
    // by raising a window cannot start the raising again. The children's counts are lifted for the
    // same reason.
    m_activating = 1;
    if (withChildren) {
        for (CBaseWindow* child : m_children) {
            ++child->m_activating;
            child->BringToFront();
            --child->m_activating;
        }
    }
    BringToFront();
    --m_activating;
}

bool CBaseWindow::ForEachChild(const std::function<bool(CBaseWindow*)>& function)
{
    bool result = false;
    for (CBaseWindow* child : m_children) {
        result = function(child);
        if (result) {
            break;
        }
    }
    return result;
}

void CBaseWindow::PostMessage(const CCMsg& message)
{
    // The message is queued even when no window exists; PostEvent then does nothing and the
    // message waits for a later take.
    m_pendingMessages.emplace_back(message);
    PostEvent(kPendingMessagesClass, kPendingMessagesKind);
}

void CBaseWindow::PostEvent(std::uint32_t eventClass, std::uint32_t kind)
{
    if (m_host.Exists()) {
        m_host.PostEvent(eventClass, kind);
    }
}

bool CBaseWindow::TakePendingMessage(CCMsg& message)
{
    if (m_pendingMessages.empty()) {
        return false;
    }
    message = m_pendingMessages.front();
    m_pendingMessages.pop_front();
    return true;
}

void CBaseWindow::AttachPageManager(CCPageManager* manager)
{
    if (manager != nullptr && std::find(m_pageManagers.begin(), m_pageManagers.end(), manager) == m_pageManagers.end()) {
        m_pageManagers.push_back(manager);
    }
}

void CBaseWindow::ReadPosition()
{
    const platform::PixelRect r = m_host.ContentRect();
    m_left = r.left;
    m_top = r.top;
}

void CBaseWindow::ApplyBounds()
{
    m_host.Move(m_left, m_top);
    m_host.BringToFront();
    m_host.Resize(m_width, m_height);
}

void CBaseWindow::Center()
{
    if (!m_host.Exists()) {
        return;
    }
    const platform::PixelRect display = m_host.MainDisplayBounds();
    const platform::PixelRect r = m_host.ContentRect();
    // The content area is centred; the frame is not counted.
    const std::int32_t top = display.top + (display.Height() - r.Height()) / 2;
    // On a display 1920 by 1080 at the origin, a 640 by 650 content area lands at left 640, top
    // 215.
    m_host.Move(display.left + (display.Width() - r.Width()) / 2, BelowWorkAreaTop(top));
}

std::int32_t CBaseWindow::BelowWorkAreaTop(std::int32_t top) const
{
    // A screen shorter than the window would otherwise put its top, and so the title bar, out of
    // reach above the screen or under a panel.
    return std::max(top, m_host.WorkArea().top);
}

void CBaseWindow::MoveOntoDisplay(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    const platform::PixelRect display = m_host.MainDisplayBounds();
    left = std::max(left, display.left);
    top = std::max(top, display.top);
    // With a display from 0 to 1920 and a width of 640, a left of 1500 would end at 2140 and
    // becomes 1279. A window wider than the display falls back to the display's left edge.
    if (left + width >= display.right) {
        left = std::max(display.right - width - 1, display.left);
    }
    if (top + height >= display.bottom) {
        top = std::max(display.bottom - height - 1, display.top);
    }
    m_host.Move(left, BelowWorkAreaTop(top));
}

bool CBaseWindow::RestorePosition(const std::string& key)
{
    std::uint32_t word = 0;
    if (!ReadPreferenceWord(settings::kPreferencesDomain, key, word)) {
        return false;
    }
    // The halves are read as signed, so places left of or above the origin survive: 0x0064FFF6
    // gives left -10 and top 100.
    const std::int32_t left = static_cast<std::int16_t>(word & 0xFFFF);
    const std::int32_t top = static_cast<std::int16_t>(word >> 16);
    std::int32_t width = m_width;
    std::int32_t height = m_height;
    if (m_host.Exists()) {
        const platform::PixelRect r = m_host.ContentRect();
        width = r.Width();
        height = r.Height();
    }
    MoveOntoDisplay(left, top, width, height);
    return true;
}

bool CBaseWindow::RestoreSize(const std::string& key)
{
    std::uint32_t word = 0;
    if (!ReadPreferenceWord(settings::kPreferencesDomain, key, word)) {
        return false;
    }
    const platform::PixelRect display = m_host.MainDisplayBounds();
    // The low half is the width and the high half the height: 0x028A0280 is 640 by 650, while a
    // stored height of 30 is raised to 50. The display's size is the upper limit and is applied
    // last.
    const std::int32_t width = std::min(std::max<std::int32_t>(word & 0xFFFF, kMinimumWindowSize), display.Width());
    const std::int32_t height = std::min(std::max<std::int32_t>(word >> 16, kMinimumWindowSize), display.Height());
    const platform::PixelRect r = m_host.ContentRect();
    MoveOntoDisplay(r.left, r.top, width, height);
    m_host.Resize(width, height);
    // The size is read back, so the members hold what the host really gave.
    const platform::PixelRect now = m_host.ContentRect();
    m_width = now.Width();
    m_height = now.Height();
    return true;
}

void CBaseWindow::SavePosition(const std::string& key)
{
    if (!m_host.Exists()) {
        return;
    }
    const platform::PixelRect r = m_host.ContentRect();
    // The mask keeps the sign bits of a negative left out of the top's half.
    const std::uint32_t word = static_cast<std::uint32_t>(r.top) << 16 | (static_cast<std::uint32_t>(r.left) & 0xFFFF);
    WritePreferenceWord(settings::kPreferencesDomain, key, word);
}

void CBaseWindow::SaveSize(const std::string& key)
{
    if (!m_host.Exists()) {
        return;
    }
    const platform::PixelRect r = m_host.ContentRect();
    const std::uint32_t width = static_cast<std::uint32_t>(std::max(r.Width(), 0));
    const std::uint32_t height = static_cast<std::uint32_t>(std::max(r.Height(), 0));
    WritePreferenceWord(settings::kPreferencesDomain, key, height << 16 | (width & 0xFFFF));
}
