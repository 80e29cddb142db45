/*
 * Runs the editor model's complete backup and restore against a simulated pedal and checks the
 * file, the alerts, the commands sent and the state the pedal is left in. A shared fixture fills
 * the pedal, makes a temporary folder and watches the fake clock; each time the clock moves it
 * records the progress bar and can strike with a prepared fault. The backup tests read the written
 * file chunk by chunk or break the run at a chosen slot. The restore tests build their own backup
 * files, damage some of them, and compare the pedal's slots with what the file held. The fixture's
 * observer must be switched off before the fixture goes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/BlockingOperation.h"
#include "platform/fake/FakeFileReplacer.h"
#include "tests/pedal/AlertTexts.h"
#include "tests/pedal/BackupFileLayout.h"
#include "tests/pedal/ModelPageFixture.h"
#include "tests/platform/FileBytes.h"
#include "toolkit/CCModalPanel.h"

namespace {

namespace fs = std::filesystem;
using namespace alert_texts;

constexpr sim::ParameterSlot kMakeUp{6, 1, 2, 0};      // the compressor's make-up gain, p40
constexpr sim::ParameterSlot kInputLevel{7, 0, 0, 0};  // a global setting, p85
constexpr int kMakeUpIndex = 40;
constexpr std::uint8_t kStartPreset = 5;  // the factory preset the pedal stands on at the start

const char* const kPedalError =
    "Error!: An error occured on the Kalmor during loading, so the operation may not be complete.";
const char* const kNoPedal = "Error!: No Kalmor is connected.";
const char* const kBackupInfo =
    "Information: During backup, do not touch the controls on the Kalmor, and wait until the operation is complete.";
const char* const kEditedQuestion =
    "Question?: The current preset has been edited.\n\nDo you want to discard the changes and make the backup?";

// The alert gives the number of slots saved before the backup ended, so a fault at slot 12 reads
// "only 12 of the 100", for slots 0 to 11.
std::string Incomplete(int saved)
{
    return "Error!: The backup is not complete: only " + std::to_string(saved) +
           " of the 100 user presets could be saved, so the file was not written.";
}

// "U07": a letter and the slot's two digits.
std::string SlotTag(char letter, int slot)
{
    // The two digits are built one by one, so the slot has to be below 100 for the tag to keep its
    // three characters.
    return std::string(1, letter) + static_cast<char>('0' + slot / 10) + static_cast<char>('0' + slot % 10);
}

// The row lookup is dereferenced unchecked, so the slot has to be one that the simulated pedal's
// table knows.
std::int16_t InitialOf(const sim::ParameterSlot& slot)
{
    return sim::ParameterRanges()[*sim::RowOf(slot)].initial;
}

// Cuts the fixed-length field at its first zero byte. A field filled to its end has none; find
// then returns npos and the whole length is kept.
std::string Text(const std::uint8_t* bytes, std::size_t length)
{
    std::string text(reinterpret_cast<const char*>(bytes), length);
    return text.substr(0, text.find('\0'));
}

// The record ids a layout chunk holds, layers after each layered base.
std::vector<int> IdsOf(const layout::Chunk& chunk)
{
    // A layered record appears three times, under its base id and with bits 0x2000 and 0x4000 set:
    // an id of 303 would be followed by 8495 and 16687. The order is kept, because the backup test
    // compares the ids as a sequence.
    std::vector<int> ids;
    for (const auto& [index, id] : chunk.records) {
        ids.push_back(id);
        if (layout::Layered(index)) {
            ids.push_back(id | 0x2000);
            ids.push_back(id | 0x4000);
        }
    }
    return ids;
}

// A pedal with 3 setlists of 20 entries, every third user slot in use with its own tag, name and
// make-up gain, connected and standing on factory preset 5; a temporary folder for the files.
class BackupFixture : public ModelPageFixture {
public:
    void SetUp() override
    {
        ModelPageFixture::SetUp();
        // The base fixture's pedal makes way for one with a known setlist layout, so that the
        // connection further down finds pedal B.
        bus->Unplug(*pedal);
        pedal = &bus->AddPedal("B", true, sim::SimulatedPedal::Config{40, 3, 20});
        // Fills the 34 slots 0, 3, 6 up to 99. The gain is set on the pedal before each slot is
        // stored, so that it becomes part of the preset: slot 18 gets 7 + 18 % 17 = 8.
        for (int slot = 0; slot < 100; slot += 3) {
            pedal->SetParameter(kMakeUp, {static_cast<std::int16_t>(7 + slot % 17)});
            pedal->SetUserPreset(slot, SlotTag('U', slot), "User preset " + std::to_string(slot));
        }
        // Without this the pedal would go on with the gain of the last slot filled, 7 + 99 % 17 =
        // 21.
        pedal->SetParameter(kMakeUp, {InitialOf(kMakeUp)});
        for (std::size_t s = 0; s < pedal->Setlists().size(); ++s) {
            for (std::size_t e = 0; e < 20; ++e) {
                // Every fifth entry holds 255, an entry without a preset; the others get numbers
                // that tell the setlists apart. Entry 3 of setlist 2 gets preset 7 * 2 + 3 = 17
                // and program 20 * 2 + 3 = 43.
                pedal->MutableSetlists()[s].entries[e] = {static_cast<std::uint8_t>(e % 5 == 4 ? 255 : (7 * s + e) % 200),
                                                          static_cast<std::uint8_t>((20 * s + e) % 128)};
            }
        }
        char pattern[] = "/tmp/kalmor-backup-XXXXXX";
        // mkdtemp creates the folder and writes its final name over the X characters, so the array
        // can be used as the path afterwards.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        // The clock outlives this fixture and has no way to forget an observer.
        clock->AddObserver([this, watching = watching](std::uint32_t) {
            if (*watching) {
                OnClockMoved();
            }
        });
        ConnectQuietly();
        PedalOn(kStartPreset);
        // The page's on button shows the pedal's state, as the editor's page keeps it from every
        // status poll.
        Table().SetValue(6, pedal->IsOn() ? 1.0f : 0.0f);
    }
    // Turns the observer off first: a clock movement after this point must not reach a fixture
    // that is being taken down.
    void TearDown() override
    {
        *watching = false;
        fs::remove_all(folder);
    }

    // Runs `strike` once, when the pedal first stands on user slot `slot` and the model waits.
    void StrikeAt(int slot, std::function<void()> strike)
    {
        // One strike can be pending at a time; a second call replaces the first.
        strikeSlot = slot;
        this->strike = std::move(strike);
    }
    // Fails every attempt of the next read whose command report `which` matches. It acts while
    // the pedal takes its time to answer, so the pedal gets a reply delay.
    void FailNextRead(std::function<bool(const sim::Report&)> which)
    {
        pedal->SetReplyDelay(1);
        failRead = std::move(which);
        failedAttempts = 0;
    }

    // Called whenever the clock moves, which is while the model waits for the pedal. It does three
    // things in this order: it records the progress panel, runs a pending strike, and fails the
    // reply to a command that a prepared fault matches. A strike can therefore prepare a read
    // failure that is already in force in the same call.
    void OnClockMoved()
    {
        if (manager.m_modalPanel != nullptr) {
            // Once false it stays false, so a single movement with the panel shown outside a
            // blocking operation is enough to fail the tests that check it.
            blockingWhileShown = blockingWhileShown && platform::InBlockingOperation();
            if (auto* bar = dynamic_cast<CControl*>(manager.m_modalPanel->FindById(1, true))) {
                // The clock moves many times per step, so a value is recorded only when it differs
                // from the last one.
                if (progress.empty() || progress.back() != bar->GetValue()) {
                    progress.push_back(bar->GetValue());
                }
            }
        }
        // The pedal reports a user slot as its number with bit 0x80 set, so slot 36 is matched as
        // 0xA4. A factory preset has no such bit and does not set off a strike.
        if (strike && pedal->CurrentPresetByte() == (0x80 | strikeSlot)) {
            // The function is moved out and the member cleared before the call, so a strike that
            // itself moves the clock does not run a second time.
            const std::function<void()> now = std::move(strike);
            strike = nullptr;
            now();
        }
        const auto& transcript = bus->Transcript();
        // When the newest transcript entry is a command, its reply is still to come, and that
        // reply is the next report, number 1 from now.
        if (failRead && !transcript.empty() && transcript.back().direction == sim::SimulatedPedalBus::Direction::kOut &&
            IsCommandReport(transcript.back().bytes) && failRead(transcript.back().bytes)) {
            bus->FailReport(1);
            // A read is given up after kHidCommandAttempts attempts, so failing that many makes
            // exactly one read fail. After that the condition is dropped and later reads of the
            // same kind get through.
            if (++failedAttempts == kHidCommandAttempts) {
                failRead = nullptr;
            }
        }
    }

    // The presets the model selected, as wire bytes.
    std::vector<int> Selections()
    {
        // A write is listed as text such as "W 5/2 0,0,0,0 =80"; the two hex digits after the
        // equals sign are the preset byte, here 0x80 for user slot 0.
        std::vector<int> selections;
        for (const std::string& write : Writes()) {
            if (write.rfind("W 5/2 ", 0) == 0) {
                selections.push_back(std::stoi(write.substr(write.find('=') + 1), nullptr, 16));
            }
        }
        return selections;
    }

    // Gives 0 to last with both ends included, so a complete run over 100 slots has 101 steps.
    std::vector<int> ProgressUpTo(int last)
    {
        std::vector<int> steps;
        for (int i = 0; i <= last; ++i) {
            steps.push_back(i);
        }
        return steps;
    }

    // Shared with the clock observer, which may outlive this object.
    std::shared_ptr<bool> watching = std::make_shared<bool>(true);
    fs::path folder;
    platform::FakeFileReplacer files;
    std::vector<int> progress;
    // Starts true, so it says something only in a test that has also seen the panel, as the
    // recorded progress shows.
    bool blockingWhileShown = true;
    int strikeSlot = -1;
    std::function<void()> strike;
    std::function<bool(const sim::Report&)> failRead;
    int failedAttempts = 0;
};

// In a command report byte 4 is 1 for a read, byte 5 is the group and byte 6 the command number.
bool IsReadOf(const sim::Report& command, int group, int number)
{
    return command[4] == 1 && command[5] == group && command[6] == number;
}

class KalmorProcessBackupTest : public BackupFixture {
public:
    // Saves a backup under the name and returns the file's bytes.
    std::vector<std::uint8_t> SaveAll(const std::string& name)
    {
        // The answer to the save dialog has to be in place before SaveToFile asks. The dialog is
        // given the name without an extension, and the file is looked for with it. The tests take
        // an empty result to mean that no file was written.
        dialogs.Choose((folder / name).string());
        model.SaveToFile(1);
        return ReadBytes(folder / (name + ".kalmor_all"));
    }
};

// Compares the whole file with the pedal, from header to last slot, then checks the order of the
// commands and that pedal and page end where they began.
TEST_F(KalmorProcessBackupTest, CompleteBackupHoldsTheSettingsTheSetlistsAndEverySlot)
{
    std::vector<int> tableBefore(220);
    // The values are copied before the backup, because it steps the pedal through its slots and
    // the table cannot be relied on to hold the starting values meanwhile.
    for (int index = 10; index < 220; ++index) {
        tableBefore[static_cast<std::size_t>(index)] = static_cast<int>(Table().GetValue(index));
    }
    const std::vector<std::uint8_t> bytes = SaveAll("All");

    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].title, "Save All (backup)");
    EXPECT_EQ(dialogs.Calls()[0].defaultName, "Kalmor Backup");
    EXPECT_EQ(dialogs.Calls()[0].formats, (std::vector<std::string>{"kalmor_all"}));
    EXPECT_EQ(Alerts(), (std::vector<std::string>{kBackupInfo}));

    // The header, then the three leading chunks and 100 containers, nothing else.
    ASSERT_GE(bytes.size(), 28u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), "BREVAN-KALMOR-al");
    EXPECT_EQ(layout::Get32(bytes, 16), settings::kFileSignature);
    EXPECT_EQ(layout::Get32(bytes, 20), 0u);
    EXPECT_EQ(layout::Get32(bytes, 24), 1u);
    const std::optional<std::vector<layout::FoundChunk>> chunks = layout::Chunks(bytes, 28, bytes.size());
    ASSERT_TRUE(chunks.has_value());
    ASSERT_EQ(chunks->size(), 103u);
    for (const layout::FoundChunk& chunk : *chunks) {
        EXPECT_EQ(chunk.version, 1u) << chunk.tag;
    }

    // The MIDI settings and the global settings as the table held them when the backup started.
    EXPECT_EQ((*chunks)[0].tag, "pret");
    std::vector<std::pair<int, int>> midi;
    for (const auto& [index, id] : layout::Run(10, 13, 801)) {
        midi.emplace_back(id, tableBefore[static_cast<std::size_t>(index)]);
    }
    EXPECT_EQ(layout::Records((*chunks)[0].payload), midi);
    EXPECT_EQ((*chunks)[1].tag, "cust");
    std::vector<std::pair<int, int>> globals;
    for (const auto& [index, id] : layout::GlobalRecords()) {
        globals.emplace_back(id, tableBefore[static_cast<std::size_t>(index)]);
    }
    EXPECT_EQ(layout::Records((*chunks)[1].payload), globals);

    // 3 setlists of 20: the two counts, then program and preset of each entry.
    EXPECT_EQ((*chunks)[2].tag, "setl");
    const std::vector<std::pair<int, int>> setlists = layout::Records((*chunks)[2].payload);
    // Two counts, then two records for each of the 3 * 20 entries: 2 + 120 = 122.
    ASSERT_EQ(setlists.size(), 122u);
    EXPECT_EQ(setlists[0], (std::pair<int, int>{1, 3}));
    EXPECT_EQ(setlists[1], (std::pair<int, int>{2, 20}));
    for (int s = 0; s < 3; ++s) {
        for (int e = 0; e < 20; ++e) {
            const sim::SetlistEntry& entry = pedal->Setlists()[static_cast<std::size_t>(s)].entries[static_cast<std::size_t>(e)];
            // Skips the two counts and two records per earlier entry. The last entry, setlist 2
            // and entry 19, lands at 2 + 2 * 59 = 120, with id 3 * 1000 + 19 * 20 = 3380 for its
            // program and 3381 for its preset.
            const std::size_t at = 2 + 2 * static_cast<std::size_t>(20 * s + e);
            EXPECT_EQ(setlists[at], (std::pair<int, int>{layout::SetlistEntryId(s, e), entry.program}));
            EXPECT_EQ(setlists[at + 1], (std::pair<int, int>{layout::SetlistEntryId(s, e) + 1, entry.preset}));
        }
    }
    EXPECT_EQ(setlists[120].first, 3380);
    EXPECT_EQ(setlists[121].first, 3381);

    // Slot by slot: the slot's own name record and values (an empty slot holds the initial ones).
    for (int slot = 0; slot < 100; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        const layout::FoundChunk& container = (*chunks)[3 + static_cast<std::size_t>(slot)];
        ASSERT_EQ(container.tag, "pret");
        const std::optional<std::vector<layout::FoundChunk>> nested = layout::Chunks(container.payload);
        ASSERT_TRUE(nested.has_value());
        // The name record comes first, followed by one chunk for each in the expected container
        // layout.
        ASSERT_EQ(nested->size(), 1 + layout::Container().size());
        ASSERT_EQ((*nested)[0].tag, "name");
        ASSERT_EQ((*nested)[0].payload.size(), 28u);
        const sim::PresetState& stored = pedal->UserPreset(slot);
        const std::uint8_t* name = (*nested)[0].payload.data();
        // In the 28-byte name record the tag starts at byte 0, the name at byte 4, and byte 25
        // tells whether the slot is in use.
        EXPECT_EQ(name[25], stored.inUse ? 1 : 0);
        EXPECT_EQ(Text(name, 3), Text(stored.tag.data(), 3));
        EXPECT_EQ(Text(name + 4, 20), Text(stored.name.data(), 20));
        for (std::size_t i = 0; i < layout::Container().size(); ++i) {
            const layout::Chunk& expected = layout::Container()[i];
            const layout::FoundChunk& found = (*nested)[1 + i];
            ASSERT_EQ(found.tag, expected.tag);
            std::vector<int> ids;
            for (const auto& [id, value] : layout::Records(found.payload)) {
                ids.push_back(id);
                // Id 303 is the make-up gain, the one value the fixture varies from slot to slot,
                // so a slot saved with its neighbour's values shows up here.
                if (id == 303) {
                    EXPECT_EQ(value, stored.inUse ? stored.values[*sim::RowOf(kMakeUp)].value : InitialOf(kMakeUp));
                }
            }
            EXPECT_EQ(ids, IdsOf(expected));
        }
    }

    // The pedal switched off, stepped through the slots, put back on its preset and switched on;
    // the page shows that preset again, read from the pedal.
    const std::vector<std::string> writes = Writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.front(), "W 5/0 0,0,0,0 =00");
    EXPECT_EQ(writes.back(), "W 5/0 0,0,0,0 =01");
    std::vector<int> selections;
    for (int slot = 0; slot < 100; ++slot) {
        // User slots go over the wire with bit 0x80 set, slot 99 as 0xE3; the factory preset
        // selected at the end goes as plain 5.
        selections.push_back(0x80 | slot);
    }
    selections.push_back(kStartPreset);
    EXPECT_EQ(Selections(), selections);
    EXPECT_EQ(pedal->CurrentPresetByte(), kStartPreset);
    EXPECT_TRUE(pedal->IsOn());
    EXPECT_EQ(model.m_currentPreset, kStartPreset);
    EXPECT_EQ(static_cast<int>(Table().GetValue(kMakeUpIndex)), pedal->Parameter(kMakeUp).value);
    EXPECT_FALSE(model.m_busy);
    EXPECT_EQ(progress, ProgressUpTo(100));
    EXPECT_TRUE(blockingWhileShown);
    EXPECT_EQ(manager.m_modalPanel, nullptr);
}

// Runs the same edited pedal through both answers: the alternate answer leaves pedal and edits
// alone and opens no way to the file, and agreeing lets the backup discard the edits.
TEST_F(KalmorProcessBackupTest, EditedPresetIsGivenUpOnlyWhenTheUserSaysSo)
{
    pedal->TurnKnob(kMakeUp, 20);
    model.PollStatus();
    ASSERT_TRUE(model.m_edited);
    Forget();

    alerts.Answer(platform::AlertAnswer::Alternate);
    EXPECT_TRUE(SaveAll("Kept").empty());
    EXPECT_EQ(Alerts(), (std::vector<std::string>{kEditedQuestion}));
    EXPECT_TRUE(Commands().empty());
    EXPECT_TRUE(pedal->IsEdited());
    EXPECT_TRUE(files.Calls().empty());

    // Agreed to, the pedal refuses the first selection over its edits: they are discarded and the
    // same slot is selected again, within its second.
    Forget();
    // Alerts() still holds those of the first part, so the new ones are taken from this position
    // on.
    const std::size_t before = alerts.Calls().size();
    EXPECT_FALSE(SaveAll("Given up").empty());
    const std::vector<std::string> shown = Alerts();
    EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()),
              (std::vector<std::string>{kEditedQuestion, kBackupInfo}));
    const std::vector<std::string> writes = Writes();
    // Write 5/9 discards the edits. It has to come exactly once, as the pedal refuses just the
    // first selection, and slot 0 (0x80) is then selected a second time.
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "W 5/9 0,0,0,0 =00"), 1);
    const std::vector<int> selections = Selections();
    ASSERT_GE(selections.size(), 2u);
    EXPECT_EQ(selections[0], 0x80);
    EXPECT_EQ(selections[1], 0x80);
    EXPECT_FALSE(model.m_edited);
    EXPECT_FALSE(pedal->IsEdited());
}

// The model's own flag is still false here, so the question can come only from asking the pedal
// anew before the backup begins.
TEST_F(KalmorProcessBackupTest, EditsTheModelHasNotSeenYetAreAskedAboutToo)
{
    // Edited on the pedal since the model last polled it, as while the save dialog holds the ticks.
    pedal->TurnKnob(kMakeUp, 20);
    ASSERT_FALSE(model.m_edited);
    Forget();

    alerts.Answer(platform::AlertAnswer::Alternate);
    EXPECT_TRUE(SaveAll("Kept").empty());
    EXPECT_EQ(Alerts(), (std::vector<std::string>{kEditedQuestion}));
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(pedal->IsEdited());
    EXPECT_EQ(pedal->Parameter(kMakeUp).value, 20);
    EXPECT_TRUE(files.Calls().empty());
}

// Covers the opposite case, where the model still believes in edits the pedal no longer has. The
// flag saved for each slot must come from that slot, not from the model's idea of the current
// preset.
TEST_F(KalmorProcessBackupTest, EverySlotsStoreFlagIsItsInUseFlagWhateverTheModelTakesTheEditsToBe)
{
    // The model saw the preset edited; the player then gave the edits up on the pedal, and no
    // status poll has told the model yet.
    pedal->TurnKnob(kMakeUp, 20);
    model.PollStatus();
    ASSERT_TRUE(model.m_edited);
    pedal->ReloadPreset();
    ConsumePedalStatus();
    ASSERT_FALSE(pedal->IsEdited());
    Forget();

    const std::vector<std::uint8_t> bytes = SaveAll("Stale");

    // The pedal took every selection, so the model never learnt otherwise.
    const std::vector<std::string> writes = Writes();
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "W 5/9 0,0,0,0 =00"), 0);
    const std::optional<std::vector<layout::FoundChunk>> chunks = layout::Chunks(bytes, 28, bytes.size());
    ASSERT_TRUE(chunks.has_value());
    ASSERT_EQ(chunks->size(), 103u);
    for (int slot = 0; slot < 100; ++slot) {
        const std::optional<std::vector<layout::FoundChunk>> nested =
            layout::Chunks((*chunks)[3 + static_cast<std::size_t>(slot)].payload);
        ASSERT_TRUE(nested.has_value());
        ASSERT_EQ((*nested)[0].tag, "name");
        EXPECT_EQ((*nested)[0].payload[25], pedal->UserPreset(slot).inUse ? 1 : 0) << slot;
    }
}

TEST_F(KalmorProcessBackupTest, WithoutAPedalNeitherSaveAllNorABackupAsksAnything)
{
    // The content does not matter, since the file is not supposed to be restored; it only has to
    // be a well-formed backup, so that the missing pedal is the reason for the refusal.
    const layout::TestBackup backup =
        layout::TestBackup::Of([](int) { return 0; }, {}, [](int) { return layout::SlotPreset([](int) { return 0; }, false); });
    WriteBytes(folder / "all.kalmor_all", backup.Bytes());
    bus->Unplug(*pedal);
    // The model learns of the unplugged pedal in a tick, so the clock is moved on and the tick
    // made by hand before the test goes on.
    clock->Advance(1001);
    model.Tick();
    ASSERT_FALSE(model.m_connected);
    Forget();

    model.SaveToFile(1);
    model.OpenFile((folder / "all.kalmor_all").string());
    EXPECT_EQ(Alerts(), (std::vector<std::string>{kNoPedal, kNoPedal}));
    EXPECT_TRUE(dialogs.Calls().empty());
    EXPECT_TRUE(files.Calls().empty());
}

// An entry's id is (setlist + 1) * 1000 + entry * 20, plus 1 for its preset, held in 16 bits. The
// last one that fits the limits is setlist 63, entry 49: 64981. An entry 50 of setlist 0 would get
// 2000, the id of setlist 1, entry 0, and setlist 64 would pass 65535 from entry 27 on.
TEST_F(KalmorProcessBackupTest, SetlistsBeyondWhatTheRecordIdsCanHoldAreRefusedBeforeTheDialog)
{
    struct Case {
        std::uint8_t count;
        std::uint8_t size;
        bool refused;
    };
    const Case cases[] = {{64, 50, false}, {65, 1, true}, {1, 51, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " x " + std::to_string(c.size));
        bus->Unplug(*pedal);
        // Each case plugs in a pedal with a serial of its own, so the model connects to a new
        // pedal and reads its setlist sizes.
        pedal = &bus->AddPedal("C" + std::to_string(n++), true, sim::SimulatedPedal::Config{40, c.count, c.size});
        model.Connect();
        ASSERT_EQ(model.m_setlistCount, c.count);
        const std::size_t dialogsBefore = dialogs.Calls().size();
        // The dialog is cancelled, so an accepted size shows in the dialog count alone and no file
        // is written.
        dialogs.Cancel();
        model.SaveToFile(1);
        EXPECT_EQ(dialogs.Calls().size(), dialogsBefore + (c.refused ? 0 : 1));
        if (c.refused) {
            EXPECT_EQ(Alerts().back(),
                      "Error!: This Kalmor has more setlists or setlist entries than a backup file can hold (64 "
                      "setlists of 50 entries). No backup was made.");
        }
    }
    EXPECT_TRUE(files.Calls().empty());
}

// A fault during the backup: the slot it strikes on and what it does there.
struct BackupFault {
    const char* name;
    std::function<void(BackupFixture&)> arm;
    // Slots are saved in order from 0, so a fault that spoils slot n leaves n saved.
    int saved;            // the slots saved before it ended the backup
    // False when the fault takes the pedal away; the checks on where the pedal ends up are then
    // left out.
    bool pedalRemains = true;
};

void PrintTo(const BackupFault& c, std::ostream* out)
{
    *out << c.name;
}

// Works in two stages: when the pedal first stands on the slot, the strike arms the failure, and
// the next matching read then fails in all its attempts. A part of 0 or more must also match the
// command's second argument, byte 9, which picks out one of several reads of the same command; -1
// accepts each of them.
std::function<void(BackupFixture&)> FailReadAt(int slot, int group, int number, int part = -1)
{
    return [=](BackupFixture& f) {
        BackupFixture* fixture = &f;
        f.StrikeAt(slot, [fixture, group, number, part] {
            fixture->FailNextRead([=](const sim::Report& command) {
                return IsReadOf(command, group, number) && (part < 0 || command[9] == part);
            });
        });
    };
}

// Four read commands of group 5 count as row reads here, so the fault hits whichever of them the
// model sends first.
bool IsRowRead(const sim::Report& command)
{
    return command[4] == 1 && command[5] == 5 && (command[6] == 5 || command[6] == 6 || command[6] == 7 || command[6] == 13);
}

// The first case is armed one slot early: at slot 36 the pedal's operations become too slow, slot
// 36 itself is still saved, and the step to slot 37 is the one that does not finish, which makes
// 37 slots saved. The others strike on the slot they spoil, so their count equals its number.
const BackupFault kBackupFaults[] = {
    {"NoDoneFromSlot37",
     [](BackupFixture& f) { f.StrikeAt(36, [p = f.pedal] { p->SetOperationTime(5000); }); },
     37},
    {"StatusReadFailsAtSlot0",
     FailReadAt(0, 4, 4), 0},
    {"StatusReadFailsAtSlot58",
     FailReadAt(58, 4, 4), 58},
    {"RowReadFailsAtSlot12",
     [](BackupFixture& f) { f.StrikeAt(12, [fixture = &f] { fixture->FailNextRead(IsRowRead); }); },
     12},
    {"CurrentPresetReadFailsAtSlot20",
     FailReadAt(20, 5, 2), 20},
    {"TagReadFailsAtSlot33",
     FailReadAt(33, 5, 3), 33},
    {"SecondNameReadFailsAtSlot45",
     FailReadAt(45, 5, 4, 1), 45},
    {"InUseReadFailsAtSlot66",
     FailReadAt(66, 5, 12), 66},
    {"PedalSteppedByItsPlayerAtSlot71",
     [](BackupFixture& f) { f.StrikeAt(71, [p = f.pedal] { p->StepPreset(true); }); },
     71},
    {"PedalUnpluggedAtSlot90",
     [](BackupFixture& f) { f.StrikeAt(90, [fixture = &f] { fixture->bus->Unplug(*fixture->pedal); }); },
     90,
     false},
};

class BackupFaultTest : public KalmorProcessBackupTest, public testing::WithParamInterface<BackupFault> {};

// The chosen file exists beforehand with known content, so a backup that ends early can be seen to
// leave it as it was. The tests for the alert, the progress and the folder then hold for each
// fault alike.
TEST_P(BackupFaultTest, LeavesTheChosenFileUntouchedAndSaysHowManyWereSaved)
{
    const BackupFault& c = GetParam();
    const fs::path target = folder / "Old.kalmor_all";
    WriteBytes(target, {'o', 'l', 'd'});
    c.arm(*this);

    SaveAll("Old");

    EXPECT_EQ(Alerts(), (std::vector<std::string>{kBackupInfo, Incomplete(c.saved)}));
    EXPECT_EQ(ReadBytes(target), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_TRUE(files.Calls().empty());
    // The folder holds the old file alone, so no partly written file was left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_EQ(progress, ProgressUpTo(c.saved));
    EXPECT_EQ(manager.m_modalPanel, nullptr);
    EXPECT_FALSE(model.m_busy);
    if (c.pedalRemains) {
        // No slot after the fault was stepped to, and the pedal is back where it was.
        const std::vector<int> selections = Selections();
        ASSERT_FALSE(selections.empty());
        EXPECT_EQ(selections.back(), kStartPreset);
        // The last selection, which puts the pedal back, is kept out of the maximum. The bound
        // allows one slot past the one that failed: with 37 saved it is 0x80 | 38 = 0xA6.
        EXPECT_LE(*std::max_element(selections.begin(), selections.end() - 1), 0x80 | (c.saved + 1));
        EXPECT_TRUE(pedal->IsOn());
    }
}

INSTANTIATE_TEST_SUITE_P(Backup, BackupFaultTest, testing::ValuesIn(kBackupFaults),
                         [](const testing::TestParamInfo<BackupFault>& info) { return std::string(info.param.name); });

// Here the whole pedal is read and the failure comes at the very end, so the alert is the one
// about the file and not the one about missing slots.
TEST_F(KalmorProcessBackupTest, FileThatCannotBeReplacedSaysSo)
{
    files.SetFailing(true);
    EXPECT_TRUE(SaveAll("Full disk").empty());
    EXPECT_EQ(Alerts(), (std::vector<std::string>{kBackupInfo, "Error!: The file could not be saved."}));
    ASSERT_EQ(files.Calls().size(), 1u);
    EXPECT_EQ(files.Calls()[0].path, (folder / "Full disk.kalmor_all").string());
}

// Restores: the fixture's pedal, and backups of the tests' own making.
class KalmorProcessRestoreTest : public BackupFixture {
public:
    // In the backup: every slot but those of the form 3k + 1 in use, slots 0 and 2 with the
    // same make-up gain (so that slot 2's equals what the page shows after the empty slot 1).
    static bool InUse(int slot) { return slot % 3 != 1; }
    // Follows the fixture's formula but for slots 0 and 2, which it would give 7 and 9; slot 3
    // gets 10.
    static int MakeUpOf(int slot) { return slot == 0 || slot == 2 ? 9 : 7 + slot % 17; }

    void SetUp() override
    {
        BackupFixture::SetUp();
        // The pedal's own slots 1 and 4 are in use too; the backup has them empty.
        pedal->SetUserPreset(1, "OLD", "Old one");
        pedal->SetUserPreset(4, "OLD", "Old four");
    }

    // The table's values, with the slot's make-up gain and the backup's input level.
    std::function<int(int)> ValuesOf(int slot)
    {
        // The table is read when the function is called, not when it is made, so a backup has to
        // be built before the restore changes the page. Index 85 gives 63, which lets the tests
        // see whether the global settings arrived.
        return [this, slot](int index) {
            if (index == kMakeUpIndex) {
                return MakeUpOf(slot);
            }
            return index == 85 ? 63 : static_cast<int>(Table().GetValue(index));
        };
    }

    layout::TestBackup Backup(const std::vector<std::pair<int, int>>& setlistRecords = {})
    {
        // The leading records belong to no slot, hence the -1. Empty slots get an empty tag and
        // name, so a slot restored with the wrong flag would show no text either.
        return layout::TestBackup::Of(ValuesOf(-1), setlistRecords, [this](int slot) {
            return layout::SlotPreset(ValuesOf(slot), InUse(slot), InUse(slot) ? SlotTag('R', slot) : "",
                                      InUse(slot) ? "Restored " + std::to_string(slot) : "");
        });
    }

    void Restore(const layout::TestBackup& backup)
    {
        WriteBytes(folder / "all.kalmor_all", backup.Bytes());
        // Clears the recorded commands, so Writes() afterwards holds those of the restore alone.
        Forget();
        model.OpenFile((folder / "all.kalmor_all").string());
    }

    // The slot holds what the backup gave it.
    void ExpectRestored(int slot)
    {
        SCOPED_TRACE("slot " + std::to_string(slot));
        // For a slot the backup has empty just the flag is compared, since its remaining content
        // has no meaning.
        const sim::PresetState& stored = pedal->UserPreset(slot);
        ASSERT_EQ(stored.inUse, InUse(slot));
        if (InUse(slot)) {
            EXPECT_EQ(Text(stored.tag.data(), 3), SlotTag('R', slot));
            EXPECT_EQ(Text(stored.name.data(), 20), "Restored " + std::to_string(slot));
            EXPECT_EQ(stored.values[*sim::RowOf(kMakeUp)].value, MakeUpOf(slot));
        }
    }

    std::vector<std::string> Deletes()
    {
        // Write 5/11 deletes the slot given as its first argument.
        std::vector<std::string> deletes;
        for (const std::string& write : Writes()) {
            if (write.rfind("W 5/11 ", 0) == 0) {
                deletes.push_back(write);
            }
        }
        return deletes;
    }
};

TEST_F(KalmorProcessRestoreTest, StoresEverySlotDeletesTheEmptiedOnesAndPutsThePedalBack)
{
    Restore(Backup());

    EXPECT_EQ(Alerts(), (std::vector<std::string>{kBackupQuestion, kRestoreQuestion}));
    // Slot 2 matters most here: its gain of 9 equals slot 0's, so a restore that sent only what
    // changed on the page would still have to get it onto the pedal.
    for (int slot = 0; slot < 100; ++slot) {
        ExpectRestored(slot);
    }
    // Only slots in use on the pedal that the backup has empty are deleted.
    EXPECT_EQ(Deletes(), (std::vector<std::string>{"W 5/11 1,0,0,0 =00", "W 5/11 4,0,0,0 =00", "W 5/11 7,0,0,0 =00"}));
    EXPECT_EQ(pedal->Parameter(kInputLevel).value, 63);
    EXPECT_EQ(Writes().front(), "W 5/0 0,0,0,0 =00");
    EXPECT_EQ(pedal->CurrentPresetByte(), kStartPreset);
    EXPECT_TRUE(pedal->IsOn());
    // The page shows the pedal's preset as read after the restore, and its menus are rebuilt.
    EXPECT_EQ(model.m_currentPreset, kStartPreset);
    EXPECT_EQ(static_cast<int>(Table().GetValue(kMakeUpIndex)), pedal->Parameter(kMakeUp).value);
    EXPECT_FALSE(model.m_menusDirty);
    EXPECT_EQ(progress, ProgressUpTo(100));
    EXPECT_TRUE(blockingWhileShown);
    EXPECT_EQ(manager.m_modalPanel, nullptr);
}

// Each record is either written as exactly one command or dropped without an alert, and the
// written ones keep the order of the file.
TEST_F(KalmorProcessRestoreTest, SetlistRecordsReachOnlyFieldsThePedalHasWithValuesItsMenusOffer)
{
    struct Record {
        int id;
        int value;
        bool written;
    };
    const Record records[] = {
        {1, 3, false},                                   // the counts are not written
        {2, 20, false},
        {layout::SetlistEntryId(1, 2) + 1, 5, true},     // 2041: setlist 1, entry 2, its preset
        {layout::SetlistEntryId(1, 2), 7, true},         // 2040: its program
        {layout::SetlistEntryId(2, 19) + 1, 255, true},  // the last entry of the last setlist, emptied
        {layout::SetlistEntryId(2, 0) + 1, 199, true},
        {layout::SetlistEntryId(2, 1), 128, true},
        {layout::SetlistEntryId(2, 3) + 1, 200, false},  // no such preset
        {layout::SetlistEntryId(2, 4) + 1, -1, false},
        {layout::SetlistEntryId(2, 5), 129, false},      // no such program
        {layout::SetlistEntryId(3, 0) + 1, 5, false},    // no setlist 3
        {layout::SetlistEntryId(1, 20) + 1, 5, false},   // no entry 20: 2401, read as setlist 1, entry 20
        {layout::SetlistEntryId(8, 0) + 1, 5, false},    // 9001: setlist 8 by its whole 16-bit id
        {layout::SetlistEntryId(1, 6) + 2, 5, false},    // a kind of no field
    };
    std::vector<std::pair<int, int>> setl;
    std::vector<std::string> expected;
    for (const Record& r : records) {
        setl.emplace_back(r.id, r.value);
        if (r.written) {
            // Takes the id apart again: 2041 gives setlist 2041 / 1000 - 1 = 1, entry 41 / 20 = 2
            // and a remainder of 1, which means the preset and command 3. With the value 5 the
            // expected text is "W 7/3 1,2,0,0 =05". A remainder of 0 is the program, command 4.
            const int setlist = r.id / 1000 - 1;
            const int entry = (r.id % 1000) / 20;
            char text[64];
            std::snprintf(text, sizeof text, "W 7/%d %d,%d,0,0 =%02x", r.id % 20 == 1 ? 3 : 4, setlist, entry,
                          r.value & 0xFF);
            expected.push_back(text);
        }
    }
    Restore(Backup(setl));

    std::vector<std::string> written;
    for (const std::string& write : Writes()) {
        // Only the two setlist commands are kept, as the restore sends many other writes as well.
        if (write.rfind("W 7/3 ", 0) == 0 || write.rfind("W 7/4 ", 0) == 0) {
            written.push_back(write);
        }
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(pedal->Setlists()[1].entries[2].preset, 5);
    EXPECT_EQ(pedal->Setlists()[1].entries[2].program, 7);
    EXPECT_EQ(pedal->Setlists()[2].entries[19].preset, 255);
    // The model's setlists were read again after the writes.
    EXPECT_EQ(model.m_setlists[1].m_entries[2].preset, 5);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{kBackupQuestion, kRestoreQuestion}));
}

// A backup file that is damaged, unusual or meets a pedal that goes away.
struct RestoreCase {
    const char* name;
    std::function<void(layout::TestBackup&, KalmorProcessRestoreTest&)> change;
    std::vector<std::string> alerts;  // after the questions, which come only for a usable file
    // True when the file passes the checks made before the questions; false means that it is
    // refused with the pedal left unchanged.
    bool asked;
};

void PrintTo(const RestoreCase& c, std::ostream* out)
{
    *out << c.name;
}

// The cases fall into two groups. A damaged or incomplete file, or a header of a newer version, is
// refused before the questions. A missing global or setlist chunk, or a newer version inside the
// file, costs only the part concerned: the rest is restored, with an alert for the newer version.
const RestoreCase kRestoreCases[] = {
    {"DamagedContainerAt42",
     [](layout::TestBackup& b, KalmorProcessRestoreTest&) { b.presets[42].ChunkNamed("volm").size = 4000; },
     {kNotValid},
     false},
    {"IncompleteContainerAt42",
     [](layout::TestBackup& b, KalmorProcessRestoreTest&) { b.presets[42].chunks.erase(b.presets[42].chunks.begin() + 10); },
     {kNotValid},
     false},
    {"Only99Containers",
     [](layout::TestBackup& b, KalmorProcessRestoreTest&) { b.presets.pop_back(); },
     {kNotValid},
     false},
    {"NoLeadingMidiRecords",
     [](layout::TestBackup& b, KalmorProcessRestoreTest&) { b.leading.erase(b.leading.begin()); },
     {kNotValid},
     false},
    {"SetlistChunkLargerThanAnyCanBe",
     [](layout::TestBackup& b, KalmorProcessRestoreTest&) { b.Leading("setl")->payload.assign(25612, 0); },
     {kNotValid},
     false},
    {"GlobalChunkPastTheFile",
     [](layout::TestBackup& b, KalmorProcessRestoreTest&) { b.Leading("cust")->size = 0x7FFFFFF0u; },
     {kNotValid},
     false},
    {"HeaderOfANewerVersion",
     [](layout::TestBackup& b, KalmorProcessRestoreTest&) { b.version = 2; },
     {kNewer},
     false},
    {"NoGlobalChunk",
     [](layout::TestBackup& b, KalmorProcessRestoreTest&) { b.leading.erase(b.leading.begin() + 1); },
     {},
     true},
    {"NoSetlistChunk",
     [](layout::TestBackup& b, KalmorProcessRestoreTest&) { b.leading.pop_back(); },
     {},
     true},
    {"GlobalChunkOfANewerVersion",
     [](layout::TestBackup& b, KalmorProcessRestoreTest&) { b.Leading("cust")->version = 2; },
     {kNewer},
     true},
    {"ContainerOfANewerVersionAt30",
     [](layout::TestBackup& b, KalmorProcessRestoreTest&) { b.presets[30].containerVersion = 2; },
     {kNewer},
     true},
    {"NameRecordOfANewerVersionAt4",
     [](layout::TestBackup& b, KalmorProcessRestoreTest&) { b.presets[4].ChunkNamed("name").version = 2; },
     {kNewer},
     true},
    {"PedalUnpluggedAtSlot40",
     [](layout::TestBackup&, KalmorProcessRestoreTest& t) {
         t.StrikeAt(40, [fixture = &t] { fixture->bus->Unplug(*fixture->pedal); });
     },
     {kPedalError},
     true},
};

class RestoreCaseTest : public KalmorProcessRestoreTest, public testing::WithParamInterface<RestoreCase> {};

// The pedal's input level and slots are recorded first, so that whatever a case is not allowed to
// change can be compared with its state before the restore.
TEST_P(RestoreCaseTest, ChangesThePedalOnlyForAUsableFile)
{
    const RestoreCase& c = GetParam();
    layout::TestBackup backup = Backup();
    c.change(backup, *this);
    const std::int16_t inputLevel = pedal->Parameter(kInputLevel).value;
    std::vector<sim::PresetState> before;
    for (int slot = 0; slot < 100; ++slot) {
        before.push_back(pedal->UserPreset(slot));
    }
    const std::uint32_t start = clock->NowMs();

    Restore(backup);

    std::vector<std::string> alerts = c.alerts;
    if (c.asked) {
        // The questions come before the alerts of the case, since the restore starts only after
        // they are answered.
        alerts.insert(alerts.begin(), {kBackupQuestion, kRestoreQuestion});
    }
    EXPECT_EQ(Alerts(), alerts);
    if (!c.asked) {
        EXPECT_TRUE(Writes().empty());
        EXPECT_TRUE(pedal->UserPreset(4).inUse);
        return;
    }
    const std::string name = c.name;
    if (name == "PedalUnpluggedAtSlot40") {
        // It stops at the slot where the pedal went, instead of waiting out every slot after it.
        EXPECT_EQ(progress, ProgressUpTo(40));
        // Waiting out the 60 slots that follow would take far longer on the fake clock, so the
        // elapsed time shows that the restore really ended at slot 40.
        EXPECT_LT(platform::ElapsedMs(clock->NowMs(), start), 3000u);
        for (int slot = 0; slot < 40; ++slot) {
            ExpectRestored(slot);
        }
        return;
    }
    // rfind with position 0 tests for a prefix. The two cases whose global chunk is missing or too
    // new keep the pedal's old input level, and the others get the backup's 63.
    EXPECT_EQ(pedal->Parameter(kInputLevel).value, name.rfind("NoGlobal", 0) == 0 || name.rfind("GlobalChunkOf", 0) == 0 ? inputLevel : 63);
    for (int slot = 0; slot < 100; ++slot) {
        // In these two cases one slot's data has a newer version. Slot 30 would have been stored
        // and slot 4 deleted, so both ways of changing a slot are covered.
        if ((slot == 30 && name == "ContainerOfANewerVersionAt30") || (slot == 4 && name == "NameRecordOfANewerVersionAt4")) {
            // What the backup holds for the slot cannot be read: the slot stays as it was.
            EXPECT_TRUE(pedal->UserPreset(slot).inUse) << slot;
            EXPECT_EQ(pedal->UserPreset(slot).tag, before[static_cast<std::size_t>(slot)].tag) << slot;
            EXPECT_EQ(pedal->UserPreset(slot).name, before[static_cast<std::size_t>(slot)].name) << slot;
            continue;
        }
        ExpectRestored(slot);
    }
}

INSTANTIATE_TEST_SUITE_P(Restore, RestoreCaseTest, testing::ValuesIn(kRestoreCases),
                         [](const testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

// Takes the file through the whole way round, so writer and reader are tested against each other
// instead of against the tests' own layout.
TEST_F(KalmorProcessRestoreTest, ABackupWrittenByTheEditorRestoresIntoAnotherPedal)
{
    dialogs.Choose((folder / "Mine").string());
    model.SaveToFile(1);
    ASSERT_EQ(files.Calls().size(), 1u);
    std::vector<sim::PresetState> saved;
    for (int slot = 0; slot < 100; ++slot) {
        saved.push_back(pedal->UserPreset(slot));
    }

    sim::SimulatedPedal& other = bus->AddPedal("D", true, sim::SimulatedPedal::Config{40, 3, 20});
    // The first pedal has slot 50 empty, as 50 is no multiple of 3, so the restore has to delete
    // it on this one.
    other.SetUserPreset(50, "ZZZ", "Only on the other");
    // The first pedal has to go before the model connects, which leaves "D" as the pedal to be
    // found. Its simulated content can still be read for the comparison below.
    bus->Unplug(*pedal);
    model.Connect();
    ASSERT_EQ(model.m_device.Serial(), "D");
    Forget();
    const std::size_t before = alerts.Calls().size();
    model.OpenFile((folder / "Mine.kalmor_all").string());

    const std::vector<std::string> shown = Alerts();
    EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()),
              (std::vector<std::string>{kBackupQuestion, kRestoreQuestion}));
    for (int slot = 0; slot < 100; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(other.UserPreset(slot).inUse, saved[static_cast<std::size_t>(slot)].inUse);
        EXPECT_EQ(other.UserPreset(slot).tag, saved[static_cast<std::size_t>(slot)].tag);
        EXPECT_EQ(other.UserPreset(slot).name, saved[static_cast<std::size_t>(slot)].name);
        if (saved[static_cast<std::size_t>(slot)].inUse) {
            EXPECT_EQ(other.UserPreset(slot).values[*sim::RowOf(kMakeUp)].value,
                      saved[static_cast<std::size_t>(slot)].values[*sim::RowOf(kMakeUp)].value);
        }
    }
    for (std::size_t s = 1; s < 3; ++s) {
        for (std::size_t e = 0; e < 20; ++e) {
            EXPECT_EQ(other.Setlists()[s].entries[e].preset, pedal->Setlists()[s].entries[e].preset);
            EXPECT_EQ(other.Setlists()[s].entries[e].program, pedal->Setlists()[s].entries[e].program);
        }
    }
}

}  // namespace
