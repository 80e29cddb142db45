/*
 * Drives a page manager with mouse, key and timer messages on virtual time and checks who receives
 * them: a modal panel, the capturing object, the hovered control or the page tree. Every test gets
 * a fresh manager with one page and two controls, and the probes write what they receive into a
 * shared log, so most checks compare a list of receivers in order. Hover delays pass by running
 * the fake timer loop. The longest test removes and deletes objects that the manager and a model
 * still refer to, then dispatches again to show that no reference was left behind.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PageFixtures.h"
#include "platform/CursorHost.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeEventLoopTimers.h"
#include "platform/fake/RecordingCursorHost.h"
#include "toolkit/CCEditCtrl.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/CCTextCtrl.h"
#include "toolkit/CCTimerSet.h"
#include "toolkit/CDevProcess.h"
#include "toolkit/Cursor.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"

namespace {

using pagetest::Log;
using pagetest::Mouse;
using pagetest::Probe;
using pagetest::ProbeControl;
using pagetest::ReceiversOf;
using pagetest::TestManager;

// A page with two controls side by side, on virtual time with recorded cursors.
class CCPageManagerTest : public testing::Test {
protected:
    // The page joins the manager before the controls join the page, so both controls enter a tree
    // that is already managed. The page's origin is 0, 0, which makes the controls' own rectangles
    // page coordinates as well: A covers x 10 to 50, B x 60 to 100. The fixture keeps plain
    // pointers and deletes none of these objects.
    CCPageManagerTest()
    {
        m_page = new Probe(m_log, {0, 0, 640, 650});
        m_manager.AddChild(m_page);
        m_a = new ProbeControl(m_log, 10, {10, 10, 50, 30});
        m_b = new ProbeControl(m_log, 11, {60, 10, 100, 30});
        m_page->AddChild(m_a);
        m_page->AddChild(m_b);
        // Taking the closing notice ends its walk at the page. Without this A and B would log it
        // too, and one closing would count as three.
        m_page->m_takes = {kMsgModalClosed};
    }

    // The result is the dispatcher's own. It is also false for a press that a modal panel or a
    // capturing object has used up, so tests check the log as well.
    bool Send(std::int16_t type, std::int32_t x, std::int32_t y)
    {
        CCMouseMsg m = Mouse(type, x, y);
        return m_manager.DispatchEvent(&m);
    }

    // A panel of the kind at {200, 200, 300, 300} holding one control at {210, 210, 230, 230}.
    CCModalPanel* ShowPanel(std::int32_t kind, ProbeControl** button = nullptr)
    {
        // The button's rectangle is relative to the panel: 10, 10 within a panel at 200, 200 gives
        // 210, 210 on the page. It takes mouse messages, which is what sets a press on it apart
        // from one on the panel's free area.
        auto* panel = new CCModalPanel({200, 200, 300, 300}, kind, nullptr, 0);
        auto* b = new ProbeControl(m_log, 12, {10, 10, 30, 30});
        b->m_takeMouse = true;
        panel->AddChild(b);
        m_manager.ShowModal(panel);
        if (button != nullptr) {
            *button = b;
        }
        return panel;
    }

    // Counts receivers, not closings; the two agree because the page takes the message before
    // anyone else can log it.
    int ModalClosedCount() const { return static_cast<int>(ReceiversOf(m_log, kMsgModalClosed).size()); }

    // The order of these members matters. The loop is built on the clock, and since members are
    // destroyed in reverse, the manager and its tree go while the log, cursor host, timers and
    // clock still exist. The start at 5000 is the base for the times expected in the hover test.
    platform::ScopedFakeClock m_clock{5000};
    platform::FakeEventLoopTimers m_loop{*m_clock};
    platform::RecordingCursorHost m_cursors;
    Log m_log;
    TestManager m_manager;
    Probe* m_page = nullptr;
    ProbeControl* m_a = nullptr;
    ProbeControl* m_b = nullptr;
};

// Four kinds times three places. A press outside closes every kind and a press on the button
// closes none; the kinds differ in the free area inside, where 0 and 2 close but 1 and 3 stay.
TEST_F(CCPageManagerTest, ModalKindsDecideWhatAPressDoes)
{
    enum Where { kOnButton, kInsideFree, kOutside };
    struct Case {
        std::int32_t kind;
        Where where;
        bool closes;
    };
    const Case cases[] = {
        {0, kOnButton, false}, {0, kInsideFree, true}, {0, kOutside, true},
        {1, kOnButton, false}, {1, kInsideFree, false}, {1, kOutside, true},
        {2, kOnButton, false}, {2, kInsideFree, true}, {2, kOutside, true},
        {3, kOnButton, false}, {3, kInsideFree, false}, {3, kOutside, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " where " << c.where);
        // Cleared before the panel is shown, so the count below belongs to this case alone.
        m_log.clear();
        ProbeControl* button = nullptr;
        ShowPanel(c.kind, &button);
        // The outside point 20, 20 lies on A. That gives the check further down its meaning: A
        // would be hit if the press went through to the page.
        const CCPoint at = c.where == kOnButton ? CCPoint{215, 215} : c.where == kInsideFree ? CCPoint{280, 280}
                                                                                         : CCPoint{20, 20};
        EXPECT_FALSE(Send(kMsgMouseDown, at.x, at.y));
        EXPECT_EQ(m_manager.m_modalPanel == nullptr, c.closes);
        EXPECT_EQ(ModalClosedCount(), c.closes ? 1 : 0);
        // Nobody under the panel sees the press.
        for (const pagetest::Received& r : m_log) {
            EXPECT_FALSE(r.by == m_a && r.type == kMsgMouseDown);
        }
        // Removes a panel that the press left open. Otherwise the next ShowPanel would replace it
        // and add its closing to the next case's count.
        m_manager.ShowModal(nullptr);
    }
}

// A is set to take plain messages, so the false result and the empty list of receivers together
// show that the key was stopped before the tree.
TEST_F(CCPageManagerTest, PlainMessagesReachOnlyTheManagerWhileAPanelIsShown)
{
    ShowPanel(1);
    m_a->m_takeMessages = true;
    m_manager.m_managerSaw.clear();
    CCMsg key(kMsgKeyDown, 'a');
    EXPECT_FALSE(m_manager.DispatchEvent(&key));
    EXPECT_EQ(m_manager.m_managerSaw, (std::vector<std::int16_t>{kMsgKeyDown}));
    EXPECT_TRUE(ReceiversOf(m_log, kMsgKeyDown).empty());
}

// A hit query is answered by filling in m_sender. Kinds 1 and 2 name the panel itself, whether the
// point is over its button or at 20, 20 outside it. Kind 0 lets the button answer, and kind 3
// leaves a point in its free area unanswered by both. A query must not close the panel, even at a
// point where a press would.
TEST_F(CCPageManagerTest, HitQueriesWhileAPanelIsShown)
{
    struct Case {
        std::int32_t kind;
        CCPoint at;
        bool answeredByPanel, byButton;
    };
    const Case cases[] = {
        {1, {215, 215}, true, false}, {2, {20, 20}, true, false},
        {0, {215, 215}, false, true}, {3, {280, 280}, false, false},
    };
    for (const Case& c : cases) {
        ProbeControl* button = nullptr;
        CCModalPanel* panel = ShowPanel(c.kind, &button);
        CCMouseMsg q = Mouse(kMsgHitQuery, c.at.x, c.at.y);
        m_manager.DispatchEvent(&q);
        EXPECT_EQ(q.m_sender == panel, c.answeredByPanel) << c.kind;
        EXPECT_EQ(q.m_sender == button, c.byButton) << c.kind;
        EXPECT_EQ(m_manager.m_modalPanel, panel);
        m_manager.ShowModal(nullptr);
    }
}

TEST_F(CCPageManagerTest, ShowModalReplacesClosesAndIgnoresTheSamePanel)
{
    CCModalPanel* first = ShowPanel(1);
    EXPECT_EQ(m_manager.m_modalPanel, first);
    EXPECT_EQ(first->m_parent, &m_manager);
    EXPECT_EQ(first->m_nextSibling, nullptr);  // the last child, drawn over the page

    m_manager.ShowModal(first);  // already shown: nothing
    EXPECT_EQ(m_manager.m_modalPanel, first);
    EXPECT_EQ(ModalClosedCount(), 0);

    // The first goes, its closing is dispatched while no panel is modal, then the second comes.
    CCModalPanel* second = nullptr;
    // Runs inside ShowModal, the one moment when the state between two panels can be seen. It
    // stays installed, so the later ShowModal(nullptr) is held to the same order: reference and
    // child gone first, notice second.
    m_page->m_onMessage = [&](CCMsg* msg) {
        if (msg->m_type == kMsgModalClosed) {
            EXPECT_EQ(m_manager.m_modalPanel, nullptr);
            EXPECT_EQ(m_page->m_nextSibling, nullptr);  // the first is gone, the second not there yet
        }
    };
    second = new CCModalPanel({0, 0, 10, 10}, 0, nullptr, 0);
    m_manager.ShowModal(second);
    EXPECT_EQ(ModalClosedCount(), 1);
    EXPECT_EQ(m_manager.m_modalPanel, second);

    m_manager.ShowModal(nullptr);
    EXPECT_EQ(m_manager.m_modalPanel, nullptr);
    EXPECT_EQ(ModalClosedCount(), 2);
    EXPECT_EQ(m_page->m_nextSibling, nullptr);
    m_manager.ShowModal(nullptr);  // nothing shown: nothing to close
    EXPECT_EQ(ModalClosedCount(), 2);

    // A panel that already belongs elsewhere is refused.
    Probe elsewhere(m_log);
    // Refusal has to leave the panel with its present parent; taking it over would put one object
    // into two trees.
    auto* owned = new CCModalPanel({0, 0, 10, 10}, 0, nullptr, 0);
    elsewhere.AddChild(owned);
    m_manager.ShowModal(owned);
    EXPECT_EQ(m_manager.m_modalPanel, nullptr);
    EXPECT_EQ(owned->m_parent, &elsewhere);
}

TEST_F(CCPageManagerTest, CaptureSeesMouseMessagesFirst)
{
    m_b->SetCapture(true);
    EXPECT_EQ(m_manager.m_capturedObject, m_b);
    EXPECT_EQ(m_b->m_captured, 1);

    // Declined by the captured object: on into the tree as usual.
    m_a->m_takeMouse = true;
    // The point is on A. B hears of it first through the capture although it lies elsewhere, then
    // the normal walk visits the page and stops at A, which takes it.
    EXPECT_TRUE(Send(kMsgMouseUp, 20, 20));
    EXPECT_EQ(ReceiversOf(m_log, kMsgMouseUp), (std::vector<const CCPageObject*>{m_b, m_page, m_a}));

    // Taken by it: nobody else sees it, and the result is false.
    m_log.clear();
    m_b->m_takeMouse = true;
    // 20, 20 is outside B's rectangle, so B must be told to take messages at any position.
    m_b->m_takeAnywhere = true;
    EXPECT_FALSE(Send(kMsgMouseUp, 20, 20));
    EXPECT_EQ(ReceiversOf(m_log, kMsgMouseUp), (std::vector<const CCPageObject*>{m_b}));

    // Taking the capture takes it from the holder.
    m_a->SetCapture(true);
    EXPECT_EQ(m_b->m_captured, 0);
    EXPECT_EQ(m_manager.m_capturedObject, m_a);
    // The release clears the manager's pointer and leaves A's own flag set, so the pointer is what
    // tells who holds the capture.
    m_b->SetCapture(false);  // giving up clears it whoever holds it
    EXPECT_EQ(m_manager.m_capturedObject, nullptr);
    EXPECT_EQ(m_a->m_captured, 1);

    // Without a manager there is nobody to register the capture with, so the flag stays 0.
    ProbeControl detached(m_log, 3, {});
    detached.SetCapture(true);
    EXPECT_EQ(detached.m_captured, 0);
}

// The timeline: onto A at 5000, within A at 5100, onto B at 5200, silence up to 5599, settled on B
// at 5600. Had the change to B not restarted the timer, A would have been reported at 5400.
// Leaving for empty space at 5600 counts as a change too and settles at 6000 with a null sender.
TEST_F(CCPageManagerTest, HoverSettlesFourHundredMillisecondsAfterTheLastChange)
{
    std::vector<std::pair<const CCPageObject*, std::uint32_t>> settled;
    m_page->m_onMessage = [&](CCMsg* msg) {
        if (msg->m_type == kMsgHoverSettled) {
            settled.push_back({msg->m_sender, m_clock->NowMs()});
        }
    };
    Send(kMsgMouseMoved, 20, 20);  // onto A
    EXPECT_EQ(m_manager.m_hoveredObject, m_a);
    m_loop.RunFor(100);
    Send(kMsgMouseMoved, 25, 20);  // within A: the timer is not moved
    m_loop.RunFor(100);
    Send(kMsgMouseMoved, 70, 20);  // onto B: restarted
    EXPECT_EQ(m_manager.m_hoveredObject, m_b);
    m_loop.RunFor(399);
    EXPECT_TRUE(settled.empty());
    m_loop.RunFor(1);
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0], (std::pair<const CCPageObject*, std::uint32_t>{m_b, 5600}));

    Send(kMsgMouseMoved, 300, 300);  // to empty space: started too
    EXPECT_EQ(m_manager.m_hoveredObject, nullptr);
    m_loop.RunFor(400);
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(settled[1], (std::pair<const CCPageObject*, std::uint32_t>{nullptr, 6000}));

    // Nothing follows while the mouse rests: the notice comes once per change, not periodically.
    m_loop.RunFor(1000);
    EXPECT_EQ(settled.size(), 2u);
    EXPECT_EQ(m_loop.InstalledCount(), 1u);  // the hover timer keeps its one slot

    m_b->SetEnabled(false, 0);
    Send(kMsgMouseMoved, 70, 20);
    EXPECT_EQ(m_manager.m_hoveredObject, nullptr);  // a disabled control is never hovered
}

// Three moves, three shapes; empty space brings back the arrow.
TEST_F(CCPageManagerTest, CursorComesFromTheHoveredControl)
{
    m_a->m_cursor = kCursorPointingHand;
    m_b->m_cursor = kCursorKnobHorizontal;
    Send(kMsgMouseMoved, 20, 20);
    Send(kMsgMouseMoved, 70, 20);
    Send(kMsgMouseMoved, 300, 300);
    using platform::CursorShape;
    EXPECT_EQ(m_cursors.Shapes(), (std::vector<CursorShape>{CursorShape::PointingHand, CursorShape::ResizeLeftRight,
                                                            CursorShape::Arrow}));
    m_manager.m_enabled = 0;
    Send(kMsgMouseMoved, 20, 20);
    EXPECT_EQ(m_cursors.Shapes().size(), 3u);
    CCMsg key(kMsgKeyDown, 'x');
    // Enabled again before the key is sent, so that the unchanged count is due to the message
    // being a plain one and not to the disabled manager.
    m_manager.m_enabled = 1;
    m_manager.DispatchEvent(&key);
    EXPECT_EQ(m_cursors.Shapes().size(), 3u);  // plain messages leave the cursor alone
}

// Codes without a shape of their own, such as 0, 299 and -5, fall back to the arrow. Two of the
// knob codes share the open hand.
TEST_F(CCPageManagerTest, CursorCodesMapToShapes)
{
    using platform::CursorShape;
    struct Case {
        std::int32_t code;
        CursorShape shape;
    };
    const Case cases[] = {
        {0, CursorShape::Arrow},
        {kCursorPointingHand, CursorShape::PointingHand},
        {kCursorArrow, CursorShape::Arrow},
        {kCursorKnobLinear, CursorShape::OpenHand},
        {kCursorKnobCircular, CursorShape::OpenHand},
        {kCursorKnobHorizontal, CursorShape::ResizeLeftRight},
        {kCursorResizeUpDown, CursorShape::ResizeUpDown},
        {kCursorOpenHand, CursorShape::OpenHand},
        {299, CursorShape::Arrow},
        {-5, CursorShape::Arrow},
    };
    for (const Case& c : cases) {
        m_cursors.Clear();
        SetCursorCode(c.code);
        EXPECT_EQ(m_cursors.Shapes(), std::vector<CursorShape>{c.shape}) << c.code;
    }
}

TEST_F(CCPageManagerTest, TimerMessagesOtherThanTheHoverGoIntoTheTree)
{
    // Replaces the fixture's list, so the page now takes timer messages and would end the walk for
    // the hover timer as well if that one reached the tree.
    m_page->m_takes = {kMsgTimer};
    CCMsg tick(kMsgTimer, kTimerEditorTick);
    EXPECT_TRUE(m_manager.DispatchEvent(&tick));
    EXPECT_EQ(ReceiversOf(m_log, kMsgTimer), (std::vector<const CCPageObject*>{m_page}));

    m_log.clear();
    CCMsg hover(kMsgTimer, kTimerHover);
    // The manager consumes this id and sends a settled notice in its place. No one takes that, so
    // it passes through the page and both controls.
    EXPECT_TRUE(m_manager.DispatchEvent(&hover));  // the manager's own
    EXPECT_TRUE(ReceiversOf(m_log, kMsgTimer).empty());
    EXPECT_EQ(ReceiversOf(m_log, kMsgHoverSettled), (std::vector<const CCPageObject*>{m_page, m_a, m_b}));
}

// A comes before B in the walk, so its exception cuts the walk short although the point is on B.
// The second press shows that the manager still dispatches normally afterwards.
TEST_F(CCPageManagerTest, APageExceptionCountsAsNotHandled)
{
    m_a->m_onMouse = [](CCMouseMsg*) { throw CCPageException(); };
    m_b->m_takeMouse = true;
    EXPECT_FALSE(Send(kMsgMouseDown, 70, 20));  // B would take it, but the walk ended at A
    EXPECT_EQ(ReceiversOf(m_log, kMsgMouseDown), (std::vector<const CCPageObject*>{m_page, m_a}));
    m_a->m_onMouse = nullptr;
    EXPECT_TRUE(Send(kMsgMouseDown, 70, 20));
}

TEST_F(CCPageManagerTest, RemovedAndDeletedObjectsAreForgottenEverywhere)
{
    // A minimal model whose switches have the indexes 10, 11 and 12, matching the ids of the
    // controls used here, so that each one is bound as a listener.
    struct Model : CDevProcess {
        void CreateParameters() override
        {
            m_table = std::make_unique<ParameterTable>(20);
            m_parameters = m_table.get();
            m_parameters->SetOwner(this);
            for (std::int32_t i : {10, 11, 12}) {
                m_params.push_back(std::make_unique<PARAMETER_SWITCH>(i, m_parameters, 0.0f, 0, 1));
            }
        }
        ~Model() override
        {
            // The parameters were built on the table and go before it. The plain pointer is
            // cleared because the table, a member of this struct, is already freed when the base
            // destructor runs.
            m_params.clear();
            m_parameters = nullptr;
        }
        std::unique_ptr<ParameterTable> m_table;
        std::vector<std::unique_ptr<PARAMETER>> m_params;
    } model;
    // Both directions are linked before Attach, which then binds the controls already in the tree.
    m_manager.m_process = &model;
    model.m_pageManager = &m_manager;
    model.Attach();
    ASSERT_EQ(model.GetListener(10), m_a);

    // A panel holding a hovered, captured control and a text box with an open editor.
    auto* panel = new Probe(m_log, {0, 100, 200, 200});
    auto* inner = new ProbeControl(m_log, 12, {10, 10, 50, 30});
    auto* box = new CCTextCtrl(kIdNone, {60, 10, 100, 22}, 0, nullptr, 0);
    panel->AddChild(inner);
    panel->AddChild(box);
    m_page->AddChild(panel);
    // The inner control covers 10, 110 to 50, 130 on the page, so this point hovers it.
    Send(kMsgMouseMoved, 20, 120);
    ASSERT_EQ(m_manager.m_hoveredObject, inner);
    inner->SetCapture(true);
    // The editor registers itself with the manager, so its address is not kept here.
    new CCEditCtrl(box->m_id, box->m_rect, box, "name", 16);
    ASSERT_NE(m_manager.m_inlineEditor, nullptr);
    m_log.clear();

    // One removal has to undo four references into the subtree: hover, capture, editor and
    // listener. The panel is still alive at this point, so its controls can be inspected; after
    // removal it belongs to the caller, who deletes it.
    EXPECT_EQ(m_page->RemoveChild(panel), panel);
    EXPECT_EQ(m_manager.m_hoveredObject, nullptr);
    EXPECT_EQ(m_manager.m_capturedObject, nullptr);
    EXPECT_EQ(inner->m_captured, 0);
    EXPECT_EQ(m_manager.m_inlineEditor, nullptr);
    EXPECT_EQ(model.GetListener(12), nullptr);
    EXPECT_TRUE(ReceiversOf(m_log, kMsgEditEnded).empty());  // the box heard nothing of it
    delete panel;

    // Deleting the hovered, captured and bound objects; then dispatching and queueing.
    Send(kMsgMouseMoved, 70, 20);
    m_b->SetCapture(true);
    ASSERT_EQ(m_manager.m_hoveredObject, m_b);
    // Deleted while still in the tree, without RemoveChild, so the destructor alone has to do the
    // forgetting.
    delete m_b;
    m_b = nullptr;
    EXPECT_EQ(m_manager.m_hoveredObject, nullptr);
    EXPECT_EQ(m_manager.m_capturedObject, nullptr);
    EXPECT_EQ(model.GetListener(11), nullptr);
    // A refresh of everything and a press where B stood would both run into a leftover pointer to
    // B.
    model.QueueChange(kIdRefreshAll);
    model.DispatchChanges();
    EXPECT_FALSE(Send(kMsgMouseDown, 70, 20));
    Send(kMsgMouseMoved, 20, 20);  // the hover is found anew
    EXPECT_EQ(m_manager.m_hoveredObject, m_a);
    // Lets the pending hover time run out after the deletion.
    m_loop.RunFor(1000);

    // Deleting the modal panel from outside clears the manager's reference too.
    CCModalPanel* modal = ShowPanel(1);
    delete modal;
    EXPECT_EQ(m_manager.m_modalPanel, nullptr);
    EXPECT_FALSE(Send(kMsgMouseDown, 250, 250));
    m_manager.m_process = nullptr;  // the model goes first here
}

// The level stops at 0. If surplus calls were counted, the last BeginUpdate would start from below
// zero and would not arrive at 1.
TEST_F(CCPageManagerTest, UpdateLevelsBalanceEvenWhenEndedTooOften)
{
    m_manager.EndUpdate();
    EXPECT_EQ(m_manager.m_updateNesting, 0);
    m_manager.BeginUpdate();
    m_manager.BeginUpdate();
    EXPECT_EQ(m_manager.m_updateNesting, 2);
    m_manager.EndUpdate();
    m_manager.EndUpdate();
    m_manager.EndUpdate();
    EXPECT_EQ(m_manager.m_updateNesting, 0);
    m_manager.BeginUpdate();
    EXPECT_EQ(m_manager.m_updateNesting, 1);
    m_manager.EndUpdate();
}

TEST_F(CCPageManagerTest, InlineEditorReplacesItsPredecessorAndGoesWithItsBox)
{
    auto* box = new CCTextCtrl(20, {10, 40, 50, 52}, 0, nullptr, 0);
    m_page->AddChild(box);
    auto* first = new CCEditCtrl(20, box->m_rect, box, "one", 16);
    EXPECT_EQ(m_manager.m_inlineEditor, first);
    // Creating the second editor deletes the first, so that pointer must not be used from here on.
    auto* second = new CCEditCtrl(20, box->m_rect, box, "two", 16);
    EXPECT_EQ(m_manager.m_inlineEditor, second);  // the first was closed and deleted
    EXPECT_STREQ(second->m_initialText, "two");
    m_manager.CloseInlineEditor();
    EXPECT_EQ(m_manager.m_inlineEditor, nullptr);
    m_manager.CloseInlineEditor();

    // An editor may start without a text. Deleting its box takes the editor along, so the manager
    // must not keep it.
    new CCEditCtrl(20, box->m_rect, box, nullptr, 16);
    delete box;
    EXPECT_EQ(m_manager.m_inlineEditor, nullptr);
}

}  // namespace
