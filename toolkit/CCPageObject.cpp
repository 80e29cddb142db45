/*
 * Implements the tree of page objects: linking, coordinates, message routing, visibility and
 * drawing. Parents own their children, rects are relative to the parent until AddChild shifts
 * them, and sibling order decides both who hears a message first and who is drawn on top. Messages
 * go down with DispatchToSubtree or up with SendToAncestors until an object takes them. The root
 * is looked up on demand and gives access to capture, fades and parameters when it is a
 * CCPageManager. Repainting one object draws its ancestors beneath it first, or the whole tree
 * when siblings overlap.
 */
#include "toolkit/CCPageObject.h"

#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCFontManager.h"
#include "toolkit/CCPageManager.h"
#include "toolkit/CDevProcess.h"
#include "toolkit/ParameterTable.h"
#include "toolkit/TextStyle.h"
#include "toolkit/Toolkit.h"

namespace {

bool ClipIsEmpty(const CCDrawContext* context)
{
    const CCRect& c = context->m_clipRect;
    return c.left == c.right || c.top == c.bottom;
}

std::uint8_t MultiplyAlpha(std::uint32_t a, std::uint32_t b)
{
    // Treats 255 as full opacity and rounds down: 255 with 128 gives 128, and 128 with 128 gives
    // 64.
    return static_cast<std::uint8_t>(a * b / 255);
}

bool Covers(const CCRect& outer, const CCRect& inner)
{
    // An empty outer rect covers nothing, so the empty result of OpaqueBackgroundRect can never
    // count as a cover.
    return !outer.IsEmpty() && outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// The font every object starts with; none while the font system is not running, so that a
// tree built without it does not pile up fonts that have no face.
CCFont* DefaultObjectFont()
{
    if (CCFontManager::Library() == nullptr) {
        return nullptr;
    }
    TextStyle style;
    style.tag = 1;
    style.weight = 0;
    style.pointSize = 10;
    style.italic = 0;
    style.noHinting = 0;
    style.colour = {255, 255, 255, 255};
    style.widthPercent = 100;
    style.spacingPercent = 0;
    return CCFontManager::GetFont(style);
}

}  // namespace

CCPageObject::CCPageObject() : m_font(DefaultObjectFont()) {}

CCPageObject::CCPageObject(const CCRect& rect) : m_rect(rect), m_font(DefaultObjectFont()) {}

CCPageObject::CCPageObject(const CCRect& rect, CCPageObject* listener, std::int32_t id, std::uint16_t groupBits)
    : m_listener(listener), m_rect(rect), m_groupBits(groupBits), m_id(id), m_font(DefaultObjectFont())
{
    // A decoration starts disabled, and SetEnabled refuses to change it, so DispatchToSubtree
    // passes by it and its children.
    if (id == kIdDecoration) {
        m_enabled = 0;
        m_alpha = kDisabledAlpha;
    }
}

CCPageObject::~CCPageObject()
{
    if (m_parent != nullptr) {
        // The manager is found through the parent links, so it has to forget this object before
        // the unlinking below. That call also covers the descendants, which can no longer reach
        // the manager when they are deleted further down.
        if (CCPageManager* manager = GetManager()) {
            manager->ForgetObject(this);
        }
        m_parent->RemoveChild(this);
    }
    // Each child's destructor unlinks it from this object, which moves m_firstChild on and ends
    // the loop.
    while (m_firstChild != nullptr) {
        delete m_firstChild;
    }
    if (m_background != nullptr) {
        if (CCBitmapManager* cache = GetBitmapManager()) {
            cache->Release(m_background);
        }
        m_background = nullptr;
    }
}

bool CCPageObject::AddChild(CCPageObject* child)
{
    if (child == nullptr || child->m_parent != nullptr) {
        return false;
    }
    // An object must not become a child of itself or of its own descendant: the parent links would
    // form a ring, and walks to the root would not end.
    for (const CCPageObject* o = this; o != nullptr; o = o->m_parent) {
        if (o == child) {
            return false;
        }
    }
    if (child->m_groupBits != 0) {
        m_groupContainer = 1;
    }
    // The child goes to the end of the list, so it is drawn over its earlier siblings and offered
    // messages after them.
    CCPageObject** link = &m_firstChild;
    while (*link != nullptr) {
        link = &(*link)->m_nextSibling;
    }
    *link = child;
    child->m_parent = this;
    // The child arrives with a rect relative to this object: a left edge of 20 under a parent at
    // 100 becomes 120. The overlap test that follows compares the shifted rects.
    OffsetSubtree(child, m_rect.left, m_rect.top);
    ComputeChildOverlaps();
    if (CCPageManager* manager = GetManager()) {
        CDevProcess* process = manager->m_process;
        if (process != nullptr && process->GetParameterTable() != nullptr) {
            child->BindParameters(process, process->GetParameterTable()->GetCount());
        }
    }
    // OnMoved comes last because it may build more children, as a page does. By then the child is
    // linked, bound and shown, and whatever it adds goes through its own AddChild.
    child->SetShown(true);
    child->OnMoved();
    OnChildAdded(child);
    return true;
}

bool CCPageObject::Unlink(CCPageObject* child)
{
    // Walking the links rather than the objects lets the first child be removed in the same way as
    // a later one.
    for (CCPageObject** link = &m_firstChild; *link != nullptr; link = &(*link)->m_nextSibling) {
        if (*link == child) {
            *link = child->m_nextSibling;
            child->m_nextSibling = nullptr;
            child->m_parent = nullptr;
            return true;
        }
    }
    return false;
}

CCPageObject* CCPageObject::RemoveChild(CCPageObject* object)
{
    if (object == nullptr) {
        return nullptr;
    }
    if (object->m_parent == this) {
        // Leaving a managed tree ends every reference the tree keeps to the subtree, as deleting
        // does, so that nothing is delivered to it or drawn from it while it is out.
        if (CCPageManager* manager = GetManager()) {
            manager->ForgetObject(object);
        }
        // Still linked, so that what the subtree does on leaving (a pressed hold button reporting
        // its release) reaches the ancestors.
        object->SetShown(false);
        if (!Unlink(object)) {
            return nullptr;
        }
        // Undoes the shift made by AddChild, so the object can be added again, here or under
        // another parent, with its relative rect intact.
        OffsetSubtree(object, -m_rect.left, -m_rect.top);
        ComputeChildOverlaps();
        return object;
    }
    // The object is not a direct child, so each subtree is searched. The level that owns it does
    // the actual removal.
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        if (c->RemoveChild(object) != nullptr) {
            ComputeChildOverlaps();
            return object;
        }
    }
    return nullptr;
}

void CCPageObject::ComputeChildOverlaps()
{
    // Flags are cleared first because a removed sibling may have been the one that overlapped.
    // Only siblings are compared, and one shared area marks both objects, which makes their
    // repaints redraw the whole tree.
    for (CCPageObject* a = m_firstChild; a != nullptr; a = a->m_nextSibling) {
        a->m_overlaps = 0;
    }
    for (CCPageObject* a = m_firstChild; a != nullptr; a = a->m_nextSibling) {
        for (CCPageObject* b = a->m_nextSibling; b != nullptr; b = b->m_nextSibling) {
            if (a->m_rect.Intersects(b->m_rect)) {
                a->m_overlaps = 1;
                b->m_overlaps = 1;
            }
        }
    }
}

void CCPageObject::OffsetSubtree(CCPageObject* object, std::int32_t dx, std::int32_t dy)
{
    object->m_rect = object->m_rect.Offset(dx, dy);
    // Equal left and right edges mean that no separate hit rect is set. It must stay that way,
    // since HitTest falls back to m_rect on the same test.
    if (object->m_hitRect.left != object->m_hitRect.right) {
        object->m_hitRect = object->m_hitRect.Offset(dx, dy);
    }
    for (CCPageObject* c = object->m_firstChild; c != nullptr; c = c->m_nextSibling) {
        OffsetSubtree(c, dx, dy);
        // Only descendants are told here, each after its own subtree has moved. The object passed
        // in is left to the caller, as AddChild does with its call to OnMoved.
        c->OnMoved();
    }
}

void CCPageObject::SetRect(const CCRect& rect)
{
    // A new origin carries the children and the hit rect along. A change of size alone moves
    // neither.
    if (rect.left != m_rect.left || rect.top != m_rect.top) {
        OffsetSubtree(this, rect.left - m_rect.left, rect.top - m_rect.top);
    }
    m_rect = rect;
}

void CCPageObject::SetHitRectInsets(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    // The values are added to the edges, so shrinking takes a positive left or top and a negative
    // right or bottom: a right edge of 200 with -5 becomes 195. The hit rect is fixed from the
    // current m_rect, so a later change of size does not adjust it.
    m_hitRect = {m_rect.left + left, m_rect.top + top, m_rect.right + right, m_rect.bottom + bottom};
}

bool CCPageObject::HitTest(const CCPoint& point)
{
    if (m_hitRect.left != m_hitRect.right) {
        return m_hitRect.Contains(point);
    }
    return m_rect.Contains(point);
}

CCPageObject* CCPageObject::FindById(std::int32_t id, bool recursive)
{
    // Searches depth first and leaves this object itself out. With duplicate ids the first one in
    // tree order is returned, so a match inside an earlier child comes before a later sibling.
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        if (c->m_id == id) {
            return c;
        }
        if (recursive) {
            if (CCPageObject* found = c->FindById(id, true)) {
                return found;
            }
        }
    }
    return nullptr;
}

bool CCPageObject::ForEachDescendant(DescendantCallback callback, void* userData)
{
    if (callback == nullptr) {
        return false;
    }
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        // A callback that returns true ends the whole walk, and the true result is passed up
        // through each level. An object is visited before its children.
        if (callback(userData, c) || c->ForEachDescendant(callback, userData)) {
            return true;
        }
    }
    return false;
}

CCPageManager* CCPageObject::GetManager()
{
    CCPageObject* root = this;
    while (root->m_parent != nullptr) {
        root = root->m_parent;
    }
    // The result is null while the tree hangs under something other than a manager, so callers
    // have to check it.
    return dynamic_cast<CCPageManager*>(root);
}

CDevProcess* CCPageObject::GetProcess()
{
    CCPageManager* manager = GetManager();
    return manager ? manager->m_process : nullptr;
}

ParameterTable* CCPageObject::GetParameterTable()
{
    CDevProcess* process = GetProcess();
    return process ? process->GetParameterTable() : nullptr;
}

CCTimerSet* CCPageObject::GetTimers()
{
    CCPageManager* manager = GetManager();
    return manager ? manager->m_timers.get() : nullptr;
}

bool CCPageObject::SendTo(CCPageObject* object, CCMsg* msg)
{
    if (object == nullptr || msg == nullptr) {
        return false;
    }
    // The message's actual class, not its m_type, decides which handler gets it.
    if (auto* mouse = dynamic_cast<CCMouseMsg*>(msg)) {
        return object->OnMouse(mouse);
    }
    return object->OnMessage(msg);
}

bool CCPageObject::SendToAncestors(CCMsg* msg)
{
    for (CCPageObject* o = m_parent; o != nullptr; o = o->m_parent) {
        if (SendTo(o, msg)) {
            return true;
        }
    }
    return false;
}

bool CCPageObject::SendToListeners(CCMsg* msg)
{
    // Follows the listener of each listener in turn, so the chain must end in null: a ring in
    // which nobody takes the message would loop without end.
    for (CCPageObject* o = m_listener; o != nullptr; o = o->m_listener) {
        if (SendTo(o, msg)) {
            return true;
        }
    }
    return false;
}

bool CCPageObject::DispatchToSubtree(CCMsg* msg)
{
    // Being disabled stops a message for the whole subtree, even one marked for delivery to hidden
    // objects. That mark lifts only the visibility test.
    if (msg == nullptr || m_enabled == 0) {
        return false;
    }
    if (!IsVisibleAndShown() && msg->m_deliverToHidden == 0) {
        return false;
    }
    // The object is asked before its children, so a parent that takes a message keeps it from
    // them.
    if (SendTo(this, msg)) {
        return true;
    }
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        if (c->DispatchToSubtree(msg)) {
            return true;
        }
    }
    return false;
}

void CCPageObject::SetGroupMask(std::uint16_t mask, std::uint16_t groups)
{
    if (m_groupContainer == 0) {
        return;
    }
    // Stored before the loop because ApplyGroupVisibility reads the mask from the parent for
    // grouped children.
    m_groupMask = mask;
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        if (c->m_groupBits == 0) {
            continue;
        }
        // With groups 0, each grouped child follows the mask. Otherwise groups limits who may be
        // hidden: with mask 1 and groups 3, a child with bits 1 is shown, one with bits 2 is
        // hidden and one with bits 4 is left as it was.
        if (groups == 0) {
            c->ApplyGroupVisibility((c->m_groupBits & mask) != 0);
        } else if ((c->m_groupBits & mask) != 0) {
            c->ApplyGroupVisibility(true);
        } else if ((c->m_groupBits & groups) != 0) {
            c->ApplyGroupVisibility(false);
        }
    }
}

void CCPageObject::ApplyGroupVisibility(bool visible)
{
    // A grouped child of a group container obeys its parent's mask, not the argument. Showing an
    // outer object therefore does not reveal children that their own container has switched off.
    if (m_parent != nullptr && m_parent->m_groupContainer != 0 && m_groupBits != 0) {
        m_visible = (m_groupBits & m_parent->m_groupMask) != 0 ? 1 : 0;
    } else {
        m_visible = visible ? 1 : 0;
    }
    OnVisibilityChanged(m_visible != 0);
    if (m_keepChildVisibility == 0) {
        for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
            // The original argument is handed down, not this object's result, so each level
            // decides by its own groups.
            c->ApplyGroupVisibility(visible);
        }
    }
}

void CCPageObject::ModifyGroupBits(std::uint16_t set, std::uint16_t clear)
{
    // Clearing is applied last, so a bit given in both arguments ends up cleared.
    m_groupBits = static_cast<std::uint16_t>((m_groupBits | set) & ~clear);
}

void CCPageObject::SetShown(bool shown)
{
    m_shown = shown ? 1 : 0;
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        c->SetShown(shown);
    }
}

void CCPageObject::SetEnabled(bool enabled, std::uint8_t alpha)
{
    // Without a real change nothing happens, so a repeated call neither restarts a fade nor
    // applies a new alpha.
    if (m_id == kIdDecoration || (m_enabled != 0) == enabled) {
        return;
    }
    m_enabled = enabled ? 1 : 0;
    OnEnabledChanged(enabled);
    // An alpha of 0 asks for a fade to the object's normal or disabled alpha. Any other value is
    // set at once. With no manager there is no fade, and the alpha stays as it was.
    if (alpha != 0) {
        m_alpha = alpha;
        Invalidate(true);
        return;
    }
    if (CCPageManager* manager = GetManager()) {
        manager->FadeTo(this, enabled ? m_normalAlpha : m_disabledAlpha, kEnableFadeSpeed, kMsgFadeDone);
    }
}

void CCPageObject::Invalidate(bool objectOnly)
{
    if (!IsVisibleAndShown()) {
        return;
    }
    CCMsg msg(kMsgInvalidate, this, objectOnly);
    // The request climbs until an ancestor takes it, normally the manager, which does the repaint.
    SendToAncestors(&msg);
}

void CCPageObject::CreateFont(const TextStyle& style, const unsigned char* faceBytes, std::size_t byteCount)
{
    m_font = CCFontManager::GetFontWithData(style, faceBytes, byteCount);
}

void CCPageObject::SetCapture(bool on)
{
    CCPageManager* manager = GetManager();
    if (manager == nullptr) {
        return;
    }
    // The previous holder loses its flag before the new one is set, so that two objects do not
    // both believe they hold the capture. If this object already held it, the flag is set again
    // below.
    if (on && manager->m_capturedObject != nullptr) {
        CCPageObject* previous = manager->m_capturedObject;
        manager->m_capturedObject = nullptr;
        previous->m_captured = 0;
        previous->Invalidate(false);
    }
    manager->m_capturedObject = on ? this : nullptr;
    m_captured = on ? 1 : 0;
    Invalidate(false);
}

void CCPageObject::BindParameters(CDevProcess* process, std::int32_t count)
{
    if (process == nullptr) {
        return;
    }
    // The id doubles as the index of a parameter, so it must be neither negative nor one of the
    // reserved ids. An object without a usable id is skipped, but its children are still bound.
    const bool bindable = m_id != kIdNone && m_id != kIdDecoration && m_id >= 0;
    if (bindable && m_id < count) {
        process->SetListener(static_cast<std::uint32_t>(m_id), this);
    }
    for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
        c->BindParameters(process, count);
    }
}

void CCPageObject::Redraw(CCDrawContext* context, CCPageObject* object)
{
    if (context == nullptr) {
        return;
    }
    ++m_redrawDepth;
    // Redraw can call itself for the whole tree, so the depth count stops a chain of nested
    // repaints. It is lowered again on the skipped path too.
    if (m_redrawDepth <= kRedrawDepthLimit) {
        if (object == nullptr) {
            // Draws this object and the siblings after it. For a root, which has no siblings, that
            // is the whole tree.
            for (CCPageObject* o = this; o != nullptr; o = o->m_nextSibling) {
                o->DrawSubtree(context, true);
            }
        } else {
            context->PushClip();
            // Only the ancestors count here. An object whose own alpha is 0 must still have its
            // background repainted, or its old pixels would stay on screen.
            std::uint32_t opacity = context->m_alpha;
            for (const CCPageObject* a = object->m_parent; a != nullptr; a = a->m_parent) {
                context->IntersectClip(a->m_rect);
                opacity = MultiplyAlpha(opacity, a->m_alpha);
            }
            if (opacity != 0) {
                if (RepaintNeedsWholeTree(object)) {
                    // Runs inside the clip set above, so although the whole tree is walked,
                    // drawing stays within the ancestors' common area.
                    Redraw(context, nullptr);
                } else {
                    DrawWithBackground(context, object);
                }
            }
            context->PopClip();
        }
    }
    --m_redrawDepth;
}

bool CCPageObject::RepaintNeedsWholeTree(const CCPageObject* object)
{
    // A sibling may lie under or over the object, and drawing just the ancestors and the object
    // would lose it or paint over it.
    if (object->m_overlaps != 0) {
        return true;
    }
    // Overlaps higher up are checked only for objects that ask for it with this flag.
    if (object->m_checkAncestorOverlap != 0) {
        for (const CCPageObject* a = object->m_parent; a != nullptr; a = a->m_parent) {
            if (a->m_overlaps != 0) {
                return true;
            }
        }
    }
    return false;
}

bool CCPageObject::RepaintsOverBackground(const CCDrawContext* context, const CCPageObject* object)
{
    // Predicts whether Redraw would reach DrawWithBackground and draw something there. The manager
    // relies on it to decide if the modal panel must be drawn again, so the clip, opacity and
    // visibility tests have to stay in step with those two methods.
    if (context == nullptr || object == nullptr || RepaintNeedsWholeTree(object)) {
        return false;
    }
    CCRect clip = context->m_clipRect.Intersection(object->m_rect);
    std::uint32_t opacity = context->m_alpha;
    for (const CCPageObject* a = object->m_parent; a != nullptr; a = a->m_parent) {
        clip = clip.Intersection(a->m_rect);
        opacity = MultiplyAlpha(opacity, a->m_alpha);
    }
    if (opacity == 0 || clip.IsEmpty()) {
        return false;
    }
    int members = 0;
    // Uses the same length limit as the ancestor chain in DrawWithBackground, so both look at the
    // same objects.
    for (const CCPageObject* o = object; o != nullptr && members < kMaxAncestorChain; o = o->m_parent, ++members) {
        if (!o->IsVisibleAndShown()) {
            return false;
        }
    }
    return true;
}

void CCPageObject::DrawSubtree(CCDrawContext* context, bool withChildren)
{
    if (context == nullptr || !IsVisibleAndShown()) {
        return;
    }
    context->PushClip();
    context->IntersectClip(m_rect);
    if (!ClipIsEmpty(context)) {
        const std::uint8_t saved = context->m_alpha;
        // Alpha multiplies down the tree: a parent at 128 holding a child at 128 draws the child
        // at 64. The saved value is put back afterwards so that the next sibling starts from the
        // parent's alpha.
        context->m_alpha = MultiplyAlpha(saved, m_alpha);
        if (context->m_alpha != 0) {
            Draw(context);
            if (withChildren) {
                for (CCPageObject* c = m_firstChild; c != nullptr; c = c->m_nextSibling) {
                    c->DrawSubtree(context, true);
                }
            }
        }
        context->m_alpha = saved;
    }
    context->PopClip();
}

CCRect CCPageObject::OpaqueBackgroundRect() const
{
    if (m_background == nullptr || m_background->HasAlpha()) {
        return {};
    }
    // The image is taken to start at the object's own corner and is cut to its rect. A rect wider
    // than the image is thus reported as covered only in part.
    return m_rect.Intersection(
        {m_rect.left, m_rect.top, m_rect.left + m_background->Width(), m_rect.top + m_background->Height()});
}

void CCPageObject::DrawWithBackground(CCDrawContext* context, CCPageObject* object)
{
    if (context == nullptr || object == nullptr) {
        return;
    }
    context->PushClip();
    context->IntersectClip(object->m_rect);
    const std::uint8_t entryAlpha = context->m_alpha;
    CCPageObject* chain[kMaxAncestorChain];
    int count = 0;
    bool drawable = entryAlpha != 0 && !ClipIsEmpty(context);
    // Collects the object at index 0 and its ancestors after it, outermost last. One hidden member
    // makes the whole repaint do nothing.
    for (CCPageObject* o = object; drawable && o != nullptr && count < kMaxAncestorChain; o = o->m_parent) {
        drawable = o->IsVisibleAndShown();
        chain[count++] = o;
    }
    if (drawable) {
        // The deepest fully opaque member whose opaque background covers the whole repainted
        // part paints every pixel of it, so nothing above it needs drawing. A background smaller
        // than what is repainted (a box wider than its image) would leave old pixels beside it.
        const CCRect repainted = context->m_clipRect;
        int start = count - 1;
        if (entryAlpha == 255) {
            // Runs from the outermost member inwards and lets later hits replace earlier ones, so
            // the deepest cover wins. It stops at the first translucent member, through which the
            // layers beneath would show. For a button, box, page and manager at 0 to 3, a covering
            // page gives start 2 and the manager is not drawn.
            for (int i = count - 1; i >= 0 && chain[i]->m_alpha == 255; --i) {
                if (Covers(chain[i]->OpaqueBackgroundRect(), repainted)) {
                    start = i;
                }
            }
        }
        for (int i = start; i >= 0; --i) {
            CCPageObject* member = chain[i];
            context->PushClip();
            context->IntersectClip(member->m_rect);
            if (!ClipIsEmpty(context)) {
                const std::uint8_t before = context->m_alpha;
                context->m_alpha = MultiplyAlpha(before, member->m_alpha);
                // Draws the member alone, without its other children. That suffices because
                // overlapping siblings were sent to a whole-tree redraw.
                member->Draw(context);
                context->m_alpha = before;
            }
            context->PopClip();
            // Carries the member's alpha on to those inside it: a box at 128 with a button at 255
            // draws both at 128. Members skipped above start have alpha 255, so leaving them out
            // does not change the product.
            context->m_alpha = MultiplyAlpha(context->m_alpha, member->m_alpha);
        }
        // The alpha now includes the object's own, which is what DrawSubtree expects to multiply
        // each child's alpha into.
        if (context->m_alpha != 0) {
            for (CCPageObject* c = object->m_firstChild; c != nullptr; c = c->m_nextSibling) {
                c->DrawSubtree(context, true);
            }
        }
    }
    // The loop leaves the accumulated alpha in the context, so the caller's value has to be put
    // back.
    context->m_alpha = entryAlpha;
    context->PopClip();
}
