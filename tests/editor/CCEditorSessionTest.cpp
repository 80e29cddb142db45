/*
 * Follows an editor through its life: what opening creates with and without a window, when drawing
 * starts, how the offscreen page reaches the window, and what is left after closing or
 * destruction. Opening on a window links the editor, the pedal model, the page and the preferences
 * by plain pointers, and the later tests check that these links are cut in time. The last test
 * builds the owning effect by itself, without the fixture.
 */
#include <gtest/gtest.h>

#include "editor/CAudioEffect.h"
#include "editor/CPrefs.h"
#include "pedal/KalmorProcess.h"
#include "tests/editor/EditorFixture.h"
#include "toolkit/CCDrawContext.h"
#include "toolkit/CCTimerSet.h"

namespace {

using EditorSessionTest = EditorFixture;

TEST_F(EditorSessionTest, OpeningMakesTheModelThePageThePreferencesAndTheTick)
{
    ASSERT_NE(editor->m_process, nullptr);
    // The qualified name reads the page manager's own pointer, which has to name the same model as
    // the editor's.
    EXPECT_EQ(editor->CCPageManager::m_process, editor->m_process);
    EXPECT_EQ(editor->m_process->m_pageManager, editor.get());
    EXPECT_NE(editor->m_process->GetParameterTable(), nullptr);
    EXPECT_EQ(editor->m_process->m_prefs, editor->m_prefs);
    EXPECT_EQ(editor->GetFirstChild(), editor->m_page);
    EXPECT_EQ(editor->m_page->m_listener, editor.get());
    EXPECT_EQ(editor->m_page->GetRect(), (CCRect{0, 0, 640, 650}));
    EXPECT_EQ(editor->m_page->m_imageId, 200);
    EXPECT_EQ(editor->m_offscreen, editor->m_offscreenContext);

    // The tick fires every 40 ms and passes through the page tree as well.
    recorder->messages.clear();
    // One millisecond short of the interval must give nothing. The next one completes 40 ms and
    // fires the first tick, and another 40 ms fires the second.
    timers.RunFor(39);
    EXPECT_TRUE(recorder->Of(kMsgTimer).empty());
    timers.RunFor(1);
    timers.RunFor(40);
    const std::vector<SeenMessage> ticks = recorder->Of(kMsgTimer);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].id, kTimerEditorTick);
}

TEST_F(EditorSessionTest, DrawingStaysOffUntilTheWindowTurnsItOn)
{
    // A second editor gets its own loop and window. They are declared before it, so they are
    // destroyed after it.
    platform::FakeEventLoop otherLoop;
    platform::FakeWindowHost otherWindow(otherLoop);
    ASSERT_TRUE(otherWindow.Create("other", 640, 650));
    CCEditor other(nullptr);
    EXPECT_TRUE(other.open(&otherWindow));
    EXPECT_EQ(other.m_drawingEnabled, 0);
    other.RedrawRect(other.m_editorRect, nullptr);
    EXPECT_TRUE(otherWindow.Content()->Redrawn().empty());
}

TEST_F(EditorSessionTest, WithoutAWindowOnlyTheOffscreenPageIsMade)
{
    CCEditor lone(nullptr);
    EXPECT_TRUE(lone.open(nullptr));
    EXPECT_NE(lone.m_offscreenContext, nullptr);
    EXPECT_EQ(lone.m_windowContext, nullptr);
    EXPECT_EQ(lone.m_process, nullptr);
    EXPECT_EQ(lone.m_page, nullptr);
    EXPECT_EQ(lone.m_prefs, nullptr);
    lone.FlushRect(lone.m_editorRect);  // needs both contexts: does nothing
}

TEST_F(EditorSessionTest, FlushingCopiesTheOffscreenPageIntoTheWindow)
{
    ColourHolder red{{255, 0, 0, 255}, {0, 0, 0, 255}};
    editor->m_offscreenContext->BeginDraw(editor->m_editorRect);
    editor->m_offscreenContext->FillRect(red, CCRect{10, 20, 30, 40});
    editor->m_offscreenContext->EndDraw();
    // The flushed area reaches one pixel further right and down than the fill, and the window must
    // report exactly this rectangle as redrawn.
    editor->FlushRect(CCRect{10, 20, 31, 41});
    const std::array<std::uint8_t, 4> inside = window.Content()->PixelAt(15, 25);  // B, G, R, X
    EXPECT_EQ(inside[0], 0);
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(inside[2], 255);
    // The blue byte is enough to tell the colours apart: white has 255 there, the red fill 0.
    EXPECT_EQ(window.Content()->PixelAt(9, 25)[0], 255);  // left of the fill: still white
    const std::vector<platform::PixelRect> redrawn = window.Content()->Redrawn();
    ASSERT_FALSE(redrawn.empty());
    EXPECT_EQ(redrawn.back(), (platform::PixelRect{10, 20, 31, 41}));
}

TEST_F(EditorSessionTest, AfterClosingNothingIsDrawnAndInputReachesNobody)
{
    editor->close();
    EXPECT_EQ(editor->m_offscreen, nullptr);
    EXPECT_EQ(editor->m_offscreenContext, nullptr);
    EXPECT_EQ(editor->m_windowContext, nullptr);
    // Counted after closing, so that a redraw caused by close() itself does not matter.
    const std::size_t redraws = window.Content()->Redrawn().size();
    editor->RedrawRect(editor->m_editorRect, nullptr);
    editor->Invalidate(false);
    EXPECT_EQ(window.Content()->Redrawn().size(), redraws);

    recorder->messages.clear();
    platform::WindowEvent key;
    key.kind = platform::WindowEventKind::kKeyDown;
    key.character = 'a';
    EXPECT_FALSE(window.Deliver(key));
    EXPECT_TRUE(recorder->messages.empty());
}

TEST_F(EditorSessionTest, TheModelOutlivesItsEditorWithoutReachingBackIntoIt)
{
    // Taken before the reset because the model is still used afterwards; destroying the editor
    // does not destroy it.
    KalmorProcess* model = editor->m_process;
    editor.reset();
    // The preferences and the page manager are gone; the model no longer points at them.
    EXPECT_EQ(model->m_prefs, nullptr);
    EXPECT_EQ(model->m_pageManager, nullptr);
    EXPECT_NE(model->GetParameterTable(), nullptr);
    // Nothing is asserted on these calls: the point is that they run with both pointers null,
    // first with whatever is pending and then with a full refresh queued.
    model->DispatchChanges();
    model->QueueChange(kIdRefreshAll);
    model->DispatchChanges();
}

TEST(AudioEffectTest, TheEffectOwnsItsEditorAndDeletesIt)
{
    ToolkitInit();
    {
        // The inner block makes the effect, and with it the editor, go before the timers, the
        // clock and finally ToolkitShutdown.
        platform::ScopedFakeClock clock;
        platform::FakeEventLoopTimers timers(*clock);
        CAudioEffect effect(nullptr, 0, 0);
        ASSERT_NE(effect.m_editor, nullptr);
        EXPECT_EQ(effect.Editor(), effect.m_editor);
        EXPECT_TRUE(effect.HasEditor());
        EXPECT_EQ(effect.m_editor->Effect(), &effect);
        EXPECT_EQ(effect.ProgramCount(), 0);
        EXPECT_EQ(effect.ParameterCount(), 0);
        EXPECT_EQ(effect.Host(), nullptr);
    }
    ToolkitShutdown();
}

}  // namespace
