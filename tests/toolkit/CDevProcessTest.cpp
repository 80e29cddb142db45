/*
 * Tests how a device model queues changed parameter indexes and hands them to the page objects
 * bound to those indexes. On the usual path, listeners join the manager, AttachToManager links
 * both sides and binds objects to table slots, QueueChange records an index, and DispatchChanges
 * sends the bound listener a message, which it appends to a shared log. The tests compare that
 * log, order included, and the invalidations the manager collected. A refresh-all request takes
 * another route: one sweep over the bindings without redraw, then one page invalidation. The last
 * two tests build their own process to cover table lifetime and a missing table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "toolkit/CCMsg.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CCPageObject.h"
#include "toolkit/CDevProcess.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"

namespace {

// One received message, compared field by field so that a single vector comparison checks a whole
// log, order included. The pointer serves as identity and is not dereferenced, so an entry may
// outlast its listener. The expected values 0.5 and 0.25 are exact in binary, which makes float
// equality reliable here.
struct Delivery {
    const CCPageObject* to;
    std::int32_t id;
    float value;
    int redraw;
    int keepDisabled;
    bool operator==(const Delivery&) const = default;
};

// A page object that records every kMsgSetValue it receives into a shared log.
class Listener : public CCPageObject {
public:
    Listener(std::int32_t id, std::vector<Delivery>& log) : CCPageObject(CCRect{0, 0, 10, 10}, nullptr, id, 0), m_log(log) {}

    bool OnMessage(CCMsg* msg) override
    {
        if (msg->m_type != kMsgSetValue) {
            return false;
        }
        // Logged before the callback runs, so the log keeps delivery order even when the callback
        // queues more work or deletes another listener.
        m_log.push_back({this, msg->m_id, msg->m_floatValue, msg->m_redraw, msg->m_keepDisabled});
        if (m_onDelivery) {
            m_onDelivery();
        }
        return true;
    }

    std::function<void()> m_onDelivery;

private:
    std::vector<Delivery>& m_log;
};

// A listener that lives outside any page tree and forgets itself as a deleted page object does.
class DetachedListener : public Listener {
public:
    DetachedListener(std::int32_t id, std::vector<Delivery>& log, CDevProcess& process)
        : Listener(id, log), m_process(process)
    {
    }
    // No page tree unbinds this object, so it drops its own bindings while the process still
    // exists; otherwise the process would keep a pointer to freed memory.
    ~DetachedListener() override { m_process.ForgetListener(this); }

private:
    CDevProcess& m_process;
};

// Records the argument of each Invalidate call instead of painting, so a list holding one false
// means exactly one call, made with objectOnly false.
class CountingManager : public CCPageManager {
public:
    CountingManager() : CCPageManager(CCRect{0, 0, 640, 650}) {}
    void FlushRect(const CCRect&) override {}
    void Invalidate(bool objectOnly) override { m_invalidations.push_back(objectOnly); }
    std::vector<bool> m_invalidations;
};

// A device model of 20 slots with parameters at 2 and 10 to 15.
class TestProcess : public CDevProcess {
public:
    // Each parameter starts at 0.5, the value seen in deliveries unless a test sets another. The
    // base class pointer merely borrows the table that m_table owns.
    void CreateParameters() override
    {
        m_table = std::make_unique<ParameterTable>(20);
        m_parameters = m_table.get();
        m_parameters->SetOwner(this);
        for (const std::int32_t index : {2, 10, 11, 12, 13, 14, 15}) {
            m_owned.push_back(std::make_unique<PARAMETER_GENERIC_INT32s>(index, m_parameters, 0.5f, 0, 100));
        }
    }
    ~TestProcess() override
    {
        m_owned.clear();
        // m_table is freed before the base destructor runs, and that destructor clears the table's
        // owner through m_parameters, so the pointer must be null by then.
        m_parameters = nullptr;
    }

    // Usable after Attach has created the table, and for the indexes 2 and 10 to 15; the result of
    // the lookup is dereferenced unchecked.
    PARAMETER& Param(std::int32_t index) { return *m_parameters->GetParameter(index); }

private:
    std::unique_ptr<ParameterTable> m_table;
    std::vector<std::unique_ptr<PARAMETER>> m_owned;
};

class CDevProcessTest : public testing::Test {
protected:
    // Adds a listener with the id as a top-level child of the manager.
    Listener* Add(std::int32_t id)
    {
        auto* object = new Listener(id, m_log);
        m_manager.AddChild(object);
        return object;
    }

    // Both links are set before Attach, which binds the objects already in the manager's tree.
    // Listeners added earlier or later therefore both end up bound.
    void AttachToManager()
    {
        m_process.m_pageManager = &m_manager;
        m_manager.m_process = &m_process;
        m_process.Attach();
    }

    std::vector<Delivery> m_log;
    // Destruction runs in reverse order, so the manager goes first, while the process and the log
    // that its listeners refer to are still alive.
    TestProcess m_process;
    CountingManager m_manager;
};

// The process has no table and is not linked to the manager yet, so each call has to return
// without effect, the refresh-all request included.
TEST_F(CDevProcessTest, NothingHappensBeforeAttach)
{
    m_process.QueueChange(2);
    m_process.QueueChange(kIdRefreshAll);
    m_process.DispatchChanges();
    m_process.SetListener(2, nullptr);
    EXPECT_EQ(m_process.GetParameterTable(), nullptr);
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(m_manager.m_invalidations.empty());
}

TEST_F(CDevProcessTest, AttachBindsObjectsWhoseIdIsAnIndex)
{
    Listener* two = Add(2);
    Listener* eleven = Add(11);
    Listener* none = Add(kIdNone);
    Add(kIdDecoration);
    Add(-1);
    Add(20);  // beyond the table
    auto* nested = new Listener(12, m_log);
    // The parent's id matches no slot, yet its child must be bound, so the walk has to descend
    // through unbound objects.
    none->AddChild(nested);

    AttachToManager();
    ASSERT_NE(m_process.GetParameterTable(), nullptr);
    EXPECT_EQ(m_process.GetListener(2), two);
    EXPECT_EQ(m_process.GetListener(11), eleven);
    EXPECT_EQ(m_process.GetListener(12), nested);
    int bound = 0;
    for (std::uint32_t i = 0; i < 20; ++i) {
        bound += m_process.GetListener(i) != nullptr;
    }
    // Ids 2, 11 and 12 are bound; the two special ids, -1 and 20 must not take any slot.
    EXPECT_EQ(bound, 3);

    // Objects added once the model is attached are bound as they join.
    Listener* late = Add(13);
    EXPECT_EQ(m_process.GetListener(13), late);

    // A second Attach binds again but keeps the same table.
    ParameterTable* table = m_process.GetParameterTable();
    m_process.ClearListeners();
    EXPECT_EQ(m_process.GetListener(2), nullptr);
    m_process.Attach();
    EXPECT_EQ(m_process.GetParameterTable(), table);
    EXPECT_EQ(m_process.GetListener(2), two);
}

TEST_F(CDevProcessTest, SingleIndexPassDeliversEachQueuedEntry)
{
    Listener* ten = Add(10);
    Listener* eleven = Add(11);
    Add(5);  // bound, but 5 has no parameter
    AttachToManager();
    // SetValue does not queue by itself, so this adds no fifth delivery to the four expected
    // below.
    m_process.Param(10).SetValue(0.25f);

    m_process.QueueChange(10);
    m_process.QueueChange(11);
    // Repeats are not merged: 10 is queued three times and delivered three times, in queue order
    // around the 11.
    m_process.QueueChange(10);
    m_process.QueueChange(10);
    m_process.QueueChange(12);  // no listener: dropped when queued
    m_process.QueueChange(5);   // no parameter: dropped when dispatched
    m_process.QueueChange(9999);
    m_process.DispatchChanges();

    const std::vector<Delivery> expected = {
        {ten, 10, 0.25f, 1, 0}, {eleven, 11, 0.5f, 1, 0}, {ten, 10, 0.25f, 1, 0}, {ten, 10, 0.25f, 1, 0}};
    EXPECT_EQ(m_log, expected);
    EXPECT_TRUE(m_manager.m_invalidations.empty());

    m_log.clear();
    m_process.DispatchChanges();  // the queue is empty now
    EXPECT_TRUE(m_log.empty());
}

// The sweep goes by ascending index, not by queue order: 11 is queued before 10, yet the log reads
// 2, 10, 11. Index 2 is included without having been queued, 5 is skipped for want of a parameter,
// and the disabled 11 arrives with keepDisabled 1.
TEST_F(CDevProcessTest, RefreshAllSweepsEveryBoundParameterWithoutRedrawThenInvalidatesOnce)
{
    Listener* two = Add(2);
    Listener* ten = Add(10);
    Listener* eleven = Add(11);
    Add(5);
    AttachToManager();
    m_process.Param(11).SetEnabled(false);  // queues 11
    m_process.QueueChange(10);
    m_process.QueueChange(kIdRefreshAll);
    m_process.DispatchChanges();

    const std::vector<Delivery> expected = {
        {two, 2, 0.5f, 0, 0}, {ten, 10, 0.5f, 0, 0}, {eleven, 11, 0.5f, 0, 1}};
    EXPECT_EQ(m_log, expected);
    EXPECT_EQ(m_manager.m_invalidations, std::vector<bool>{false});

    m_log.clear();
    m_process.DispatchChanges();  // 10 and 11 were covered by the sweep
    EXPECT_TRUE(m_log.empty());
}

TEST_F(CDevProcessTest, RefreshAllWithNothingBoundStillInvalidates)
{
    AttachToManager();
    m_process.QueueChange(kIdRefreshAll);
    m_process.DispatchChanges();
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_manager.m_invalidations, std::vector<bool>{false});
}

TEST_F(CDevProcessTest, EnabledFlagChangesQueueOnceEach)
{
    Listener* ten = Add(10);
    AttachToManager();
    PARAMETER& p = m_process.Param(10);

    p.SetEnabled(true);  // already enabled
    m_process.DispatchChanges();
    EXPECT_TRUE(m_log.empty());

    p.SetEnabled(false);
    p.SetEnabled(false);
    // Dispatching between the two changes gives each its own delivery, with keepDisabled 1 while
    // disabled and 0 once enabled again.
    m_process.DispatchChanges();
    p.SetEnabled(true);
    m_process.DispatchChanges();
    const std::vector<Delivery> expected = {{ten, 10, 0.5f, 1, 1}, {ten, 10, 0.5f, 1, 0}};
    EXPECT_EQ(m_log, expected);

    // SetValue never queues.
    m_log.clear();
    p.SetValue(3.0f);
    m_process.DispatchChanges();
    EXPECT_TRUE(m_log.empty());
}

// Both objects stay in the tree with id 10, but a slot holds one listener, so the single delivery
// goes to the one bound last.
TEST_F(CDevProcessTest, LaterBindingOfTheSameIdReplacesTheListener)
{
    Add(10);
    AttachToManager();
    Listener* second = Add(10);
    m_process.QueueChange(10);
    m_process.DispatchChanges();
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0].to, second);
}

// The handler adds 11 while the pass is running. A pass that worked from a snapshot of the queue
// would leave 11 for the next dispatch and fail here.
TEST_F(CDevProcessTest, IndexQueuedByAHandlerIsDeliveredInTheSamePass)
{
    Listener* ten = Add(10);
    Listener* eleven = Add(11);
    AttachToManager();
    ten->m_onDelivery = [&] {
        ten->m_onDelivery = nullptr;
        m_process.QueueChange(11);
    };
    m_process.QueueChange(10);
    m_process.DispatchChanges();
    const std::vector<Delivery> expected = {{ten, 10, 0.5f, 1, 0}, {eleven, 11, 0.5f, 1, 0}};
    EXPECT_EQ(m_log, expected);
}

// 10 appears twice because the sweep does not skip indexes already delivered, while 11 appears
// once, without redraw, because the sweep replaces its queued entry.
TEST_F(CDevProcessTest, RefreshAllQueuedDuringASingleIndexPassIsNotLost)
{
    Listener* ten = Add(10);
    Listener* eleven = Add(11);
    AttachToManager();
    ten->m_onDelivery = [&] {
        ten->m_onDelivery = nullptr;
        m_process.QueueChange(kIdRefreshAll);
    };
    m_process.QueueChange(10);
    m_process.QueueChange(11);
    m_process.DispatchChanges();
    // 10 as a single delivery, then the sweep (which covers the 11 still queued), then the page.
    const std::vector<Delivery> expected = {{ten, 10, 0.5f, 1, 0}, {ten, 10, 0.5f, 0, 0}, {eleven, 11, 0.5f, 0, 0}};
    EXPECT_EQ(m_log, expected);
    EXPECT_EQ(m_manager.m_invalidations, std::vector<bool>{false});
}

TEST_F(CDevProcessTest, DeletedPageObjectIsNeverDeliveredTo)
{
    Listener* ten = Add(10);
    Listener* eleven = Add(11);
    auto* inner = new Listener(12, m_log);
    eleven->AddChild(inner);
    AttachToManager();

    m_process.QueueChange(10);
    m_process.QueueChange(11);
    m_process.QueueChange(12);
    // Deleted while 11 and 12 are still queued, so the pending entries must find empty slots
    // instead of the old pointers.
    delete eleven;  // takes its child with it
    EXPECT_EQ(m_process.GetListener(11), nullptr);
    EXPECT_EQ(m_process.GetListener(12), nullptr);
    m_process.DispatchChanges();
    EXPECT_EQ(m_log, (std::vector<Delivery>{{ten, 10, 0.5f, 1, 0}}));

    m_log.clear();
    // The sweep works from the bindings rather than the queue, so it is a second way a stale
    // pointer could be reached.
    m_process.QueueChange(kIdRefreshAll);
    m_process.DispatchChanges();
    EXPECT_EQ(m_log, (std::vector<Delivery>{{ten, 10, 0.5f, 0, 0}}));
}

TEST_F(CDevProcessTest, ForgettingAListenerClearsEveryIndexItHolds)
{
    // Attaching comes first because SetListener has no effect without a table.
    AttachToManager();
    auto detached = std::make_unique<DetachedListener>(10, m_log, m_process);
    Listener* other = Add(13);
    m_process.SetListener(10, detached.get());
    // One object now holds two slots. The message carries the index, so the second log entry has
    // id 14 although the object's own id is 10.
    m_process.SetListener(14, detached.get());
    m_process.QueueChange(10);
    m_process.QueueChange(14);
    m_process.QueueChange(13);

    // A handler that deletes another listener mid-pass: the pass must not reach it.
    other->m_onDelivery = [&] { detached.reset(); };
    m_process.QueueChange(13);
    m_process.QueueChange(10);
    // The queue is 10, 14, 13, 13, 10. The first 13 deletes the detached listener, the second
    // finds it already gone, and the final 10 must be skipped because its slot was cleared.
    m_process.DispatchChanges();

    ASSERT_GE(m_log.size(), 3u);
    EXPECT_EQ(m_log[0].id, 10);
    EXPECT_EQ(m_log[1].id, 14);
    EXPECT_EQ(m_log[2].to, other);
    for (std::size_t i = 3; i < m_log.size(); ++i) {
        EXPECT_EQ(m_log[i].to, other) << "delivery " << i << " went to a deleted object";
    }
    EXPECT_EQ(m_process.GetListener(10), nullptr);
    EXPECT_EQ(m_process.GetListener(14), nullptr);
    m_process.ForgetListener(nullptr);
}

TEST_F(CDevProcessTest, ClearListenersUnbindsEverything)
{
    Add(10);
    Add(2);
    AttachToManager();
    // The listeners stay in the tree; just their bindings go, so the indexes queued next have
    // nobody to reach.
    m_process.ClearListeners();
    m_process.QueueChange(10);
    m_process.QueueChange(2);
    m_process.DispatchChanges();
    EXPECT_TRUE(m_log.empty());
}

// A model whose table was made elsewhere and outlives it.
class BorrowingProcess : public CDevProcess {
public:
    // Sets up in the constructor what TestProcess does in CreateParameters, but without owning the
    // table.
    explicit BorrowingProcess(ParameterTable& table)
    {
        m_parameters = &table;
        table.SetOwner(this);
    }
};

TEST(CDevProcessLifetimeTest, TableOutlivingItsModelNoLongerQueues)
{
    ParameterTable table(4);
    PARAMETER_SWITCH p(1, &table, 0.0f, 0, 1);
    {
        BorrowingProcess process(table);
        EXPECT_EQ(table.GetOwner(), &process);
    }
    EXPECT_EQ(table.GetOwner(), nullptr);
    p.SetEnabled(false);  // would reach a freed model otherwise
}

// The base class supplies no table of its own, so Attach leaves the process as it was and the
// later calls must do nothing.
TEST(CDevProcessLifetimeTest, ModelWithoutTableStaysDetached)
{
    CDevProcess process;
    process.Attach();
    process.QueueChange(1);
    process.DispatchChanges();
    EXPECT_EQ(process.GetParameterTable(), nullptr);
    EXPECT_EQ(process.GetListener(1), nullptr);
}

}  // namespace
