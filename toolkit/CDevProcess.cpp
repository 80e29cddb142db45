/*
 * Queues the indexes of changed parameters and turns each into a kMsgSetValue for the page object
 * registered at that index. Attach comes first, because it sizes the listener table against which
 * SetListener and QueueChange check their indexes. DispatchChanges then either drains the queue
 * entry by entry or, with kIdRefreshAll in front, sends every parameter to its listener. The mutex
 * guards the queue and the listeners in short steps and is let go before a message is sent, so
 * handlers may queue changes or alter listeners.
 */
#include "toolkit/CDevProcess.h"

#include <algorithm>

#include "toolkit/CCMsg.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CCPageObject.h"
#include "toolkit/ParameterTable.h"

CDevProcess::CDevProcess() = default;

CDevProcess::~CDevProcess()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::fill(m_listeners.begin(), m_listeners.end(), nullptr);
    m_listeners.clear();
    m_hasListenerTable = false;
    m_listenerCount = 0;
    // The table outlives its owner; its parameters must not queue into a freed object.
    if (m_parameters != nullptr && m_parameters->GetOwner() == this) {
        m_parameters->SetOwner(nullptr);
    }
}

void CDevProcess::CreateParameters() {}

void CDevProcess::Attach()
{
    // The table is created and sized only once; a later Attach keeps the listeners and just binds
    // the page manager again.
    if (m_parameters == nullptr) {
        CreateParameters();
        if (m_parameters == nullptr) {
            return;
        }
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_listenerCount = m_parameters->GetCount();
        m_listeners.assign(static_cast<std::size_t>(m_listenerCount), nullptr);
        m_hasListenerTable = true;
    }
    if (m_pageManager != nullptr) {
        m_pageManager->BindParameters(this, m_parameters->GetCount());
    }
}

void CDevProcess::SetListener(std::uint32_t index, CCPageObject* object)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (index < static_cast<std::uint32_t>(m_listenerCount)) {
        m_listeners[index] = object;
    }
}

void CDevProcess::ForgetListener(const CCPageObject* object)
{
    if (object == nullptr) {
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // One object may listen at several indexes, so every match is replaced. Entries become null
    // and are not erased, because the position in the vector is the parameter's index.
    std::replace(m_listeners.begin(), m_listeners.end(), const_cast<CCPageObject*>(object),
                 static_cast<CCPageObject*>(nullptr));
}

CCPageObject* CDevProcess::GetListener(std::uint32_t index)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return index < static_cast<std::uint32_t>(m_listenerCount) ? m_listeners[index] : nullptr;
}

void CDevProcess::ClearListeners()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::fill(m_listeners.begin(), m_listeners.end(), nullptr);
}

void CDevProcess::QueueChange(std::uint32_t index)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_hasListenerTable) {
        return;
    }
    if (index == static_cast<std::uint32_t>(kIdRefreshAll)) {
        // Goes in front so that the next dispatch starts with the sweep, which makes the single
        // entries behind it needless.
        m_changeQueue.push_front(index);
        return;
    }
    if (index < static_cast<std::uint32_t>(m_listenerCount) && m_listeners[index] != nullptr) {
        m_changeQueue.push_back(index);
    }
}

void CDevProcess::DispatchChanges()
{
    std::uint32_t front = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (m_changeQueue.empty() || m_parameters == nullptr) {
            return;
        }
        // Only looked at, not removed: RefreshAll clears the queue itself, and DispatchQueued
        // takes the entry again through TakeFront.
        front = m_changeQueue.front();
    }
    if ((front & 0xFFFFu) == static_cast<std::uint32_t>(kIdRefreshAll)) {
        RefreshAll();
    } else {
        DispatchQueued();
    }
}

void CDevProcess::RefreshAll()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // Cleared before the sweep, so a change that a handler queues meanwhile is kept for a
        // later dispatch.
        m_changeQueue.clear();
    }
    std::int32_t count = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        count = m_listenerCount;
    }
    for (std::int32_t index = 0; index < count; ++index) {
        // Sent without redraw, as the page manager is invalidated once after the loop.
        Deliver(static_cast<std::uint32_t>(index), false);
    }
    if (m_pageManager != nullptr) {
        m_pageManager->Invalidate(false);
    }
}

void CDevProcess::DispatchQueued()
{
    for (;;) {
        // Taken one at a time, so changes queued by handlers during the pass are delivered in it
        // as well.
        const std::uint32_t index = TakeFront();
        if (index == static_cast<std::uint32_t>(kIdQueueEmpty)) {
            return;
        }
        if ((index & 0xFFFFu) == static_cast<std::uint32_t>(kIdRefreshAll)) {
            // Put at the front by a handler during this pass: the sweep covers every index still
            // queued behind it, so it replaces the rest of the pass instead of being dropped.
            RefreshAll();
            return;
        }
        Deliver(index, true);
    }
}

std::uint32_t CDevProcess::TakeFront()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_changeQueue.empty()) {
        return static_cast<std::uint32_t>(kIdQueueEmpty);
    }
    const std::uint32_t index = m_changeQueue.front();
    m_changeQueue.pop_front();
    return index;
}

void CDevProcess::Deliver(std::uint32_t index, bool redraw)
{
    ParameterTable* table = m_parameters;
    // Larger indexes would turn negative in the signed id.
    if (table == nullptr || index > 0x7FFFFFFFu || table->GetParameter(static_cast<std::int32_t>(index)) == nullptr) {
        return;
    }
    CCPageObject* listener = GetListener(index);
    if (listener == nullptr) {
        return;
    }
    const std::int32_t id = static_cast<std::int32_t>(index);
    // The value is read now and not when the change was queued, so two entries for one parameter
    // both deliver its current value.
    CCMsg msg(kMsgSetValue, id, table->GetValue(id), redraw);
    msg.m_keepDisabled = table->IsEnabled(id) ? 0 : 1;
    CCPageObject::SendTo(listener, &msg);
}
