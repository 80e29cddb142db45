/*
 * Runs the model's preset and reset operations against a simulated pedal, with a page of controls,
 * scripted alert answers and a fake clock. A test brings the pedal and the model into a known
 * state, drops the traffic that took, calls one operation and then compares the writes, the
 * alerts, the pedal's state and what the page shows. The order of the commands matters as much as
 * their content: a discard goes before a select, and the pedal's name goes back before the full
 * read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "pedal/PedalStatus.h"
#include "tests/pedal/AlertTexts.h"
#include "tests/pedal/ModelPageFixture.h"

namespace {

using alert_texts::kDiscardToSelectQuestion;

// Alerts are compared as title, colon and message in one string, so this has to match the model's
// wording to the letter.
const char* const kResetQuestion =
    "Question?: Are you sure? This will reset all settings on the Kalmor. It will not delete your user presets.";

// The guard code as four decimal arguments, lowest byte first: a code of 0x04030201 would give
// "1,2,3,4". Both the reset and the name write carry it.
std::string GuardArgs()
{
    const std::uint32_t code = settings::kResetGuardCode;
    return std::to_string(code & 0xFF) + "," + std::to_string((code >> 8) & 0xFF) + "," +
           std::to_string((code >> 16) & 0xFF) + "," + std::to_string(code >> 24);
}

template <std::size_t N>
std::array<char, N> Text(const char* text, const char* trailing = nullptr)
{
    // The text, then (after its NUL) whatever bytes an earlier, longer text left behind.
    std::array<char, N> buffer{};
    // At most N - 1 characters are copied into the zeroed buffer, so its last byte stays NUL.
    // Text<4>("A", "xy") has length 1, puts the leftovers at index 2 and has room for one byte,
    // which leaves A, NUL, x, NUL.
    const std::size_t length = std::min(std::strlen(text), N - 1);
    std::memcpy(buffer.data(), text, length);
    if (trailing != nullptr) {
        const std::size_t at = length + 1;
        std::memcpy(buffer.data() + at, trailing, std::min(std::strlen(trailing), N - 1 - at));
    }
    return buffer;
}

class KalmorProcessPresetsTest : public ModelPageFixture {
public:
    void SetUp() override
    {
        ModelPageFixture::SetUp();
        ConnectQuietly();
    }

    // Leaves the model knowing of an unsaved edit. Turning the knob changes only the pedal; the
    // model learns of it through the status poll, whose traffic is then dropped so that a test
    // sees its own commands alone. A failed ASSERT here ends this helper but not the test that
    // called it.
    void EditOnPedal()
    {
        pedal->TurnKnob({6, 1, 0, 0}, -33);
        model.PollStatus();
        ASSERT_TRUE(model.m_edited);
        Forget();
    }
};

// The name has 20 characters, the most Text<21> can hold, so it needs both parts: 13 characters
// fit behind the three tag bytes of the first 16-byte payload and 7 are left for the second. The
// first two arguments of each command are the part and the slot.
TEST_F(KalmorProcessPresetsTest, StoreSendsTagAndNameInTwoParts)
{
    EXPECT_TRUE(model.StorePreset(5, Text<4>("ABC"), Text<21>("Clean Lead Rhythm 12")));
    // The first write: the tag and name characters 0-12; the second: characters 13-19, then the
    // first payload's bytes 7-15.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 5/10 0,5,0,0 =414243436c65616e204c656164205268",
                                                  "W 5/10 1,5,0,0 =7974686d2031326e204c656164205268"}));
    EXPECT_TRUE(pedal->UserPreset(5).inUse);
    EXPECT_EQ(std::string(pedal->UserPreset(5).name.begin(), pedal->UserPreset(5).name.end()),
              "Clean Lead Rhythm 12");
    // Storing also makes the slot current: 0x80 for a user preset plus slot 5.
    EXPECT_EQ(pedal->CurrentPresetByte(), 0x85);
}

// The leftovers behind each NUL must not reach the pedal: the x after the tag "A" would show as 78
// in the third byte, where 00 is expected. The recorded text leaves out a payload's trailing
// zeros, so an empty second part reads =00.
TEST_F(KalmorProcessPresetsTest, StoreSendsZerosPastTheTexts)
{
    EXPECT_TRUE(model.StorePreset(6, Text<4>("A", "xy"), Text<21>("Lead", "leftover bytes")));
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 5/10 0,6,0,0 =4100004c656164", "W 5/10 1,6,0,0 =00"}));
    const auto& stored = pedal->UserPreset(6);
    EXPECT_TRUE(std::all_of(stored.name.begin() + 4, stored.name.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(KalmorProcessPresetsTest, StoreIsRefusedBeyondTheSlotsWithoutAPedalAndAfterAFailedFirstPart)
{
    // The slots run from 0 to 99, so 100 is the first one refused, and refused before anything is
    // sent.
    EXPECT_FALSE(model.StorePreset(100, Text<4>("ABC"), Text<21>("Lead")));
    EXPECT_FALSE(model.StorePreset(255, Text<4>("ABC"), Text<21>("Lead")));
    EXPECT_TRUE(Commands().empty());

    model.m_connected = false;
    EXPECT_FALSE(model.StorePreset(1, Text<4>("ABC"), Text<21>("Lead")));
    EXPECT_TRUE(Commands().empty());
    model.m_connected = true;

    bus->FailReports({1, 2, 3});  // the three command reports of the first part
    EXPECT_FALSE(model.StorePreset(1, Text<4>("ABC"), Text<21>("Lead")));
    // The first part is tried three times and the second is not sent at all, so the slot stays
    // unused instead of getting half a name.
    EXPECT_EQ(Commands(), (std::vector<std::string>(3, "W 5/10 0,1,0,0")));
    EXPECT_FALSE(pedal->UserPreset(1).inUse);
}

TEST_F(KalmorProcessPresetsTest, DeleteRemovesTheCurrentUserPresetWaitsThenReadsSetlistsAndMenus)
{
    // 0x87 is user slot 7, which the delete command names as 7 and the preset menu lists as 107.
    PedalOn(0x87);
    model.DeleteUserPreset();
    // The pedal takes 20 ms: the fourth status read after 5 ms steps reports it done.
    EXPECT_EQ(Summary(), (std::vector<std::string>{"W 5/11 7,0,0,0 =00", "R 4/4 0,0,0,0", "R 4/4 0,0,0,0",
                                                   "R 4/4 0,0,0,0", "R 4/4 0,0,0,0", "setlists x110",
                                                   "preset texts x223"}));
    EXPECT_FALSE(pedal->UserPreset(7).inUse);
    EXPECT_EQ(page->Menu(8)->FindText(107, false), nullptr);  // the menus no longer list it
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KalmorProcessPresetsTest, DeleteOfAFactoryPresetDoesNothing)
{
    // A byte below 0x80 is a factory preset, which has no user slot to delete.
    PedalOn(3);
    model.DeleteUserPreset();
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KalmorProcessPresetsTest, DiscardClearsTheEditedFlagWhenThePedalTakesIt)
{
    EditOnPedal();
    model.DiscardChanges();
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 5/9 0,0,0,0 =00"}));
    EXPECT_FALSE(model.m_edited);
    EXPECT_FALSE(pedal->IsEdited());

    // Second round with a dead bus: the pedal still holds the edit, so the model must go on
    // calling the preset edited.
    EditOnPedal();
    bus->FailAllReports(true);
    model.DiscardChanges();
    bus->FailAllReports(false);
    EXPECT_TRUE(model.m_edited);
}

// Selecting moves the preset menu as well, and that change must not send a second select. The
// number 107 goes out as 0x87.
TEST_F(KalmorProcessPresetsTest, SelectShowsThePresetThenSelectsItOnce)
{
    model.SelectPreset(107);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 5/2 0,0,0,0 =87"}));
    EXPECT_EQ(page->Control(8)->GetValue(), 107);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(pedal->CurrentPresetByte(), 0x87);
}

TEST_F(KalmorProcessPresetsTest, SelectOfAnEditedPresetAsksFirst)
{
    EditOnPedal();
    // The alternate answer keeps the edit: nothing is written and the menu stays on preset 0.
    alerts.Answer(platform::AlertAnswer::Alternate);
    model.SelectPreset(4);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(page->Control(8)->GetValue(), 0);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{kDiscardToSelectQuestion}));

    alerts.Answer(platform::AlertAnswer::Default);
    model.SelectPreset(4);
    // The discard has to come first, so that the edit is gone before the pedal changes preset.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 5/9 0,0,0,0 =00", "W 5/2 0,0,0,0 =04"}));
    EXPECT_EQ(Alerts().size(), 2u);  // asked once for this selection, not again by the menu
    EXPECT_EQ(pedal->CurrentPresetByte(), 4);
}

// The last user slot is number 199, so 230 must move neither the pedal nor the menu.
TEST_F(KalmorProcessPresetsTest, SelectOfANumberBeyondTheUserSlotsDoesNothing)
{
    model.SelectPreset(230);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(page->Control(8)->GetValue(), 0);
}

TEST_F(KalmorProcessPresetsTest, StepMovesBetweenFactoryAndUserPresets)
{
    struct Case {
        std::uint8_t factory;
        std::uint32_t from;
        bool up;
        bool locked;
        std::int32_t activeSetlist;
        std::vector<std::string> writes;
    };
    // Numbers from the factory count up to 99 name no preset, so a step jumps over them: with 40
    // factory presets, 39 goes up to 100 (0x80) and 100 goes down to 39 (0x27). With 100 there is
    // no gap. Stepping past 199 or below the lowest preset sends nothing.
    const Case cases[] = {
        {40, 5, true, false, 0, {"W 5/2 0,0,0,0 =06"}},
        {40, 39, true, false, 0, {"W 5/2 0,0,0,0 =80"}},  // past the last factory preset: user slot 0
        {40, 100, false, false, 0, {"W 5/2 0,0,0,0 =27"}},
        {40, 150, false, false, 0, {"W 5/2 0,0,0,0 =b1"}},
        {40, 198, true, false, 0, {"W 5/2 0,0,0,0 =e3"}},
        {40, 199, true, false, 0, {}},
        {40, 0, false, false, 0, {}},
        {40, 5, true, true, 2, {}},                        // locked in a setlist
        {40, 5, true, true, 0, {"W 5/2 0,0,0,0 =06"}},     // locked, no setlist
        {40, 5, true, false, 2, {"W 5/2 0,0,0,0 =06"}},    // a setlist, not locked
        {100, 99, true, false, 0, {"W 5/2 0,0,0,0 =80"}},
        {0, 0, true, false, 0, {"W 5/2 0,0,0,0 =80"}},
        {0, 100, false, false, 0, {}},                     // no factory preset below the first user slot
        {0, 101, false, false, 0, {"W 5/2 0,0,0,0 =80"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "factory " << int(c.factory) << " from " << c.from << (c.up ? " up" : " down")
                                        << (c.locked ? " locked" : "") << " setlist " << c.activeSetlist);
        // The step works from the model's factory count and lock and from table entries 111 and 8,
        // so setting those is enough; the pedal itself may still be on the preset of an earlier
        // row.
        model.m_factoryPresetCount = c.factory;
        model.m_locked = c.locked;
        Table().SetValue(111, static_cast<float>(c.activeSetlist));
        Table().SetValue(8, static_cast<float>(c.from));
        Forget();
        model.StepPreset(c.up);
        EXPECT_EQ(Writes(), c.writes);
    }
}

TEST_F(KalmorProcessPresetsTest, ResetAsksThenResetsAndGivesThePedalItsNameBack)
{
    pedal->SetName("Stage Left");
    // Brings the name into the model, which has to hold it before the reset to be able to write it
    // back.
    model.ReadFromPedal(true);
    Forget();
    alerts.Answer(platform::AlertAnswer::Default);
    const std::uint32_t start = clock->NowMs();
    model.ResetAllSettings();

    EXPECT_EQ(Alerts(), (std::vector<std::string>{kResetQuestion}));
    const std::vector<std::string> commands = Commands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[0], "W 4/6 " + GuardArgs() + " =00");
    EXPECT_EQ(commands[1], "W 4/2 " + GuardArgs() + " =5374616765204c656674");
    EXPECT_EQ(commands[2], "R 5/2 0,0,0,0");  // the full read
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "W 4/5 0,0,0,0 =00"), 0);  // no commit
    // The clock is simulated, so the wait can be checked exactly: the last sleep belongs to 200 ms
    // after the start.
    EXPECT_EQ(clock->Sleeps().back(), start + 200);
    EXPECT_EQ(pedal->Resets(), 1);
    EXPECT_EQ(pedal->Name(), "Stage Left");
    EXPECT_STREQ(Table().GetData(9), "Stage Left");
    // Only the reset and the name: showing the values read back must not write them to the pedal
    // again.
    EXPECT_EQ(Writes().size(), 2u);
}

// The question comes before the check for a pedal, so the disconnected call asks too, although a
// yes then sends nothing.
TEST_F(KalmorProcessPresetsTest, ResetAnsweredNoOrWithoutAPedalSendsNothing)
{
    alerts.Answer(platform::AlertAnswer::Alternate);
    model.ResetAllSettings();
    model.m_connected = false;
    alerts.Answer(platform::AlertAnswer::Default);
    model.ResetAllSettings();
    EXPECT_EQ(Alerts(), (std::vector<std::string>{kResetQuestion, kResetQuestion}));
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(pedal->Resets(), 0);
}

// The reset write gets three attempts, and its failure does not tell whether the pedal was reset.
// The model therefore writes the name and reads the pedal in every case and reports the error
// last.
TEST_F(KalmorProcessPresetsTest, FailedResetStillGivesTheNameBackReadsThePedalAndSaysSo)
{
    const sim::ParameterSlot inputLevel{7, 0, 0, 0};  // p85, a global setting the reset puts back
    struct Case {
        const char* name;
        std::function<void(sim::SimulatedPedalBus&)> fault;
        bool pedalReset;
        bool pedalAnswers;  // after the reset write
    };
    const Case cases[] = {
        // The three attempts never reach the pedal.
        {"not reset", [](sim::SimulatedPedalBus& b) { b.FailReports({1, 3, 5}); }, false, true},
        // The first attempt resets the pedal but its answer is lost; the other two do not get through.
        {"reset, answer lost",
         [](sim::SimulatedPedalBus& b) {
             // Reports 1 and 2 are the first attempt's command and payload. Losing only the answer
             // to the second lets the reset happen while the model counts a failure; reports 3 and
             // 4 are then the commands of the other two attempts.
             b.LoseAcknowledgement(2);
             b.FailReports({3, 4});
         },
         true, true},
        {"no answer at all", [](sim::SimulatedPedalBus& b) { b.FailAllReports(true); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pedal->SetName("Stage Left");
        // 55 marks the state before the reset. Finding it again afterwards means that the pedal
        // was not reset.
        pedal->SetParameter(inputLevel, {55, 0, 0, false});
        model.ReadFromPedal(true);
        ASSERT_EQ(page->Control(85)->GetValue(), 55);
        // The pedal, model and alerts are shared by all rows, so resets and alerts are counted
        // from here and not from zero.
        const int resets = pedal->Resets();
        Forget();
        const std::size_t before = Alerts().size();
        int shownUnderTheError = -1;
        alerts.WhileOpen([&](const platform::FakeAlertHost::Call& call) {
            // The reset question opens first and would record the old value, so only the error
            // alert counts. The -1 stays if that alert does not appear.
            if (call.title == "Error!") {
                shownUnderTheError = page->Control(85)->GetValue();
            }
        });
        alerts.Answer(platform::AlertAnswer::Default);
        // Set only now because reports are counted from this call; the reads that prepare the row
        // would otherwise use up the numbers.
        c.fault(*bus);
        model.ResetAllSettings();
        // Ends the dead bus of the last row; the other rows' faults are used up by then.
        bus->FailAllReports(false);

        const std::vector<std::string> shown = Alerts();
        EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()),
                  (std::vector<std::string>{kResetQuestion, "Error!: The settings of the Kalmor could not be reset."}));
        // The error comes once the page shows what the pedal holds.
        EXPECT_EQ(shownUnderTheError, page->Control(85)->GetValue());
        EXPECT_EQ(pedal->Resets(), resets + (c.pedalReset ? 1 : 0));
        // The name goes back whatever became of the reset, then the pedal is read.
        const std::vector<std::string> commands = Commands();
        const auto name = std::find(commands.begin(), commands.end(), "W 4/2 " + GuardArgs() + " =5374616765204c656674");
        // A command is recorded with its payload only if the payload went out, so with a dead bus
        // the full text of the name write is not found.
        EXPECT_EQ(name != commands.end(), c.pedalAnswers);
        EXPECT_GE(std::count(commands.begin(), commands.end(), "R 5/2 0,0,0,0"), 1);
        EXPECT_EQ(pedal->Name(), "Stage Left");
        if (c.pedalAnswers) {
            // The page shows what the pedal holds now.
            EXPECT_EQ(pedal->Parameter(inputLevel).value == 55, !c.pedalReset);
            EXPECT_EQ(page->Control(85)->GetValue(), pedal->Parameter(inputLevel).value);
            EXPECT_STREQ(Table().GetData(9), "Stage Left");
        }
    }
}

}  // namespace
