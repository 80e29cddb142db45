/*
 * Checks the link between an audio effect and its editor: who deletes the editor, and which window
 * it reports between open and close.
 */
#include <gtest/gtest.h>

#include "platform/AEffEditor.h"
#include "platform/AudioEffectX.h"
#include "platform/fake/FakeEventLoop.h"
#include "platform/fake/FakeWindowHost.h"

namespace {

// Registers itself with the effect when given one, and counts its own destruction through a
// reference, so the counter must outlive it.
struct TestEditor : platform::AEffEditor {
    TestEditor(platform::AudioEffect* effect, int& deletions) : AEffEditor(effect), deletions(deletions)
    {
        if (effect != nullptr) {
            effect->SetEditor(this);
        }
    }
    ~TestEditor() override { ++deletions; }
    int& deletions;
};

struct Effect : platform::AudioEffectX {
    // The AudioEffectX base is complete before made is initialised, so the editor can call
    // SetEditor from its constructor.
    explicit Effect(int& deletions) : AudioEffectX(nullptr, 0, 0), made(new TestEditor(this, deletions)) {}
    TestEditor* made;
};

TEST(AudioEffectTest, EffectOwnsAndDeletesItsEditorOnce)
{
    int deletions = 0;
    auto* effect = new Effect(deletions);
    EXPECT_EQ(effect->Editor(), effect->made);
    EXPECT_TRUE(effect->HasEditor());
    EXPECT_EQ(effect->made->Effect(), effect);
    EXPECT_EQ(effect->ProgramCount(), 0);
    EXPECT_EQ(effect->ParameterCount(), 0);
    EXPECT_EQ(effect->Host(), nullptr);
    // The test never deletes the editor itself; the count of 1 comes from the effect's
    // destruction.
    delete effect;
    EXPECT_EQ(deletions, 1);
}

TEST(AudioEffectTest, EffectWithoutEditorHasNone)
{
    platform::AudioEffectX effect(nullptr, 0, 0);
    EXPECT_EQ(effect.Editor(), nullptr);
    EXPECT_FALSE(effect.HasEditor());
    // The channel pointers are null, so with zero frames the call must not touch a sample.
    float* channels[2] = {};
    effect.processReplacing(channels, channels, 0);
}

TEST(AudioEffectTest, EditorHoldsItsWindowWhileOpen)
{
    int deletions = 0;
    platform::FakeEventLoop loop;
    platform::FakeWindowHost window(loop);
    // This editor lives on the stack, so it gets no effect, which would delete it.
    TestEditor editor(nullptr, deletions);
    EXPECT_EQ(editor.Effect(), nullptr);
    EXPECT_EQ(editor.SystemWindow(), nullptr);
    EXPECT_TRUE(editor.open(&window));
    EXPECT_EQ(editor.SystemWindow(), &window);
    editor.close();
    EXPECT_EQ(editor.SystemWindow(), nullptr);
}

}  // namespace
