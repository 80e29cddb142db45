/*
 * Tests what the model does with a changed parameter: the value it stores, the commands that reach
 * a simulated pedal, and what the page and its alerts show afterwards. A change enters through a
 * page control that notifies the model, or through a direct call of ParameterChanged. The
 * simulated bus records the traffic, and the tests compare that record as text. Forget clears the
 * record, so it belongs after the preparation and before the action under test. The setlist
 * fixture adds known entries to a connected pedal, while the long-setlist fixture leaves
 * connecting to its test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "pedal/PedalStatus.h"
#include "tests/pedal/AlertTexts.h"
#include "tests/pedal/ModelPageFixture.h"

namespace {

using alert_texts::kDiscardToSelectQuestion;

// Tests start connected and with an empty record, so a test may compare commands right away
// without calling Forget first.
class KalmorProcessChangesTest : public ModelPageFixture {
public:
    void SetUp() override
    {
        ModelPageFixture::SetUp();
        ConnectQuietly();
    }

    // What the user does on the page: a control's value, notified.
    void UserSets(std::int32_t tag, std::int32_t value) { page->Control(tag)->SetValue(value, true, true, false); }

    // The pedal's preset edited, as the next status poll reports it.
    void EditOnPedal()
    {
        // The knob is turned on the simulator itself, so the model learns of the edit from the
        // poll alone. Forget then drops the poll's own traffic.
        pedal->TurnKnob({6, 1, 0, 0}, -33);
        model.PollStatus();
        ASSERT_TRUE(model.m_edited);
        Forget();
    }
};

TEST_F(KalmorProcessChangesTest, ChangesAreStoredAndSentAsTheirIndexWants)
{
    // A command reads as W or R, its two numbers, four arguments and, after the equals sign, the
    // payload in hex, low byte first and without trailing zero bytes. So -45, ffd3 in sixteen
    // bits, reads d3ff, and 5 reads 05.
    struct Case {
        std::int32_t index;
        float value;
        std::vector<std::string> commands;
    };
    // Menu values can be shifted on their way out: p73 and p113 are sent less 9, so 0 becomes -9
    // (f7ff) and 36 becomes 27 (1b). A switch value of 0.5 goes out as 1.
    const Case cases[] = {
        {6, 1.0f, {"W 5/0 0,0,0,0 =01"}},
        {6, 0.0f, {"W 5/0 0,0,0,0 =00"}},
        {6, 0.5f, {"W 5/0 0,0,0,0 =01"}},
        {34, -45.0f, {"W 5/6 0,0,0,0 =d3ff"}},
        {118, 5.0f, {"W 5/6 0,0,2,0 =05"}},   // layer 1 of p34
        {73, 0.0f, {"W 5/6 3,1,0,0 =f7ff"}},  // the first curve menu item is the pedal's -9
        {73, 9.0f, {"W 5/6 3,1,0,0 =00"}},
        {113, 36.0f, {"W 5/7 28,0,0,0 =1b"}},
        // The active setlist: the pedal's position in it is reset too.
        {111, 2.0f, {"W 5/7 23,0,0,0 =02", "W 7/5 0,0,0,0 =00"}},
        {2, 5.0f, {}},  // beyond the device list
        {2, 0.0f, {}},  // the pedal in use: no reconnection
        {7, 1.0f, {}},
        {282, 1.0f, {}},
    };
    // The cases share one model and run in order. p2 = 0 therefore follows the stored out-of-range
    // 5, and still opens nothing because the first pedal never stopped being the one in use.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p" << c.index << " = " << c.value);
        Forget();
        model.ParameterChanged(c.index, c.value);
        EXPECT_EQ(Commands(), c.commands);
        // An index without a table entry has no stored value to compare.
        if (Table().GetParameter(c.index) != nullptr) {
            EXPECT_FLOAT_EQ(Table().GetValue(c.index), c.value);
        }
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KalmorProcessChangesTest, NothingIsSentWithoutAPedalOrUnderTheEchoGuard)
{
    // Each pass leaves one reason for silence: first no connection with the guard off, then a
    // connection with the guard on.
    for (const bool connected : {false, true}) {
        model.m_connected = connected;
        model.m_echoGuard = connected;
        Forget();
        model.ParameterChanged(34, -20.0f);
        model.ParameterChanged(6, 1.0f);
        model.ParameterChanged(8, 5.0f);
        model.ParameterChanged(9, 0.0f);
        model.ParameterChanged(111, 1.0f);
        model.ParameterChanged(221, 3.0f);
        EXPECT_TRUE(Commands().empty()) << connected;
        EXPECT_FLOAT_EQ(Table().GetValue(34), -20.0f);
    }
    model.m_echoGuard = false;
}

TEST_F(KalmorProcessChangesTest, ChoosingAnotherPedalReconnectsToItAndTheSameOneDoesNot)
{
    sim::SimulatedPedal& second = bus->AddPedal("B");
    second.SetName("Pedal B");
    model.Tick();  // not a second yet: the list still holds A alone
    clock->Advance(1001);
    model.Tick();
    ASSERT_EQ(GetHidDeviceList().size(), 2u);
    Forget();
    // Cleared beforehand, so that finding it true below proves the reconnection set it.
    model.m_firmwareCheckDue = false;

    UserSets(2, 1);
    EXPECT_EQ(model.m_device.Serial(), "B");
    EXPECT_STREQ(Table().GetData(9), "Pedal B");
    EXPECT_EQ(page->m_calls.front(), "SetConnected(1)");
    EXPECT_TRUE(model.m_firmwareCheckDue);
    // The first pedal must not get a single command once the second is chosen.
    for (const auto& entry : bus->Transcript()) {
        EXPECT_EQ(entry.pedal, &second);
    }

    Forget();
    model.ParameterChanged(2, 1.0f);
    EXPECT_TRUE(bus->Transcript().empty());
    EXPECT_TRUE(page->m_calls.empty());
}

// One choice in the preset menu: whether the pedal has edits, the answer waiting for the question,
// and the expected writes and menu value. The pedal starts on preset 0, so a refused choice puts
// the menu back to 0.
struct PresetChoiceCase {
    const char* name;
    bool edited;
    platform::AlertAnswer answer;
    std::int32_t choice;
    std::vector<std::string> writes;
    std::int32_t menuAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// failures then print the case name instead of raw bytes.
void PrintTo(const PresetChoiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class PresetMenuChoiceTest : public KalmorProcessChangesTest, public testing::WithParamInterface<PresetChoiceCase> {};

// User slots start at menu value 100 and are sent with the high bit set: 107 is slot 7, sent as
// 87. Accepting the question puts the 5/9 write before the selection.
const PresetChoiceCase kPresetChoices[] = {
    {"NotEdited", false, platform::AlertAnswer::Default, 3, {"W 5/2 0,0,0,0 =03"}, 3},
    {"UserSlot", false, platform::AlertAnswer::Default, 107, {"W 5/2 0,0,0,0 =87"}, 107},
    {"EditedYes", true, platform::AlertAnswer::Default, 3, {"W 5/9 0,0,0,0 =00", "W 5/2 0,0,0,0 =03"}, 3},
    {"EditedNo", true, platform::AlertAnswer::Alternate, 3, {}, 0},
    // The preset the pedal is on: no question; the pedal is asked to select it as it is.
    {"EditedSamePreset", true, platform::AlertAnswer::Alternate, 0, {}, 0},
};

TEST_P(PresetMenuChoiceTest, SelectsOrAsksFirstWhenEdited)
{
    const PresetChoiceCase& c = GetParam();
    if (c.edited) {
        EditOnPedal();
    }
    alerts.Answer(c.answer);
    if (c.choice == 0) {
        model.ParameterChanged(8, 0.0f);  // the menu already shows it, so only a direct change can repeat it
    } else {
        UserSets(8, c.choice);
    }
    // Choosing preset 0 again raises no question even with edits, so the prepared answer goes
    // unused and the edits survive.
    const bool asked = c.edited && c.choice != 0;
    std::vector<std::string> writes = c.writes;
    if (c.choice == 0) {
        writes = {"W 5/2 0,0,0,0 =00"};
    }
    EXPECT_EQ(Writes(), writes);
    EXPECT_EQ(Alerts(), asked ? std::vector<std::string>{kDiscardToSelectQuestion} : std::vector<std::string>{});
    EXPECT_EQ(page->Control(8)->GetValue(), c.menuAfter);
    EXPECT_FLOAT_EQ(Table().GetValue(8), static_cast<float>(c.menuAfter));
    EXPECT_EQ(model.m_edited, c.edited && (c.answer == platform::AlertAnswer::Alternate));
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Choices, PresetMenuChoiceTest, testing::ValuesIn(kPresetChoices),
                         [](const testing::TestParamInfo<PresetChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(KalmorProcessChangesTest, NoToTheEditedQuestionLeavesTheDeleteOnThePedalsPreset)
{
    // The pedal is on user slot 0 with edits; the user picks slot 7 and then declines.
    HidReport select{};
    // The high bit with slot 0 selects the first user preset. This bypasses the model, which has
    // to read the pedal again before it reports preset 100.
    select[0] = 0x80;
    HidDevice::Transact(model.m_device, false, kPresetCurrent.group, kPresetCurrent.number, {}, select);
    model.ReadFromPedal(false);
    ASSERT_EQ(model.m_currentPreset, 100u);
    EditOnPedal();

    alerts.Answer(platform::AlertAnswer::Alternate);
    UserSets(8, 107);
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(Alerts(), (std::vector<std::string>{kDiscardToSelectQuestion}));

    // The delete must follow the pedal's preset, slot 0, and not the declined menu choice, or slot
    // 7 would be lost.
    model.DeleteUserPreset();
    ASSERT_FALSE(Writes().empty());
    EXPECT_EQ(Writes().front(), "W 5/11 0,0,0,0 =00");
    EXPECT_TRUE(pedal->UserPreset(7).inUse);
}

TEST_F(KalmorProcessChangesTest, PresetChoiceIsNotSentDuringAPedalLoadOrABackup)
{
    // Each flag is raised alone and lowered again, so either one must be enough to hold back the
    // choice.
    for (bool* flag : {&model.m_pedalInitiatedLoad, &model.m_busy}) {
        *flag = true;
        Forget();
        model.ParameterChanged(8, 5.0f);
        EXPECT_TRUE(Commands().empty());
        *flag = false;
    }
}

TEST_F(KalmorProcessChangesTest, NameWriteSendsTheNameThenTheCommitAndRefreshesThePedalList)
{
    // The longer name goes in first, so that any remainder of it behind the shorter one would show
    // up in the bytes sent.
    Table().SetString(9, "A much longer name");
    Table().SetString(9, "Rig B");
    model.ParameterChanged(9, 0.0f);
    // Nothing but zeros after the text.
    EXPECT_EQ(Commands(),
              (std::vector<std::string>{"W 4/2 0,0,0,0 =5269672042", "W 4/5 0,0,0,0 =00", "R 4/2 0,0,0,0"}));
    EXPECT_EQ(pedal->Name(), "Rig B");
    EXPECT_EQ(pedal->CommittedName(), "Rig B");
    EXPECT_EQ(page->m_calls, (std::vector<std::string>{"ShowDeviceInfo(connected=1 loading=0)"}));
}

class KalmorProcessSetlistTest : public KalmorProcessChangesTest {
public:
    void SetUp() override
    {
        KalmorProcessChangesTest::SetUp();
        // Entries are a preset and a program. 107 is user slot 7 and 255 marks an empty entry.
        // They are set on the pedal directly, so ReadSetlists must run before the model knows
        // them.
        pedal->MutableSetlists()[1].entries[0] = {107, 5};
        pedal->MutableSetlists()[1].entries[1] = {255, 0};
        model.ReadSetlists();
        UserSets(111, 2);  // the second setlist
        Forget();
    }
};

TEST_F(KalmorProcessSetlistTest, EntryEditsGoToThePedalAndTheRecords)
{
    struct Case {
        std::int32_t tag;
        std::int32_t value;
        std::vector<std::string> writes;
    };
    // Row e has its preset at tag 221 + e and its program at 241 + e, so 224 and 244 are both
    // entry 3. The first argument is the setlist's index, one less than the value of p111. Entries
    // carry the menu value unchanged: 107 is 6b here, not 87.
    const Case cases[] = {
        {224, 107, {"W 7/3 1,3,0,0 =6b"}},
        {224, 255, {"W 7/3 1,3,0,0 =ff"}},
        {244, 42, {"W 7/4 1,3,0,0 =2a"}},
        {232, 3, {"W 7/3 1,11,0,0 =03"}},  // the last of 12 entries
        {233, 3, {}},                      // beyond the setlist's size
        {253, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Forget();
        UserSets(c.tag, c.value);
        EXPECT_EQ(Writes(), c.writes);
    }
    EXPECT_EQ(model.m_setlists[1].m_entries[3].preset, 255);
    EXPECT_EQ(model.m_setlists[1].m_entries[3].program, 42);
    EXPECT_EQ(pedal->Setlists()[1].entries[3].program, 42);
    EXPECT_EQ(pedal->Setlists()[1].entries[11].preset, 3);
}

TEST_F(KalmorProcessSetlistTest, SelectionButtonsSelectTheirPresetOrSpringBack)
{
    UserSets(263, 1);  // a button already on stays alone after the next choice
    Forget();
    UserSets(261, 1);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 5/2 0,0,0,0 =87"}));
    EXPECT_EQ(page->Control(261)->GetValue(), 1);
    EXPECT_EQ(page->Control(263)->GetValue(), 0);
    EXPECT_EQ(page->Control(8)->GetValue(), 107);

    // An empty entry and one past the setlist's size select nothing and spring back.
    for (const std::int32_t tag : {262, 275}) {
        Forget();
        UserSets(tag, 1);
        EXPECT_TRUE(Writes().empty()) << tag;
        EXPECT_EQ(page->Control(tag)->GetValue(), 0) << tag;
        EXPECT_EQ(page->Control(261)->GetValue(), 1) << tag;
    }
}

TEST_F(KalmorProcessSetlistTest, NameGoesToThePedalInTwoPartsWithZerosPastTheText)
{
    page->SetlistName()->SetText("A much longer setlist name", false);
    model.ParameterChanged(220, 0.0f);
    Forget();
    page->SetlistName()->SetText("Gig", false);
    // The text ends at index 3, so these bytes lie behind the terminator and must not be sent.
    std::strcpy(page->SetlistName()->m_text + 4, "stale bytes");
    model.ParameterChanged(220, 0.0f);
    // The second part is sent even when it is all zeros; otherwise the end of a longer earlier
    // name could stay on the pedal.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 7/6 1,0,0,0 =476967", "W 7/6 1,1,0,0 =00"}));
    EXPECT_STREQ(model.m_setlists[1].m_name.data(), "Gig");
    const auto& name = pedal->Setlists()[1].name;
    EXPECT_TRUE(std::all_of(name.begin() + 3, name.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(KalmorProcessSetlistTest, WithoutAnActiveSetlistEditsAreIgnored)
{
    // Value 0 means no active setlist; the first one is 1.
    UserSets(111, 0);
    Forget();
    UserSets(224, 5);
    UserSets(261, 1);
    model.ParameterChanged(220, 0.0f);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(KalmorProcessSetlistTest, ActiveSetlistChangeResetsThePositionAndShowsTheSetlist)
{
    // Entry 1 is empty, so this press adds no write to the two expected below.
    UserSets(262, 1);
    UserSets(111, 1);  // the factory's own setlist, not editable
    EXPECT_EQ(Writes(), (std::vector<std::string>{"W 5/7 23,0,0,0 =01", "W 7/5 0,0,0,0 =00"}));
    EXPECT_EQ(page->Control(262)->GetValue(), 0);
    EXPECT_STREQ(page->SetlistName()->Text(), "Factory Tour");
    EXPECT_EQ(page->GetSetlistPanel()->m_enabled, 0);
    for (int e = 0; e < 12; ++e) {
        EXPECT_EQ(page->Control(221 + e)->GetValue(), pedal->Setlists()[0].entries[e].preset) << e;
        EXPECT_EQ(page->Control(241 + e)->GetValue(), e) << e;
        EXPECT_EQ(page->Control(221 + e)->m_shown, 1) << e;
    }
    for (int e = 12; e < 20; ++e) {
        EXPECT_EQ(page->Control(221 + e)->m_shown, 0) << e;
        EXPECT_EQ(page->Control(241 + e)->m_shown, 0) << e;
    }
    // Showing the entries sends none of them back.
    EXPECT_EQ(Writes().size(), 2u);

    UserSets(111, 2);
    EXPECT_EQ(page->GetSetlistPanel()->m_enabled, 1);
}

// Derives from the unconnected fixture because the pedal must be replaced by one with 25 entries
// per setlist before the model connects.
class KalmorProcessLongSetlistTest : public ModelPageFixture {
public:
    void SetUp() override
    {
        ModelPageFixture::SetUp();
        bus->Unplug(*pedal);
        sim::SimulatedPedal::Config config;
        config.setlistSize = 25;
        pedal = &bus->AddPedal(std::string("L"), true, config);
    }
};

TEST_F(KalmorProcessLongSetlistTest, OnlyTwentyRowsAreShownAndTheRecordKeepsEveryEntry)
{
    for (std::uint8_t e = 0; e < 25; ++e) {
        pedal->MutableSetlists()[2].entries[e] = {static_cast<std::uint8_t>(100 + e), static_cast<std::uint8_t>(e + 1)};
    }
    // This is the active setlist, the parameter p111 writes; 3 makes the setlist at index 2 active
    // when the model connects.
    pedal->SetParameter({7, 23, 0, 0}, {3, 0, 0, false});
    model.Connect();
    ASSERT_TRUE(model.m_connected);

    ASSERT_EQ(model.m_setlists[2].m_entries.size(), 25u);
    EXPECT_EQ(model.m_setlists[2].m_entries[24].preset, 124);
    // The tag ranges lie 20 apart, so a 21st row would overwrite another column: its preset, 120,
    // would land on 241, the program of row 0, where 1 is expected.
    for (int e = 0; e < 20; ++e) {
        EXPECT_EQ(page->Control(221 + e)->GetValue(), 100 + e) << e;
        EXPECT_EQ(page->Control(241 + e)->GetValue(), e + 1) << e;
        EXPECT_EQ(page->Control(261 + e)->GetValue(), 0) << e;
    }
    // Connecting and filling the rows must not write anything back to the pedal.
    EXPECT_TRUE(Writes().empty());
}

}  // namespace
