/*
 * Drives an open editor with messages and checks where each one ends up: the pedal model, the
 * preference store, the main window's floating state, or the toolkit's base handler. A message
 * goes straight into the editor or climbs from the recorder through its ancestors, and the effects
 * are read from the fakes around the editor: the bus transcript, the store's write count, the
 * floating list and the recorder's messages. These fakes accumulate, so a check is meaningful only
 * after they are cleared or their counts noted. The last test runs the other way, from a knob on
 * the pedal into the model.
 */
#include <gtest/gtest.h>

#include "editor/CPrefs.h"
#include "pedal/KalmorProcess.h"
#include "tests/editor/EditorFixture.h"
#include "toolkit/ParameterTable.h"

namespace {

// With a pedal connected, so that what reaches the pedal model shows on the pedal.
class EditorRoutingTest : public EditorFixture {
protected:
    // The pedal joins the bus before the editor opens, so that the model has something to connect
    // to; the tests assert m_connected before relying on it. The pointer is borrowed from the bus.
    void BeforeOpen() override { pedal = &bus->AddPedal("A"); }
    sim::SimulatedPedal* pedal = nullptr;
};

// The one destination expected of a case. It selects which of the checks at the end of the loop
// apply, and the other destinations are then expected to stay untouched.
enum class Goes {
    kNowhere,        // swallowed: handled, nothing done
    kModel,          // stored in the parameter table and written to the pedal
    kTick,           // the pedal model's tick: a status poll
    kPreferences,    // stored under the key, with the integer value
    kCommand,        // the stay-on-top command
    kBaseHandler,    // the toolkit's own handling
};

// The return value is checked apart from the destination: the editor tick does run the model's
// tick, yet it reports false, just as the messages left to the toolkit do.
TEST_F(EditorRoutingTest, ChangesAndTimersGoWhereTheirIdsSay)
{
    struct Case {
        const char* name;
        std::int16_t type;
        std::int32_t id;
        std::int32_t intValue;
        float floatValue;
        bool handled;
        Goes goes;
        const char* key;  // the preference written
        const char* stored;
    };
    // The integer and float values differ where the choice matters. The two model rows carry
    // integer 0 beside floats 33 and 20, so a route that passed on the integer would fail.
    const Case cases[] = {
        {"a global parameter goes to the pedal with its float value", kMsgValueChanged, 92, 0, 33.0f, true,
         Goes::kModel, nullptr, nullptr},
        {"an effect parameter", kMsgValueChanged, 34, 0, 20.0f, true, Goes::kModel, nullptr, nullptr},
        {"the editor tick runs the pedal model's tick", kMsgTimer, kTimerEditorTick, 0, 0.0f, false, Goes::kTick,
         nullptr, nullptr},
        {"Pot Control is stored with its integer value, not its float", kMsgValueChanged, kPrefPotControl, 0, 0.75f,
         true, Goes::kPreferences, "Pot Control", "0"},
        {"Topmost is stored and floats the window", kMsgValueChanged, kPrefTopmost, 1, 0.0f, true, Goes::kPreferences,
         "Topmost", "1"},
        {"the stay-on-top command", kMsgValueChanged, kCmdStayOnTop, 1, 0.0f, true, Goes::kCommand, nullptr, nullptr},
        {"0, the first pedal tag, reaches the model, which keeps no parameter there", kMsgValueChanged, 0, 1, 1.0f,
         true, Goes::kNowhere, nullptr, nullptr},
        {"282, the last pedal tag, likewise", kMsgValueChanged, 282, 1, 1.0f, true, Goes::kNowhere, nullptr, nullptr},
        {"318 reaches the commands and does nothing there", kMsgValueChanged, 318, 1, 1.0f, true, Goes::kNowhere,
         nullptr, nullptr},
        {"283 is no pedal tag", kMsgValueChanged, 283, 1, 1.0f, true, Goes::kNowhere, nullptr, nullptr},
        {"284", kMsgValueChanged, 284, 1, 1.0f, true, Goes::kNowhere, nullptr, nullptr},
        {"display-only objects", kMsgValueChanged, kTagDisplay, 1, 1.0f, true, Goes::kNowhere, nullptr, nullptr},
        {"286", kMsgValueChanged, 286, 1, 1.0f, true, Goes::kNowhere, nullptr, nullptr},
        {"289", kMsgValueChanged, 289, 1, 1.0f, true, Goes::kNowhere, nullptr, nullptr},
        {"290", kMsgValueChanged, 290, 1, 1.0f, true, Goes::kNowhere, nullptr, nullptr},
        {"an object id", kMsgValueChanged, kIdNone, 1, 1.0f, true, Goes::kNowhere, nullptr, nullptr},
        {"a negative id is no pedal tag", kMsgValueChanged, -5, 1, 1.0f, true, Goes::kNowhere, nullptr, nullptr},
        {"the hover timer goes to the toolkit only", kMsgTimer, kTimerHover, 0, 0.0f, false, Goes::kBaseHandler,
         nullptr, nullptr},
        {"any other message goes to the toolkit and counts as unhandled", kMsgInvalidate, 0, 0, 0.0f, false,
         Goes::kBaseHandler, nullptr, nullptr},
    };
    ASSERT_TRUE(editor->m_process->m_connected);
    // The pedal's addresses for parameters 92 and 34, the two ids in the model rows.
    const sim::ParameterSlot brightness{7, 7, 0, 0};
    const sim::ParameterSlot gateStrength{6, 0, 0, 0};
    for (const Case& c : cases) {
        // Each case starts from emptied records. Work still posted on the content is run before
        // the redraws are counted, otherwise a redraw left by the previous case could pass for
        // this one's.
        bus->ClearTranscript();
        const std::size_t writesBefore = Store().Writes();
        mainWindow.floating.clear();
        recorder->messages.clear();
        window.Content()->RunPosted();
        const std::size_t redrawsBefore = window.Content()->Redrawn().size();
        editor->m_windowLive = 1;

        CCMsg msg(c.type, c.id, c.intValue, c.floatValue, nullptr);
        if (c.type == kMsgInvalidate) {
            msg.m_sender = recorder;
        }
        EXPECT_EQ(editor->HandleManagerMessage(&msg), c.handled) << c.name;

        // The store's count keeps growing over the cases, so only the difference says whether this
        // message wrote: exactly one write for a preference, none for the rest.
        EXPECT_EQ(Store().Writes() - writesBefore, c.goes == Goes::kPreferences ? 1u : 0u) << c.name;
        if (c.key != nullptr) {
            // Stored text includes its terminating NUL, which the expected string must therefore
            // carry too.
            EXPECT_EQ(StoredText(c.key), std::string(c.stored) + '\0') << c.name;
        }
        // Two ids float the window: the command, which stores nothing, and the Topmost preference,
        // which is stored as well. Both rows send 1, hence the single true.
        const bool floats = (c.goes == Goes::kCommand) || (c.key != nullptr && std::string(c.key) == "Topmost");
        EXPECT_EQ(mainWindow.floating, floats ? std::vector<bool>{true} : std::vector<bool>{}) << c.name;
        if (c.goes == Goes::kModel) {
            EXPECT_EQ(editor->m_process->GetParameterTable()->GetValue(c.id), c.floatValue) << c.name;
            // Any id other than 92 is looked up in the gate slot, so a further model row needs its
            // own slot here.
            const sim::ParameterSlot slot = c.id == 92 ? brightness : gateStrength;
            // The table keeps the float while the pedal holds a 16-bit integer: 33.0 arrives as
            // 33.
            EXPECT_EQ(pedal->Parameter(slot).value, static_cast<std::int16_t>(c.floatValue)) << c.name;
        } else if (c.goes == Goes::kTick) {
            EXPECT_FALSE(bus->Transcript().empty()) << c.name << ": no status poll";
        } else {
            EXPECT_TRUE(bus->Transcript().empty()) << c.name << ": the pedal heard of it";
        }
        if (c.goes == Goes::kBaseHandler) {
            const bool hover = c.type == kMsgTimer;
            EXPECT_EQ(recorder->Of(kMsgHoverSettled).size(), hover ? 1u : 0u) << c.name;
            if (!hover) {
                EXPECT_GT(window.Content()->Redrawn().size(), redrawsBefore) << c.name << ": nothing was flushed";
            }
        }
    }
}

TEST_F(EditorRoutingTest, ANullMessageIsNotHandled)
{
    EXPECT_FALSE(editor->HandleManagerMessage(nullptr));
}

TEST_F(EditorRoutingTest, OnlyAStayOnTopValueOfOneFloatsTheWindow)
{
    const struct {
        std::int32_t value;
        bool floats;
    } cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    // The float stays at 1.0 throughout, so the integer alone decides. Values other than 1 still
    // reach the window, as an explicit false: 2 gives one entry, {false}, not an empty list.
    for (const auto& c : cases) {
        mainWindow.floating.clear();
        CCMsg msg(kMsgValueChanged, kCmdStayOnTop, c.value, 1.0f, nullptr);
        EXPECT_TRUE(editor->OnCommand(&msg));
        EXPECT_EQ(mainWindow.floating, std::vector<bool>{c.floats}) << c.value;
    }
}

TEST_F(EditorRoutingTest, AChangePassingUpFromThePageIsRouted)
{
    mainWindow.floating.clear();
    // A control's change travels up its ancestors: the page lets it pass and the manager routes it.
    CCMsg change(kMsgValueChanged, kPrefTopmost, 1, 1.0f, recorder);
    EXPECT_TRUE(recorder->SendToAncestors(&change));
    EXPECT_EQ(StoredText("Topmost"), std::string("1") + '\0');
    EXPECT_EQ(mainWindow.floating, std::vector<bool>{true});
}

}  // namespace

namespace {

TEST_F(EditorRoutingTest, AKnobTurnedOnThePedalReachesTheModelInTheNextTick)
{
    ASSERT_TRUE(editor->m_process->m_connected);
    // The slot is that of parameter 92. One tick interval is enough for the poll to fetch the new
    // value and for the model to put 12.0 in its table.
    pedal->TurnKnob({7, 7, 0, 0}, 12);
    timers.RunFor(kEditorTickMs);
    EXPECT_EQ(editor->m_process->GetParameterTable()->GetValue(92), 12.0f);
}

}  // namespace
