/*
 * Plays a window for tests. Requests such as titles, moves and shows are recorded only while the
 * window exists, whereas Create and Dispose calls are counted even when they change nothing.
 * Create and Resize make fresh content, and both ways of ending a window drop it. Posted events
 * are drained by a task on the fake loop, which checks a shared flag because it can outlive the
 * window.
 */
#include "platform/fake/FakeWindowHost.h"

#include "platform/fake/FakeEventLoop.h"

namespace platform {

FakeWindowHost::FakeWindowHost(FakeEventLoop& loop) : WindowHost(loop), m_fakeLoop(loop) {}

FakeWindowHost::~FakeWindowHost() { *m_alive = false; }

bool FakeWindowHost::Create(const char* title, std::int32_t width, std::int32_t height)
{
    ++m_createCalls;
    if (m_failCreate || m_exists) {
        return false;
    }
    m_exists = true;
    m_closeBox = true;
    m_resizable = true;
    m_width = width;
    m_height = height;
    m_content = std::make_unique<FakeWindowTarget>(width, height);
    m_titles.emplace_back(title != nullptr ? title : "");
    return true;
}

void FakeWindowHost::Dispose()
{
    ++m_disposeCalls;
    m_exists = false;
    m_shown = false;
    m_content.reset();
    // A drain already on the loop is not withdrawn and m_drainScheduled stays set, so that drain
    // also serves events posted before it runs.
    DropPostedEvents();
}

void FakeWindowHost::SetTitle(const char* title)
{
    if (m_exists) {
        m_titles.emplace_back(title != nullptr ? title : "");
    }
}

void FakeWindowHost::SetCloseBox(bool on)
{
    if (m_exists) {
        m_closeBox = on;
    }
}

void FakeWindowHost::SetResizable(bool on)
{
    if (m_exists) {
        m_resizable = on;
    }
}

void FakeWindowHost::Show()
{
    if (m_exists) {
        ++m_showCalls;
        m_shown = true;
    }
}

void FakeWindowHost::BringToFront()
{
    if (m_exists) {
        ++m_frontCalls;
    }
}

void FakeWindowHost::Present(const std::string& startupId)
{
    if (m_exists) {
        m_presents.push_back(startupId);
    }
}

void FakeWindowHost::Iconify()
{
    if (m_exists) {
        ++m_iconifyCalls;
    }
}

void FakeWindowHost::SetKeepAbove(bool on)
{
    if (m_exists) {
        m_keepAbove.push_back(on);
    }
}

void FakeWindowHost::Move(std::int32_t left, std::int32_t top)
{
    if (m_exists) {
        m_moves.push_back({left, top});
        m_left = left;
        m_top = top;
    }
}

void FakeWindowHost::Resize(std::int32_t width, std::int32_t height)
{
    if (m_exists) {
        m_resizes.push_back({width, height});
        m_width = width;
        m_height = height;
        // The old target is destroyed with its pixels and redraw records, so a pointer taken
        // earlier from Content() is no longer valid.
        m_content = std::make_unique<FakeWindowTarget>(width, height);
    }
}

PixelRect FakeWindowHost::ContentRect() const
{
    if (!m_exists) {
        return {};
    }
    // Position plus size: a 300 by 200 window moved to (10, 20) gives {10, 20, 310, 220}.
    return {m_left, m_top, m_left + m_width, m_top + m_height};
}

void FakeWindowHost::FlushRect(const PageImage& page, const PixelRect& source, std::int32_t x, std::int32_t y)
{
    if (m_content) {
        m_content->FlushRect(page, source, x, y);
    }
}

bool FakeWindowHost::Deliver(WindowEvent event)
{
    if (!m_exists) {
        return false;
    }
    return DeliverEvent(event);
}

void FakeWindowHost::UserClickedClose()
{
    if (m_exists) {
        RequestClose();
    }
}

void FakeWindowHost::DestroyFromOutside()
{
    if (!m_exists) {
        return;
    }
    // The state is cleared before the report, so code that it reaches already finds no window.
    m_exists = false;
    m_shown = false;
    m_content.reset();
    ReportDestroyedFromOutside();
}

void FakeWindowHost::OnEventPosted(std::uint32_t eventClass, std::uint32_t kind)
{
    m_postedLog.push_back({eventClass, kind});
    if (m_drainScheduled) {
        return;
    }
    m_drainScheduled = true;
    // The lambda holds its own copy of m_alive and tests it before touching any member. While
    // DrainPostedEvents returns true the scheduled flag stays set, so further posts are logged
    // without adding a second drain.
    m_fakeLoop.Post([this, alive = m_alive] {
        if (!*alive) {
            return true;
        }
        if (DrainPostedEvents()) {
            return false;
        }
        m_drainScheduled = false;
        return true;
    });
}

}  // namespace platform
