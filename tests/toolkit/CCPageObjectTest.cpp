/*
 * Checks the tree of page objects piece by piece: message records, coordinates, overlap, hit
 * tests, searches, the roads a message can take, visibility by group, enabling and binding to
 * parameters. Most tests build a small tree under a root on the stack, act on one object and then
 * read the public fields or the shared log of the probes. Many need no manager; the last tests add
 * one, or a model, because fades and the binding of joining children depend on them. An object
 * taken out with RemoveChild belongs to the test, which deletes it or adds it again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "PageFixtures.h"
#include "toolkit/CCMsg.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CCPageObject.h"
#include "toolkit/CDevProcess.h"
#include "toolkit/PARAMETER.h"
#include "toolkit/ParameterTable.h"

namespace {

using pagetest::Log;
using pagetest::Probe;
using pagetest::ReceiversOf;
using pagetest::TestManager;

// One row for each way to build a record. The last arguments are told apart by type alone: a bool
// sets the redraw flag, an object pointer the sender, another pointer the data. The default of the
// redraw flag differs between the forms: 1 for a type with an id, but 0 for a bare type or a
// record with data.
TEST(CCMsgTest, EveryFieldAConstructorDoesNotTakeIsZero)
{
    CCPageObject sender;
    int data = 0;
    struct Case {
        const char* form;
        CCMsg msg;
        std::int16_t type;
        std::int32_t id, intValue;
        float floatValue;
        CCPageObject* sender;
        void* data;
        int redraw, objectOnly;
    };
    const Case cases[] = {
        {"none", CCMsg(), 0, 0, 0, 0.0f, nullptr, nullptr, 0, 0},
        {"type", CCMsg(kMsgKeyDown), kMsgKeyDown, 0, 0, 0.0f, nullptr, nullptr, 0, 0},
        {"type id", CCMsg(kMsgTimer, 256), kMsgTimer, 256, 0, 0.0f, nullptr, nullptr, 1, 0},
        {"type id int float sender", CCMsg(kMsgValueChanged, 7, 3, 0.5f, &sender), kMsgValueChanged, 7, 3, 0.5f,
         &sender, nullptr, 1, 0},
        {"type id float redraw", CCMsg(kMsgSetValue, 9, 0.25f, false), kMsgSetValue, 9, 0, 0.25f, nullptr, nullptr, 0,
         0},
        {"type id float sender", CCMsg(kMsgSetValue, 9, 0.75f, &sender), kMsgSetValue, 9, 0, 0.75f, &sender, nullptr,
         1, 0},
        {"type sender object-only", CCMsg(kMsgInvalidate, &sender, true), kMsgInvalidate, 0, 0, 0.0f, &sender,
         nullptr, 1, 1},
        {"type id data", CCMsg(kMsgEditCommitted, 4, &data), kMsgEditCommitted, 4, 0, 0.0f, nullptr, &data, 0, 0},
        {"type id int redraw", CCMsg(kMsgSetValue, 12, 5, true), kMsgSetValue, 12, 5, 0.0f, nullptr, nullptr, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(c.msg.m_type, c.type);
        EXPECT_EQ(c.msg.m_id, c.id);
        EXPECT_EQ(c.msg.m_intValue, c.intValue);
        EXPECT_EQ(c.msg.m_floatValue, c.floatValue);
        EXPECT_EQ(c.msg.m_sender, c.sender);
        EXPECT_EQ(c.msg.m_data, c.data);
        EXPECT_EQ(c.msg.m_redraw, c.redraw);
        EXPECT_EQ(c.msg.m_objectOnly, c.objectOnly);
        // No constructor form takes these three, so a sender that needs one has to set it
        // afterwards.
        EXPECT_EQ(c.msg.m_keepDisabled, 0);
        EXPECT_EQ(c.msg.m_forced, 0);
        EXPECT_EQ(c.msg.m_deliverToHidden, 0);
    }
    const CCMouseMsg mouse;
    // The fields are joined with OR, so one nonzero field is enough to fail the check.
    EXPECT_EQ(mouse.m_x | mouse.m_y | mouse.m_dx | mouse.m_dy | mouse.m_globalX | mouse.m_globalY, 0);
    EXPECT_EQ(mouse.m_shift | mouse.m_control | mouse.m_redraw, 0);
}

// A lone object starts enabled, visible and shown, and its lookups for manager, process, table and
// timers give null instead of failing. The decoration id changes the start: disabled, and already
// at the dimmed alpha of 48.
TEST(CCPageObjectTest, ConstructionDefaults)
{
    CCPageObject plain;
    EXPECT_EQ(plain.m_id, kIdNone);
    EXPECT_EQ(plain.m_alpha, 255);
    EXPECT_EQ(plain.m_disabledAlpha, 48);
    EXPECT_TRUE(plain.m_enabled && plain.m_visible && plain.m_shown);
    EXPECT_EQ(plain.GetManager(), nullptr);
    EXPECT_EQ(plain.GetProcess(), nullptr);
    EXPECT_EQ(plain.GetParameterTable(), nullptr);
    EXPECT_EQ(plain.GetTimers(), nullptr);

    CCPageObject decoration(CCRect{0, 0, 5, 5}, nullptr, kIdDecoration, 0);
    EXPECT_EQ(decoration.m_alpha, 48);
    EXPECT_EQ(decoration.m_enabled, 0);
}

// Rectangles are given relative to the parent and stored in the coordinates of the outermost
// object. The grandchild goes from 1 to 11 when it joins the child at 10, and to 111 when the
// child joins the parent at 100. Removal subtracts the parent's origin again, which is what allows
// an object to be added a second time.
TEST(CCPageObjectTest, RectsBecomeParentCoordinatesAndReturnOnRemoval)
{
    Log log;
    Probe parent(log, {100, 50, 400, 300});
    auto* child = new Probe(log, {10, 10, 30, 20});
    // Negative left and top and positive right and bottom values enlarge the area: 10, 10, 30, 20
    // becomes 8, 8, 32, 22. It is set before joining, so it has to travel with the rectangle.
    child->SetHitRectInsets(-2, -2, 2, 2);
    auto* grandchild = new Probe(log, {1, 1, 5, 5});
    child->AddChild(grandchild);
    EXPECT_EQ(grandchild->m_rect, (CCRect{11, 11, 15, 15}));

    ASSERT_TRUE(parent.AddChild(child));
    EXPECT_EQ(child->m_rect, (CCRect{110, 60, 130, 70}));
    EXPECT_EQ(child->m_hitRect, (CCRect{108, 58, 132, 72}));
    EXPECT_EQ(grandchild->m_rect, (CCRect{111, 61, 115, 65}));
    EXPECT_EQ(child->m_moved, 1);
    EXPECT_EQ(grandchild->m_moved, 2);  // once for each move of an ancestor
    EXPECT_EQ(child->m_parent, &parent);

    EXPECT_EQ(parent.RemoveChild(child), child);
    EXPECT_EQ(child->m_rect, (CCRect{10, 10, 30, 20}));
    EXPECT_EQ(child->m_hitRect, (CCRect{8, 8, 32, 22}));
    EXPECT_EQ(child->m_parent, nullptr);
    // Leaving the tree clears the shown flag of the whole subtree, not just of the object removed.
    EXPECT_EQ(child->m_shown, 0);
    EXPECT_EQ(grandchild->m_shown, 0);
    EXPECT_EQ(parent.m_firstChild, nullptr);
    // Not a child any more, so the result is null and nothing changes.
    EXPECT_EQ(parent.RemoveChild(child), nullptr);

    // A removed object can join again and is shown again.
    ASSERT_TRUE(parent.AddChild(child));
    EXPECT_EQ(child->m_shown, 1);
    EXPECT_EQ(grandchild->m_shown, 1);
}

// The hit area is shifted by the move of the origin and is not fitted to the new size. It was 0,
// 0, 100, 116 with the inset of 16; moved by 5, 7 it is 5, 7, 105, 123, although the rectangle
// itself has shrunk to 50, 60. Children shift by the same 5, 7.
TEST(CCPageObjectTest, SetRectMovesTheSubtreeAndKeepsTheHitRectSize)
{
    Log log;
    Probe parent(log, {0, 0, 100, 100});
    auto* child = new Probe(log, {10, 10, 20, 20});
    parent.AddChild(child);
    parent.SetHitRectInsets(0, 0, 0, 16);
    parent.SetRect({5, 7, 50, 60});
    EXPECT_EQ(parent.m_rect, (CCRect{5, 7, 50, 60}));
    EXPECT_EQ(parent.m_hitRect, (CCRect{5, 7, 105, 123}));
    EXPECT_EQ(child->m_rect, (CCRect{15, 17, 25, 27}));
    // Kept as a baseline, because joining and the first move have already been counted.
    const int moved = child->m_moved;
    parent.SetRect({5, 7, 80, 80});  // size only: nothing moves
    EXPECT_EQ(child->m_moved, moved);
    EXPECT_EQ(child->m_rect, (CCRect{15, 17, 25, 27}));
}

// Accepting an ancestor or the object itself would close a ring, and a walk through the children
// would not end. A second parent would leave one object in two lists. A refusal must change
// nothing, which the checks at the end confirm: same parent, root still without one, and no
// sibling linked twice.
TEST(CCPageObjectTest, AddChildRefusesObjectsThatWouldBreakTheTree)
{
    Log log;
    Probe root(log);
    auto* a = new Probe(log);
    auto* b = new Probe(log);
    root.AddChild(a);
    a->AddChild(b);
    Probe stranger(log);

    EXPECT_FALSE(root.AddChild(nullptr));
    EXPECT_FALSE(stranger.AddChild(b));  // already has a parent
    EXPECT_FALSE(root.AddChild(a));      // already a child
    EXPECT_FALSE(b->AddChild(&root));    // an ancestor
    EXPECT_FALSE(b->AddChild(b));        // itself
    EXPECT_EQ(b->m_parent, a);
    EXPECT_EQ(root.m_parent, nullptr);
    EXPECT_EQ(a->m_nextSibling, nullptr);
}

// Right and bottom edges lie outside a rectangle, so 0 to 10 and 10 to 20 touch without
// overlapping, while 0 to 10 and 9 to 20 share one column. Both partners get the flag. The distant
// object stands between them in the list and must stay unmarked.
TEST(CCPageObjectTest, OverlapFlagsFollowEveryAddAndRemove)
{
    struct Case {
        CCRect a, b;
        bool overlap;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  // touching sides
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
        {{0, 0, 10, 10}, {9, 9, 20, 20}, true},
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true},  // one inside the other
        {{0, 0, 10, 10}, {20, 20, 30, 30}, false},
    };
    for (const Case& c : cases) {
        Log log;
        Probe parent(log, {0, 0, 100, 100});
        auto* a = new Probe(log, c.a);
        auto* b = new Probe(log, c.b);
        auto* far = new Probe(log, {50, 50, 60, 60});
        parent.AddChild(a);
        parent.AddChild(far);
        parent.AddChild(b);
        EXPECT_EQ(a->m_overlaps != 0, c.overlap);
        EXPECT_EQ(b->m_overlaps != 0, c.overlap);
        EXPECT_EQ(far->m_overlaps, 0);
        // B was A's one possible partner, so A's flag has to fall with it.
        delete parent.RemoveChild(b);
        EXPECT_EQ(a->m_overlaps, 0);
    }

    // Removal from deep inside recomputes every level on the way back.
    Log log;
    Probe root(log, {0, 0, 100, 100});
    auto* panel = new Probe(log, {0, 0, 50, 50});
    auto* x = new Probe(log, {0, 0, 10, 10});
    auto* y = new Probe(log, {5, 5, 15, 15});
    root.AddChild(panel);
    panel->AddChild(x);
    panel->AddChild(y);
    ASSERT_EQ(x->m_overlaps, 1);
    // The call goes to the root although y is a child of the panel: removal searches the whole
    // subtree. The flags of the panel's children must then be worked out again, not just those of
    // the root's.
    EXPECT_EQ(root.RemoveChild(y), y);
    EXPECT_EQ(x->m_overlaps, 0);
    delete y;
}

// Left and top count as inside, right and bottom do not. A hit rectangle with different left and
// right sides replaces the normal one, so 45, 45 is inside although the object ends at 30, 40.
// With equal sides the object's own rectangle decides, and there 5, 30 is too far left.
TEST(CCPageObjectTest, HitTestUsesTheHitRectOnlyWhenItIsSet)
{
    struct Case {
        CCRect hit;
        CCPoint point;
        bool inside;
    };
    const CCRect rect{10, 20, 30, 40};
    const Case cases[] = {
        {{}, {10, 20}, true},
        {{}, {30, 25}, false},  // right edge
        {{}, {15, 40}, false},  // bottom edge
        {{}, {29, 39}, true},
        {{5, 5, 50, 50}, {45, 45}, true},
        {{5, 5, 50, 50}, {12, 22}, true},
        {{5, 5, 5, 50}, {12, 22}, true},  // equal left and right: off, whatever top and bottom say
        {{5, 5, 5, 50}, {5, 30}, false},
    };
    for (const Case& c : cases) {
        CCPageObject o(rect);
        // Written directly, because the table needs rectangles of zero width as they stand.
        o.m_hitRect = c.hit;
        EXPECT_EQ(o.HitTest(c.point), c.inside) << c.point.x << "," << c.point.y;
    }
}

TEST(CCPageObjectTest, FindByIdAndForEachDescendantWalkInPreOrder)
{
    Log log;
    Probe root(log, {}, 1);
    auto* a = new Probe(log, {}, 5);
    auto* a1 = new Probe(log, {}, 7);
    auto* b = new Probe(log, {}, 7);
    root.AddChild(a);
    a->AddChild(a1);
    root.AddChild(b);

    // The flag decides the depth. Without it the direct children are compared, which skips a1 and
    // finds b; with it the subtree of a is searched before b, so a1 comes first although both have
    // the id 7.
    EXPECT_EQ(root.FindById(7, false), b);
    EXPECT_EQ(root.FindById(7, true), a1);
    EXPECT_EQ(root.FindById(1, true), nullptr);  // never the object itself
    EXPECT_EQ(a->FindById(7, false), a1);
    EXPECT_EQ(root.FindById(9, true), nullptr);

    std::vector<const CCPageObject*> order;
    // The callback is a plain function with a data pointer, so its state travels in this struct
    // instead of in a capture.
    struct Walk {
        std::vector<const CCPageObject*>* order;
        const CCPageObject* stopAt;
    } walk{&order, a1};
    EXPECT_TRUE(root.ForEachDescendant(
        [](void* data, CCPageObject* o) {
            auto* w = static_cast<Walk*>(data);
            w->order->push_back(o);
            // Returning true ends the walk and becomes its result. Here that happens at a1, so b
            // is not visited.
            return o == w->stopAt;
        },
        &walk));
    EXPECT_EQ(order, (std::vector<const CCPageObject*>{a, a1}));
    order.clear();
    // No object equals null, and the second callback returns false throughout, so the walk covers
    // all three and reports false.
    walk.stopAt = nullptr;
    EXPECT_FALSE(root.ForEachDescendant(
        [](void* data, CCPageObject* o) {
            static_cast<Walk*>(data)->order->push_back(o);
            return false;
        },
        &walk));
    EXPECT_EQ(order, (std::vector<const CCPageObject*>{a, a1, b}));
}

// The two records contradict their type numbers on purpose. What decides between the message and
// the mouse handler is the class of the record, not m_type. A null target gives false and logs
// nothing, hence two entries.
TEST(CCPageObjectTest, SendToTellsMouseMessagesByTheirRunTimeType)
{
    Log log;
    Probe o(log);
    CCMsg plain(kMsgMouseDown);  // a mouse type number in a plain record
    CCMouseMsg mouse;
    mouse.m_type = kMsgSetValue;  // a plain type number in a mouse record
    CCPageObject::SendTo(&o, &plain);
    CCPageObject::SendTo(&o, &mouse);
    EXPECT_FALSE(CCPageObject::SendTo(nullptr, &plain));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FALSE(log[0].mouse);
    EXPECT_TRUE(log[1].mouse);
}

TEST(CCPageObjectTest, AncestorsAndListenersAreSeparateRoads)
{
    Log log;
    Probe root(log);
    auto* parent = new Probe(log);
    root.AddChild(parent);
    // Built from the far end, since each listener is handed to the constructor of the object that
    // reports to it: withListener reports to first, first to second.
    Probe second(log);
    Probe first(log, {}, kIdNone, 0, &second);
    auto* withListener = new Probe(log, {}, kIdNone, 0, &first);
    auto* withoutListener = new Probe(log);
    parent->AddChild(withListener);
    parent->AddChild(withoutListener);

    CCMsg msg(kMsgValueChanged, 3);
    root.m_takes = {kMsgValueChanged};
    // The road starts at the parent, not at the sender. The parent declines, so the message climbs
    // on to the root, which takes it.
    EXPECT_TRUE(withoutListener->SendToAncestors(&msg));
    EXPECT_EQ(ReceiversOf(log, kMsgValueChanged), (std::vector<const CCPageObject*>{parent, &root}));

    // A listener that declines hands on to its own listener, never to the ancestors.
    log.clear();
    EXPECT_FALSE(withListener->SendToListeners(&msg));
    EXPECT_EQ(ReceiversOf(log, kMsgValueChanged), (std::vector<const CCPageObject*>{&first, &second}));
    log.clear();
    second.m_takes = {kMsgValueChanged};
    EXPECT_TRUE(withListener->SendToListeners(&msg));
    // Without a listener the message goes nowhere, and the root at the end has no ancestors. It
    // would take this type itself, but the sender is not asked.
    EXPECT_FALSE(withoutListener->SendToListeners(&msg));
    EXPECT_FALSE(root.SendToAncestors(&msg));
}

// Hidden means that either flag, visible or shown, is off; m_deliverToHidden overrides both. It
// does not override disabled, as the last row shows. A skipped object shields its children too, so
// the leaf is missing whenever the middle one is.
TEST(CCPageObjectTest, DispatchSkipsDisabledSubtreesAlwaysAndHiddenOnesUnlessAsked)
{
    struct Case {
        bool enabled, visible, shown, deliverToHidden;
        bool reached;
    };
    const Case cases[] = {
        {true, true, true, false, true},    {true, false, true, false, false}, {true, true, false, false, false},
        {true, false, true, true, true},    {true, true, false, true, true},   {false, true, true, false, false},
        {false, true, true, true, false},
    };
    for (const Case& c : cases) {
        Log log;
        Probe root(log);
        auto* middle = new Probe(log);
        auto* leaf = new Probe(log);
        root.AddChild(middle);
        middle->AddChild(leaf);
        // The flags are set directly, so that no side effect of the setters, such as a message,
        // gets into the log.
        middle->m_enabled = c.enabled;
        middle->m_visible = c.visible;
        middle->m_shown = c.shown;
        CCMsg msg(kMsgPreferenceChanged);
        msg.m_deliverToHidden = c.deliverToHidden;
        root.DispatchToSubtree(&msg);
        const auto got = ReceiversOf(log, kMsgPreferenceChanged);
        const std::vector<const CCPageObject*> expected =
            c.reached ? std::vector<const CCPageObject*>{&root, middle, leaf} : std::vector<const CCPageObject*>{&root};
        EXPECT_EQ(got, expected) << c.enabled << c.visible << c.shown << c.deliverToHidden;
    }

    // The object first, then each child's subtree; the first taker ends the walk.
    Log log;
    Probe root(log);
    auto* a = new Probe(log);
    auto* b = new Probe(log);
    root.AddChild(a);
    root.AddChild(b);
    a->m_takes = {kMsgKeyDown};
    CCMsg key(kMsgKeyDown);
    // B stands behind A among the children and hears nothing once A has taken the key.
    EXPECT_TRUE(root.DispatchToSubtree(&key));
    EXPECT_EQ(ReceiversOf(log, kMsgKeyDown), (std::vector<const CCPageObject*>{&root, a}));
}

// Adding a child that has group bits turns the parent into a container; without one the mask is
// not even stored. In a container a child is shown if it shares a bit with the mask. Otherwise it
// is hidden if the groups value is 0 or shares a bit with it, and left alone if neither holds.
TEST(CCPageObjectTest, GroupMaskShowsAndHidesChildrenWithBits)
{
    Log log;
    Probe lone(log);
    lone.AddChild(new Probe(log));  // no bits: never a container
    lone.SetGroupMask(1, 0);
    EXPECT_EQ(lone.m_groupMask, 0);

    Probe container(log);
    auto* g1 = new Probe(log, {}, kIdNone, 0x1);
    auto* g2 = new Probe(log, {}, kIdNone, 0x2);
    auto* g12 = new Probe(log, {}, kIdNone, 0x3);
    auto* plain = new Probe(log);
    container.AddChild(plain);
    container.AddChild(g1);
    container.AddChild(g2);
    container.AddChild(g12);
    ASSERT_EQ(container.m_groupContainer, 1);

    struct Step {
        std::uint16_t mask, groups;
        int g1, g2, g12;  // expected visibility afterwards
    };
    // The steps build on each other, so an untouched child keeps the state of the step before. In
    // the fourth, 0x3 shares bits with both values and stays visible, since the mask is asked
    // first. In the fifth, 0x4 matches nobody, so the row repeats the fourth.
    const Step steps[] = {
        {0x1, 0, 1, 0, 1},
        {0x2, 0, 0, 1, 1},
        {0x0, 0, 0, 0, 0},
        {0x1, 0x2, 1, 0, 1},  // visible by the mask, hidden by the groups
        {0x0, 0x4, 1, 0, 1},  // neither: left as they were
        {0x0, 0x1, 0, 0, 0},
    };
    for (const Step& s : steps) {
        container.SetGroupMask(s.mask, s.groups);
        EXPECT_EQ(g1->m_visible, s.g1) << s.mask << "/" << s.groups;
        EXPECT_EQ(g2->m_visible, s.g2) << s.mask << "/" << s.groups;
        EXPECT_EQ(g12->m_visible, s.g12) << s.mask << "/" << s.groups;
        EXPECT_EQ(plain->m_visible, 1);
    }
    // Stronger than the check on the flag: the child without bits was not called at all, not even
    // to be set to the value it had.
    EXPECT_TRUE(plain->m_visibilityCalls.empty());
}

TEST(CCPageObjectTest, NestedContainersFollowTheirOwnMask)
{
    Log log;
    Probe outer(log);
    auto* tab = new Probe(log, {}, kIdNone, 0x1);
    auto* inner = new Probe(log, {}, kIdNone, 0x4);
    auto* innerChild = new Probe(log);
    outer.AddChild(tab);
    tab->AddChild(inner);
    inner->AddChild(innerChild);
    // The inner object has 0x4, which shares no bit with 0x2.
    tab->SetGroupMask(0x2, 0);  // hides inner within the tab
    EXPECT_EQ(inner->m_visible, 0);
    EXPECT_EQ(innerChild->m_visible, 0);  // children without bits take the argument

    // The outer mask is matched against the tab's own bits. Showing the tab must not simply show
    // everything below it: the inner object is matched against 0x2, the mask stored in the tab,
    // and stays hidden.
    outer.SetGroupMask(0x1, 0);  // the tab is shown; inner keeps following the tab's mask
    EXPECT_EQ(tab->m_visible, 1);
    EXPECT_EQ(inner->m_visible, 0);

    tab->m_keepChildVisibility = 1;
    outer.SetGroupMask(0x0, 0);
    EXPECT_EQ(tab->m_visible, 0);
    EXPECT_EQ(innerChild->m_visible, 1);  // untouched below a tab that keeps its children's state
}

// Worked through: 0xF0 with 0x03 set is 0xF3, and clearing 0x10 leaves 0xE3. In the second call
// 0x100 is set and then cleared, so nothing is left of it.
TEST(CCPageObjectTest, ModifyGroupBitsSetsThenClears)
{
    CCPageObject o(CCRect{}, nullptr, kIdNone, 0x00F0);
    o.ModifyGroupBits(0x0003, 0x0010);
    EXPECT_EQ(o.m_groupBits, 0x00E3);
    o.ModifyGroupBits(0x0100, 0x0100);  // clearing wins
    EXPECT_EQ(o.m_groupBits, 0x00E3);
}

TEST(CCPageObjectTest, EnablingOutsideAndInsideAManagedTree)
{
    Log log;
    Probe detached(log);
    detached.SetEnabled(false, 0);
    EXPECT_EQ(detached.m_enabled, 0);
    EXPECT_EQ(detached.m_alpha, 255);  // no manager: the flag only

    // A decoration ignores the call altogether, the explicit alpha included.
    Probe decoration(log, {}, kIdDecoration);
    decoration.SetEnabled(true, 200);
    EXPECT_EQ(decoration.m_enabled, 0);
    EXPECT_EQ(decoration.m_alpha, 48);

    TestManager manager;
    auto* panel = new Probe(log, {0, 0, 100, 100});
    auto* inner = new Probe(log);
    panel->AddChild(inner);
    manager.AddChild(panel);
    panel->m_takes = {kMsgFadeDone};

    log.clear();
    // An alpha of 0 asks for the default: the disabled alpha of 48 here, 255 when enabling.
    panel->SetEnabled(false, 0);  // window not live: the fade ends at once
    EXPECT_EQ(panel->m_alpha, 48);
    EXPECT_TRUE(ReceiversOf(log, kMsgFadeDone).empty());  // a disabled subtree takes nothing

    // Set while the panel is disabled; the test relies on it at the next disabling, where the
    // panel goes to 90 instead of 48.
    panel->SetDisabledAlpha(90);
    panel->SetEnabled(true, 0);
    EXPECT_EQ(panel->m_alpha, 255);
    EXPECT_EQ(ReceiversOf(log, kMsgFadeDone), (std::vector<const CCPageObject*>{panel}));
    // Still one notice in the log: setting the state it already has starts no second fade.
    panel->SetEnabled(true, 0);
    EXPECT_EQ(ReceiversOf(log, kMsgFadeDone).size(), 1u);  // no change, nothing done
    panel->SetEnabled(false, 0);
    EXPECT_EQ(panel->m_alpha, 90);

    panel->SetEnabled(true, 190);  // an explicit alpha: set at once
    EXPECT_EQ(panel->m_alpha, 190);
}

// The limit passed in is a count, so 282 is the last index that binds and 283 is already out.
// Negative ids must be rejected before they turn into large unsigned indexes.
TEST(CCPageObjectTest, BindingSkipsIdsThatAreNoParameterIndex)
{
    struct BindAll : CDevProcess {
        void CreateParameters() override
        {
            m_table = std::make_unique<ParameterTable>(283);
            m_parameters = m_table.get();
        }
        // The table belongs to this struct and is freed before the base destructor runs, which
        // must not find the old pointer.
        ~BindAll() override { m_parameters = nullptr; }
        std::unique_ptr<ParameterTable> m_table;
    } process;
    process.Attach();
    Log log;
    Probe root(log);
    std::vector<Probe*> objects;
    for (const std::int32_t id : {0, 1, 282, 283, kIdNone, kIdDecoration, -1, -4096}) {
        objects.push_back(new Probe(log, {}, id));
        root.AddChild(objects.back());
    }
    root.BindParameters(&process, 283);
    EXPECT_EQ(process.GetListener(0), objects[0]);
    EXPECT_EQ(process.GetListener(1), objects[1]);
    EXPECT_EQ(process.GetListener(282), objects[2]);
    // Counting the filled slots shows that no refused id ended up in some other slot.
    int bound = 0;
    for (std::uint32_t i = 0; i < 283; ++i) {
        bound += process.GetListener(i) != nullptr;
    }
    EXPECT_EQ(bound, 3);

    // With a table larger than the special ids they still stay unbound.
    root.BindParameters(&process, 5000);
    EXPECT_EQ(process.GetListener(static_cast<std::uint32_t>(kIdNone)), nullptr);
    // The tree is declared after the process and is destroyed first; clearing now leaves the
    // process without pointers to dead objects.
    process.ClearListeners();
}

// Binding follows membership: it happens when a subtree joins a managed tree, however deep the
// control sits, and is undone when the subtree leaves.
TEST(CCPageObjectTest, ChildrenOfAManagedTreeBindWhenTheyJoinAndForgetWhenTheyLeave)
{
    struct Model : CDevProcess {
        void CreateParameters() override
        {
            m_table = std::make_unique<ParameterTable>(20);
            m_parameters = m_table.get();
            m_parameters->SetOwner(this);
            m_p = std::make_unique<PARAMETER_SWITCH>(4, m_parameters, 0.0f, 0, 1);
        }
        ~Model() override
        {
            // The parameter was created on the table, so it goes while the table still exists.
            m_p.reset();
            m_parameters = nullptr;
        }
        std::unique_ptr<ParameterTable> m_table;
        std::unique_ptr<PARAMETER> m_p;
    } model;
    TestManager manager;
    manager.m_process = &model;
    model.m_pageManager = &manager;
    // Attached while the tree is still empty, so the binding seen later can come from AddChild
    // alone.
    model.Attach();

    Log log;
    auto* panel = new Probe(log, {0, 0, 100, 100});
    auto* control = new Probe(log, {}, 4);
    panel->AddChild(control);
    EXPECT_EQ(model.GetListener(4), nullptr);  // not in a managed tree yet
    manager.AddChild(panel);
    EXPECT_EQ(model.GetListener(4), control);

    EXPECT_EQ(manager.RemoveChild(panel), panel);
    EXPECT_EQ(model.GetListener(4), nullptr);
    // A change to an index nobody listens to must pass quietly; a leftover binding would show up
    // in the log as a message to the control.
    model.QueueChange(4);
    model.DispatchChanges();
    EXPECT_TRUE(ReceiversOf(log, kMsgSetValue).empty());

    manager.AddChild(panel);
    EXPECT_EQ(model.GetListener(4), control);
    // After the second joining the same change arrives exactly once, so joining again has not
    // registered the control twice.
    model.QueueChange(4);
    model.DispatchChanges();
    EXPECT_EQ(ReceiversOf(log, kMsgSetValue), (std::vector<const CCPageObject*>{control}));
}

}  // namespace
