#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class CCPageManager;
class CCPageObject;
class CCPreferenceManager;
class ParameterTable;

// The base of a device model. It owns the parameter table, keeps for every parameter index the
// one page object that listens to it (the control whose id is the index), and collects the
// indices whose state must be shown again; DispatchChanges then sends each listener a
// kMsgSetValue with the parameter's value and enabled state.
//
// The queue and the listener table sit behind a recursive lock of their own that is never held
// while a message is delivered, so a handler may queue indices or dispatch again.
class CDevProcess {
public:
    CDevProcess();
    virtual ~CDevProcess();

    CDevProcess(const CDevProcess&) = delete;
    CDevProcess& operator=(const CDevProcess&) = delete;

    // Creates m_parameters, fills it and makes this object the table's owner; the base makes none.
    virtual void CreateParameters();
    virtual void ClearListeners();
    virtual void DispatchChanges();

    // Creates the table and the listener table on the first call, then binds every object of the
    // page tree (m_pageManager) whose id is a parameter index.
    void Attach();
    ParameterTable* GetParameterTable() const { return m_parameters; }
    // A later call for the same index replaces the earlier listener.
    void SetListener(std::uint32_t index, CCPageObject* object);
    // Removes the object from every index it listens to; a page object that leaves the tree or is
    // deleted calls this, so that no change is delivered to it afterwards.
    void ForgetListener(const CCPageObject* object);
    // The listener of an index, or null.
    CCPageObject* GetListener(std::uint32_t index);
    // kIdRefreshAll goes to the front; any other index to the back, when it has a listener.
    void QueueChange(std::uint32_t index);

    // Set by the application before Attach.
    CCPreferenceManager* m_prefs = nullptr;
    CCPageManager* m_pageManager = nullptr;

protected:
    // Not owned. A subclass that frees the table sets this to null first.
    ParameterTable* m_parameters = nullptr;

private:
    void RefreshAll();
    void DispatchQueued();
    // Takes the front entry, or kIdQueueEmpty.
    std::uint32_t TakeFront();
    void Deliver(std::uint32_t index, bool redraw);

    std::vector<CCPageObject*> m_listeners;
    bool m_hasListenerTable = false;
    std::int32_t m_listenerCount = 0;
    std::deque<std::uint32_t> m_changeQueue;
    std::recursive_mutex m_mutex;
};
