/*
 * Checks the frame of the editor's back page: which objects it builds, who owns them, where they
 * lie and how they answer the user. The layout tests read sizes from the artwork table and compare
 * whole rectangles in page coordinates, first for the page and then for its progress and store
 * dialogs. The overlay test locks the page and compares the offscreen pixels before and after
 * single objects repaint. The click tests derive from the same fixture, add a pedal before the
 * editor opens, and send mouse events through the editor's window input, reading the results from
 * fakes of the main window, the stored preferences and the browser.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor/CBackPage.h"
#include "editor/CCEditor.h"
#include "editor/CPrefs.h"
#include "editor/PageArtwork.h"
#include "kalmor/Settings.h"
#include "platform/WindowEvent.h"
#include "platform/fake/FakeUrlOpener.h"
#include "tests/editor/EditorFixture.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCMenuSelectorEx.h"
#include "toolkit/CCModalPanel.h"
#include "toolkit/CCOnOffButton.h"
#include "toolkit/CCPanel.h"
#include "toolkit/CCStaticTextCtrl.h"
#include "toolkit/CControl.h"
#include "toolkit/Toolkit.h"

namespace {

using namespace artwork;

// One frame of the image as the artwork table gives it.
CCSize Frame(ImageId id)
{
    // An id the table lacks gives a zero size, so the expected rectangle shrinks to a point and
    // the comparison fails instead of the test reading through null.
    const ImageSpec* spec = Find(id);
    return spec != nullptr ? CCSize{spec->frameWidth, spec->frameHeight} : CCSize{};
}

// The right and bottom edges are origin plus size and so lie one past the last pixel: a size of 20
// by 18 at 607,6 gives {607,6,627,24}.
CCRect At(std::int32_t x, std::int32_t y, CCSize size)
{
    return {x, y, x + size.width, y + size.height};
}

// Rectangles are compared as text so that a failed check prints all four edges. The commas keep
// the numbers apart, so two texts are equal only when all the edges are.
std::string Describe(const CCRect& r)
{
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
}

int CountDescendants(CCPageObject* object)
{
    int n = 0;
    // The walk takes a plain function and a data pointer, so the lambda captures nothing and the
    // counter travels as void*. Returning false lets the walk go on to the next object.
    object->ForEachDescendant(
        [](void* count, CCPageObject*) {
            ++*static_cast<int*>(count);
            return false;
        },
        &n);
    return n;
}

class BackPageFrameTest : public EditorFixture {
protected:
    // Inside the fixture this hides artwork::Find, which the free function Frame uses. It searches
    // from the editor, so it reaches children of the page and of the main panel alike.
    CCPageObject* Find(std::int32_t id) { return editor->FindById(id, true); }
};

// A second build would show as a new main panel or as more objects, so both are recorded before
// the page is moved and compared afterwards.
TEST_F(BackPageFrameTest, TheFrameIsBuiltOnceWhateverMovesThePage)
{
    CBackPage& page = Page();
    CCPanel* mainPanel = page.m_mainPanel;
    const int objects = CountDescendants(&page);
    page.OnMoved();
    // An offset of zero takes the path of a move while leaving the positions as they were, and the
    // OnMoved after it must again build nothing.
    CCPageObject::OffsetSubtree(&page, 0, 0);
    page.OnMoved();
    EXPECT_EQ(page.m_mainPanel, mainPanel);
    EXPECT_EQ(CountDescendants(&page), objects);
    // Counted by id as well, because the total alone would miss a doubled close button if some
    // other object had gone missing.
    int closeButtons = 0;
    page.ForEachDescendant(
        [](void* count, CCPageObject* o) {
            if (o->GetId() == kCmdClose) {
                ++*static_cast<int*>(count);
            }
            return false;
        },
        &closeButtons);
    EXPECT_EQ(closeButtons, 1);
}

TEST_F(BackPageFrameTest, TitleButtonsWebLinkAndOverlayStayUsableWithoutAPedal)
{
    CBackPage& page = Page();
    // No pedal is plugged in: the main panel is disabled, the page's own children are not.
    ASSERT_EQ(page.m_mainPanel->m_enabled, 0);
    // onThePage tells a direct child of the page from a direct child of the main panel. Only the
    // first kind escapes the panel's disabled state.
    struct Case {
        std::int32_t id;
        bool onThePage;
        std::int32_t mode;
        bool editorListens;
    };
    const Case cases[] = {
        {kCmdClose, true, kButtonPulse, false},   {kPrefTopmost, true, kButtonToggle, false},
        {kCmdCollapse, true, kButtonPulse, false}, {kCmdOpenWebSite, true, kButtonHold, true},
        {kCmdExport, false, kButtonPulse, false},  {kCmdLoad, false, kButtonPulse, false},
        {6, false, kButtonToggle, false},
    };
    for (const Case& c : cases) {
        // The cast gives null both when the id is not found and when the object is of another
        // type, so one assertion covers both before the fields are read.
        auto* button = dynamic_cast<CCOnOffButton*>(Find(c.id));
        ASSERT_NE(button, nullptr) << c.id;
        // The two parent checks together also reject a button nested deeper, which would have
        // neither the page nor the main panel as its parent.
        EXPECT_EQ(button->GetParent() == &page, c.onThePage) << c.id;
        EXPECT_EQ(button->GetParent() == page.m_mainPanel, !c.onThePage) << c.id;
        EXPECT_EQ(button->m_mode, c.mode) << c.id;
        EXPECT_EQ(button->m_listener == editor.get(), c.editorListens) << c.id;
    }
    // The overlay exists while the page is unlocked and is merely hidden. As a child of the page
    // it is not disabled along with the main panel.
    EXPECT_EQ(page.m_lockOverlay->GetParent(), &page);
    EXPECT_FALSE(page.m_lockOverlay->IsVisibleAndShown());
    EXPECT_EQ(Find(kCmdSelectTab)->m_listener, editor.get());
    EXPECT_EQ(page.m_deviceMenu->m_listener, editor.get());
    EXPECT_EQ(page.m_exportLabel->Text(), "Export Preset");
    EXPECT_EQ(page.m_loadLabel->Text(), "Load");
    // The keep-on-top toggle shows the stored preference.
    EXPECT_EQ(dynamic_cast<CControl*>(Find(kPrefTopmost))->GetValue(), 0);
}

TEST_F(BackPageFrameTest, EveryFrameObjectSitsWhereTheArtworkPutsIt)
{
    CBackPage& page = Page();
    // Sizes that follow from an image come from the artwork table, so these expectations move with
    // the artwork, while the fixed positions stay written out as numbers.
    const std::int32_t tabWidth = Frame(kTabDeviceSettings).width;
    const std::int32_t tabHeight = Frame(kTabDeviceSettings).height;
    const std::int32_t onOffWidth = Frame(kOnOffButton).width;
    const std::int32_t ledWidth = Frame(kStatusLed).width;
    const CCSize overlay = Frame(kLockOverlay);

    struct Case {
        const char* name;
        CCPageObject* object;
        CCRect rect;
    };
    std::vector<Case> cases = {
        {"close", Find(kCmdClose), {607, 6, 627, 24}},
        {"keep on top", Find(kPrefTopmost), {583, 6, 603, 24}},
        {"collapse", Find(kCmdCollapse), {559, 6, 579, 24}},
        {"web link", Find(kCmdOpenWebSite), At(514, 600, Frame(kWebLink))},
        {"main panel", page.m_mainPanel, {6, 6, 634, 644}},
        {"tab selector", Find(kCmdSelectTab), {21, 25, 21 + 4 * tabWidth, 25 + tabHeight}},
        {"pedal menu", page.m_deviceMenu, At(22, 609, Frame(kPedalMenu))},
        {"export label", page.m_exportLabel, {204, 612, 384, 628}},
        {"export", Find(kCmdExport), {386, 610, 426, 632}},
        {"load label", page.m_loadLabel, {284, 612, 464, 628}},
        {"load", Find(kCmdLoad), {466, 610, 506, 632}},
        {"on/off", page.m_onOffButton, {175, 610, 191, 626}},
        {"LED A", page.m_ledA, At(192 + onOffWidth, 610, Frame(kStatusLed))},
        {"LED B", page.m_ledB, At(192 + onOffWidth + ledWidth, 610, Frame(kStatusLed))},
        {"lock LED", page.m_lockLed, {256, 600, 268, 612}},
        {"lock overlay", page.m_lockOverlay, At((640 - overlay.width) / 2, 440, overlay)},
    };
    // The tabs are the selector's children, in order from left to right and 150 px apart: for k =
    // 2 the rectangle is {321,25,471,49}. They join the list and are checked with the other cases
    // in the last loop.
    int k = 0;
    for (CCPageObject* tab = Find(kCmdSelectTab)->GetFirstChild(); tab != nullptr; tab = tab->GetNextSibling(), ++k) {
        cases.push_back({"tab", tab, {21 + 150 * k, 25, 171 + 150 * k, 49}});
    }
    EXPECT_EQ(k, 4);

    // The progress dialog, centred in the page with its bar centred in it.
    const CCSize progress = Frame(kProgressDialog);
    const CCSize bar = Frame(kProgressFrame);
    editor->ShowModal(page.CreateProgressDialog());
    // Centred in a page of 640 by 650, with integer division dropping any half pixel.
    const CCRect progressRect = At((640 - progress.width) / 2, (650 - progress.height) / 2, progress);
    const CCRect progressPanel = editor->m_modalPanel->GetRect();
    CCPageObject* progressBar = editor->m_modalPanel->FindById(1, true);
    // The bar is centred from the dialog's own corner, not from the page, because the two
    // roundings can differ. With a dialog 301 wide and a bar 200 wide, the left edge is 169 + 50 =
    // 219, where centring in the page would give 220.
    const CCRect barRect = At(progressRect.left + (progress.width - bar.width) / 2,
                              progressRect.top + (progress.height - bar.height) / 2, bar);
    ASSERT_NE(progressBar, nullptr);
    EXPECT_EQ(Describe(progressPanel), Describe(progressRect)) << "progress dialog";
    EXPECT_EQ(Describe(progressBar->GetRect()), Describe(barRect)) << "progress bar";
    EXPECT_EQ(editor->m_modalPanel->m_modalKind, 3);

    for (const Case& c : cases) {
        ASSERT_NE(c.object, nullptr) << c.name;
        EXPECT_EQ(Describe(c.object->GetRect()), Describe(c.rect)) << c.name;
    }
    editor->ShowModal(nullptr);
}

TEST_F(BackPageFrameTest, TheStoreDialogsFieldsSitInsideIt)
{
    // The dialog is opened as its button would do it, by a value-changed message with the store
    // command handed to the editor.
    CCMsg store(kMsgValueChanged, kCmdStore, 1, 1.0f, nullptr);
    editor->HandleManagerMessage(&store);
    CCModalPanel* dialog = editor->m_modalPanel;
    ASSERT_NE(dialog, nullptr);
    const CCSize size = Frame(kStoreDialog);
    const CCRect rect = At((640 - size.width) / 2, (650 - size.height) / 2, size);
    EXPECT_EQ(Describe(dialog->GetRect()), Describe(rect));
    EXPECT_EQ(dialog->m_modalKind, 1);
    // Takes positions measured from the dialog's top left corner and turns them into page
    // coordinates.
    const auto inside = [&](std::int32_t x, std::int32_t y, CCSize s) { return At(rect.left + x, rect.top + y, s); };
    struct Case {
        std::int32_t id;
        CCRect rect;
        CCRect hit;  // empty: none of its own
    };
    // The two buttons take clicks in an area 16 px taller than their image, starting at the same
    // corner. The three fields have no such area, so their hit rectangle is left empty and is not
    // compared.
    const Case cases[] = {
        {3, inside(185, 45, {220, 16}), {}},
        {4, inside(185, 77, {50, 16}), {}},
        {5, inside(185, 109, {200, 16}), {}},
        {kCmdStoreOk, inside(183, 142, Frame(kStoreButton)),
         inside(183, 142, {Frame(kStoreButton).width, Frame(kStoreButton).height + 16})},
        {kCmdStoreCancel, inside(303, 142, Frame(kDiscardButton)),
         inside(303, 142, {Frame(kDiscardButton).width, Frame(kDiscardButton).height + 16})},
    };
    for (const Case& c : cases) {
        CCPageObject* field = dialog->FindById(c.id, true);
        ASSERT_NE(field, nullptr) << c.id;
        EXPECT_EQ(Describe(field->GetRect()), Describe(c.rect)) << c.id;
        if (!c.hit.IsEmpty()) {
            EXPECT_EQ(Describe(field->m_hitRect), Describe(c.hit)) << c.id;
        }
        // Every field lies wholly inside the dialog, where its box can open the editor.
        EXPECT_EQ(Describe(field->GetRect().Intersection(rect)), Describe(field->GetRect())) << c.id;
    }
}

// The overlay is painted above the main panel, so an object below it that repaints alone must not
// leave its own pixels there. The test takes a full redraw as the reference and then invalidates
// the objects under the overlay one by one.
TEST_F(BackPageFrameTest, NothingRepaintsItselfOverTheLockOverlay)
{
    CBackPage& page = Page();
    const CCRect overlay = page.m_lockOverlay->GetRect();
    editor->m_windowLive = 1;
    page.SetLocked(1);
    const CCBitmap* pixels = editor->m_offscreenContext->GetOffscreenBitmap();
    ASSERT_NE(pixels, nullptr);
    // Copies just the overlay's area, at 4 bytes a pixel. Rows are stepped by RowBytes, which need
    // not equal the width times 4.
    const auto snapshot = [&] {
        std::vector<std::uint8_t> bytes;
        for (std::int32_t y = overlay.top; y < overlay.bottom; ++y) {
            const std::uint8_t* row = pixels->Pixels() + static_cast<std::size_t>(y) * pixels->RowBytes();
            bytes.insert(bytes.end(), row + overlay.left * 4, row + overlay.right * 4);
        }
        return bytes;
    };
    // Each tab fills the area under the overlay in its own way; the setlist tab with a setlist
    // active, so that its slot rows show.
    auto* activeSetlist = dynamic_cast<CControl*>(Find(111));
    ASSERT_NE(activeSetlist, nullptr);
    activeSetlist->SetValue(2, false, true, false);
    for (std::int32_t tab = 0; tab < 4; ++tab) {
        SCOPED_TRACE(testing::Message() << "tab " << tab);
        dynamic_cast<CControl*>(Find(kCmdSelectTab))->SetValue(tab, false, true, false);
        struct Under {
            CCRect overlay;
            std::vector<CCPageObject*> objects;
        } under{overlay, {}};
        page.m_mainPanel->ForEachDescendant(
            [](void* data, CCPageObject* o) {
                auto* u = static_cast<Under*>(data);
                // This looks only at the object's own visibility; a hidden ancestor is found later
                // by the walk up the parents. The list is made anew for each tab, since each shows
                // other objects.
                if (o->GetRect().Intersects(u->overlay) && o->IsVisibleAndShown()) {
                    u->objects.push_back(o);
                }
                return false;
            },
            &under);
        // Redraws the editor as a whole, overlay included, to give the picture that the later
        // repaints must not change.
        editor->Invalidate(false);
        const std::vector<std::uint8_t> locked = snapshot();
        int repainted = 0;
        for (CCPageObject* o : under.objects) {
            bool drawn = true;
            // An object is on screen only if it and all its ancestors are visible, so the walk
            // starts at the object itself and goes up to the root.
            for (const CCPageObject* a = o; a != nullptr; a = a->GetParent()) {
                drawn = drawn && a->IsVisibleAndShown();
            }
            if (!drawn) {
                continue;
            }
            o->Invalidate(true);
            ++repainted;
            // Compared after each single repaint, so a failure names the object that caused it.
            // ASSERT_TRUE on the comparison keeps the message free of the raw bytes.
            ASSERT_TRUE(snapshot() == locked) << "object " << o->GetId() << " at " << Describe(o->GetRect())
                                              << " painted over the overlay";
        }
        // Without this a tab with nothing drawn under the overlay would pass without testing
        // anything.
        EXPECT_GT(repainted, 0);
    }
    page.SetLocked(0);
}

}  // namespace

namespace {

// Clicks of the user on the frame, through the window's input.
class FrameClickTest : public BackPageFrameTest {
protected:
    // The pedal has to be on the bus before the editor opens. Without one the main panel is
    // disabled.
    void BeforeOpen() override { bus->AddPedal("A"); }
    // The press and the release may lie at different points, and the pressed hook runs between
    // them, so a test can look at the state while the button is still held.
    void Click(std::int32_t x, std::int32_t y, std::int32_t releaseX, std::int32_t releaseY)
    {
        platform::WindowEvent down = UserPointer(platform::WindowEventKind::kMouseDown, x, y);
        platform::WindowEvent up = UserPointer(platform::WindowEventKind::kMouseUp, releaseX, releaseY);
        editor->OnWindowEvent(down);
        pressed();
        editor->OnWindowEvent(up);
    }
    void Click(std::int32_t x, std::int32_t y) { Click(x, y, x, y); }

    // The default does nothing but must be there: calling an empty std::function throws.
    std::function<void()> pressed = [] {};
    platform::FakeUrlOpener browser;
};

TEST_F(FrameClickTest, TheFramesButtonsActOnTheUsersClicks)
{
    CBackPage& page = Page();
    // The web link opens on the release, also when that lands off the button.
    std::size_t openedWhilePressed = 0;
    pressed = [&] { openedWhilePressed = browser.Calls().size(); };
    // The press falls inside the web link, whose corner is at 514,600, and the release far away
    // from it.
    Click(520, 610, 300, 300);
    // The hook is put back so that the later clicks no longer write to openedWhilePressed.
    pressed = [] {};
    EXPECT_EQ(openedWhilePressed, 0u);
    ASSERT_EQ(browser.Calls().size(), 1u);
    EXPECT_EQ(browser.Calls()[0].url, settings::kWebAddress);

    // Each tab selects itself and sets the export label.
    const char* const labels[] = {"Export Preset", "Save All", "Save All", "Save All"};
    // No tab is clicked twice in a row, and ending on tab 0 shows the label going back from "Save
    // All" to "Export Preset".
    for (std::int32_t k : {3, 1, 2, 0}) {
        // This is the middle of a tab: for k = 3 it is x = 21 + 450 + 75 = 546, with y halfway
        // between 25 and 49.
        Click(21 + 150 * k + 75, 37);
        EXPECT_EQ(page.m_tab, k);
        EXPECT_EQ(page.m_exportLabel->Text(), labels[k]) << k;
    }

    Click(566, 14);
    EXPECT_EQ(mainWindow.collapses, 1);
    // Emptied so that the list afterwards holds only what the next click adds, which must be a
    // single true.
    mainWindow.floating.clear();
    Click(590, 14);
    EXPECT_EQ(mainWindow.floating, std::vector<bool>{true});
    // The stored text includes its terminating zero. It is appended as a character because a
    // literal "1\0" would lose it when made into a std::string.
    EXPECT_EQ(StoredText("Topmost"), std::string("1") + '\0');
    Click(614, 14);
    // Closing is posted to the main window as a message, and the size is asserted before the first
    // entry is read.
    ASSERT_EQ(mainWindow.posted.size(), 1u);
    EXPECT_EQ(mainWindow.posted[0].m_id, kCmdClose);
}

}  // namespace
