/*
 * Checks the text, order and values of the menus the model fills, and which commands it sends the
 * pedal to get them. Each test starts connected to a simulated pedal with the connection's traffic
 * forgotten, so the commands compared are those of the test's own steps. MenuLines flattens a menu
 * into lines of path, text, "#" and value, which are compared whole or by prefix. Values below 100
 * are factory presets and user slots start at 100, so slot 7 is #107. A test that waits for the
 * model to notice a plugged or unplugged pedal moves the clock past one second before the tick, as
 * the bus is not rescanned sooner.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "pedal/PedalStatus.h"
#include "tests/pedal/ModelPageFixture.h"

namespace {

// Keeps the menu's order. A group's own line starts with its own prefix and is found too, so the
// counts below add one for it: "Factory/Overview/" gives 1 + 10.
std::vector<std::string> Matching(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return found;
}

class KalmorProcessMenusTest : public ModelPageFixture {
public:
    void SetUp() override
    {
        ModelPageFixture::SetUp();
        ConnectQuietly();
    }
    // Flattens the menu anew at each call, so a result taken before a refill stays as it was.
    std::vector<std::string> PresetMenu() { return MenuLines(*page->Menu(8)); }
};

TEST_F(KalmorProcessMenusTest, PresetMenuHoldsTheFactoryGroupsAndTheUserSlotsInUse)
{
    const std::vector<std::string> lines = PresetMenu();
    // Forty factory presets in four groups; ten user groups, of which two hold a preset.
    EXPECT_EQ(Matching(lines, "Factory/").size(), 1u + 4u + 40u);
    EXPECT_EQ(Matching(lines, "Factory/Overview/").size(), 1u + 10u);
    EXPECT_EQ(Matching(lines, "Factory/Effects/").size(), 1u + 10u);
    EXPECT_EQ(Matching(lines, "User/").size(), 1u + 10u + 2u);
    const std::vector<std::string> start(lines.begin(), lines.begin() + 4);
    EXPECT_EQ(start, (std::vector<std::string>{"Factory/", "Factory/Overview/", "Factory/Overview/00: F00 | Factory 00 #0 ~F00 | Factory 00",
                                              "Factory/Overview/01: F01 | Factory 01 #1 ~F01 | Factory 01"}));
    EXPECT_EQ(Matching(lines, "Factory/Envelope Tremolo/29: "),
              (std::vector<std::string>{"Factory/Envelope Tremolo/29: F29 | Factory 29 #29 ~F29 | Factory 29"}));
    EXPECT_EQ(Matching(lines, "User/P00 - P09/"),
              (std::vector<std::string>{"User/P00 - P09/", "User/P00 - P09/00: ABC | Lead #100 ~ABC | Lead",
                                        "User/P00 - P09/07: CLN | Clean Channel Bright #107 ~CLN | Clean Channel Bright"}));
    EXPECT_EQ(Matching(lines, "User/P90 - P99/"), (std::vector<std::string>{"User/P90 - P99/"}));
    // The text found by value has no slot number in front, like the part after "~" in the lines
    // above.
    EXPECT_EQ(page->Menu(8)->FindText(107, true), std::string("CLN | Clean Channel Bright"));
}

TEST_F(KalmorProcessMenusTest, AllTenFactoryGroupsWhenThePedalHasAHundred)
{
    // The first pedal has to go before Connect, so that the one with a hundred presets is the only
    // one to be found.
    bus->Unplug(*pedal);
    sim::SimulatedPedal::Config config;
    config.factoryPresets = 100;
    bus->AddPedal(std::string("H"), true, config);
    model.Connect();
    const std::vector<std::string> lines = PresetMenu();
    std::vector<std::string> groups;
    for (const std::string& line : lines) {
        // Groups end in a slash and presets in their text; the top group is left out, so only the
        // ten below it remain.
        if (line.rfind("Factory/", 0) == 0 && line.back() == '/' && line != "Factory/") {
            groups.push_back(line);
        }
    }
    // The first four groups have names of their own; from preset 40 on a group is named by its
    // range.
    EXPECT_EQ(groups, (std::vector<std::string>{"Factory/Overview/", "Factory/Pedal Tremolo/", "Factory/Envelope Tremolo/",
                                                "Factory/Effects/", "Factory/F40 - F49/", "Factory/F50 - F59/",
                                                "Factory/F60 - F69/", "Factory/F70 - F79/", "Factory/F80 - F89/",
                                                "Factory/F90 - F99/"}));
    EXPECT_EQ(Matching(lines, "Factory/F90 - F99/99: ").size(), 1u);
}

TEST_F(KalmorProcessMenusTest, StoreDialogMenuListsEveryUserSlotWithItsLetter)
{
    CCMenuSelectorEx menu(4, CCRect{0, 0, 100, 16}, 0, 0, 0, nullptr, 0);
    // An item from before the fill: the exact line count and the first line below show that
    // filling clears the menu.
    menu.AddItem("stale", 1, kMenuItemKindItem, nullptr);
    model.FillPresetMenu(&menu, false, true, true, false, true);
    const std::vector<std::string> lines = MenuLines(menu);
    // The top group, ten groups of ten and all hundred slots, with an empty slot listed by its
    // number and blank texts. That makes 100 tags and 200 name parts, the 300 reads expected
    // below.
    ASSERT_EQ(lines.size(), 1u + 10u + 100u);
    EXPECT_EQ(lines[0], "User/");
    EXPECT_EQ(lines[1], "User/P00 - P09/");
    EXPECT_EQ(lines[2], "User/P00 - P09/P00: ABC | Lead #100 ~P00: ABC | Lead");
    EXPECT_EQ(lines[3], "User/P00 - P09/P01:  |  #101 ~P01:  | ");
    EXPECT_EQ(lines.back(), "User/P90 - P99/P99:  |  #199 ~P99:  | ");
    // No slot is asked whether it is in use; each is asked for its tag and name.
    EXPECT_EQ(Summary(), (std::vector<std::string>{"preset texts x300"}));
}

TEST_F(KalmorProcessMenusTest, WithoutAPedalOnlyFactoryItemsWithoutTexts)
{
    // Only the model's flag is cleared while the pedal stays on the bus, so a command sent by
    // mistake would still show up in the transcript.
    model.m_connected = false;
    Forget();
    model.FillPresetMenu(page->Menu(8), true, false, false, true, true);
    const std::vector<std::string> lines = PresetMenu();
    EXPECT_EQ(Matching(lines, "Factory/Overview/00: "), (std::vector<std::string>{"Factory/Overview/00:  |  #0 ~ | "}));
    EXPECT_EQ(Matching(lines, "User/").size(), 1u + 10u);  // the groups alone
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KalmorProcessMenusTest, SetlistEntryMenusStartWithEmptyAndShowTheWholeText)
{
    const std::vector<std::string> first = MenuLines(*page->Menu(221));
    // Stops the test before first[3] is read from too short a list; entries 1 and 2 are the two
    // group lines above the first preset.
    ASSERT_GT(first.size(), 3u);
    EXPECT_EQ(first[0], "Empty #255");
    EXPECT_EQ(first[3], "Factory/Overview/F00: F00 | Factory 00 #0 ~F00: F00 | Factory 00");
    EXPECT_EQ(Matching(first, "User/P00 - P09/P07"),
              (std::vector<std::string>{"User/P00 - P09/P07: CLN | Clean Channel Bright #107 ~P07: CLN | Clean Channel Bright"}));
    for (std::int32_t tag = 222; tag <= 240; ++tag) {
        EXPECT_EQ(MenuLines(*page->Menu(tag)), first) << tag;
    }
    EXPECT_TRUE(page->Menu(241)->m_items.empty());  // the program menus are the page's own
}

TEST_F(KalmorProcessMenusTest, FillTranscriptAsksEachSlotThenReadsTheTextsOfThoseInUse)
{
    model.RefreshPresetMenus();
    const std::vector<std::string> commands = Commands();
    // Once for the preset menu and the setlist entry menus alike: forty factory presets with a
    // tag and two name parts each, then 100 in-use questions and the texts of slots 0 and 7.
    ASSERT_EQ(commands.size(), 40u * 3u + 100u + 2u * 3u);
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 3),
              (std::vector<std::string>{"R 5/3 0,0,0,0", "R 5/4 0,0,0,0", "R 5/4 0,1,0,0"}));
    // The factory presets take commands 0 to 119 (40 times 3). A slot in use has its texts read
    // straight after its answer, before the next slot is asked. Text reads number user slots from
    // 128, not from 100 as the menu values do, while the in-use question takes the bare slot
    // number.
    EXPECT_EQ(std::vector<std::string>(commands.begin() + 120, commands.begin() + 125),
              (std::vector<std::string>{"R 5/12 0,0,0,0", "R 5/3 128,0,0,0", "R 5/4 128,0,0,0", "R 5/4 128,1,0,0",
                                        "R 5/12 1,0,0,0"}));
    EXPECT_TRUE(Writes().empty());
}

TEST_F(KalmorProcessMenusTest, StatusBitSevenRebuildsTheMenusAndDeletionToo)
{
    model.StorePreset(5, {'N', 'E', 'W', 0}, {'F', 'r', 'e', 's', 'h', 0});
    Forget();
    clock->Advance(20);
    model.PollStatus();  // the store reports done (bit 4) and a changed list (bit 7)
    // Slot 5 has become the current preset, 100 + 5. The deletion below names no slot and relies
    // on this, so the test stops here if it does not hold.
    ASSERT_EQ(model.m_currentPreset, 105u);
    EXPECT_EQ(Matching(PresetMenu(), "User/P00 - P09/05: "),
              (std::vector<std::string>{"User/P00 - P09/05: NEW | Fresh #105 ~NEW | Fresh"}));

    model.DeleteUserPreset();  // the pedal is on the stored preset now
    // No status poll comes between, so the deletion itself has to refill the menu.
    EXPECT_TRUE(Matching(PresetMenu(), "User/P00 - P09/05: ").empty());
}

TEST_F(KalmorProcessMenusTest, DisconnectionEmptiesThePresetMenu)
{
    bus->Unplug(*pedal);
    clock->Advance(1001);
    model.Tick();
    EXPECT_FALSE(model.m_connected);
    EXPECT_TRUE(page->Menu(8)->m_items.empty());
}

TEST_F(KalmorProcessMenusTest, PedalMenuListsThePedalsByNameAndShowsTheOneInUse)
{
    sim::SimulatedPedal& second = bus->AddPedal("B");
    second.SetName("Pedal B");
    clock->Advance(1001);
    model.Tick();
    EXPECT_EQ(MenuLines(*page->Menu(2)), (std::vector<std::string>{"Kalmor #0", "Pedal B #1"}));
    // The value is the position in the list; a second pedal turning up does not move the model off
    // the first.
    EXPECT_EQ(page->Menu(2)->GetValue(), 0);

    page->Menu(2)->SetValue(1, true, true, false);
    EXPECT_EQ(model.m_device.Serial(), "B");
    // Another rescan refills or keeps the list, and the choice must survive it rather than fall
    // back to 0.
    clock->Advance(1001);
    model.Tick();
    EXPECT_EQ(page->Menu(2)->GetValue(), 1);

    // A new name is shown once written.
    Forget();
    // The text goes into the table first, because ParameterChanged is given only the parameter's
    // number and a float. The first write then carries it as hex bytes, 52 for R through 42 for B.
    Table().SetString(9, "Rig B");
    model.ParameterChanged(9, 0.0f);
    EXPECT_EQ(Commands(), (std::vector<std::string>{"W 4/2 0,0,0,0 =5269672042", "W 4/5 0,0,0,0 =00", "R 4/2 0,0,0,0",
                                                    "R 4/2 0,0,0,0"}));
    EXPECT_EQ(MenuLines(*page->Menu(2)), (std::vector<std::string>{"Kalmor #0", "Rig B #1"}));
}

}  // namespace
