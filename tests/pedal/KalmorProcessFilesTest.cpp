/*
 * Checks how the model exports presets to files and loads presets and backups from them, with
 * scripted dialogs and alerts and a temporary folder for each test. An export is compared byte by
 * byte with the expected layout and then loaded into a second editor on another pedal. For
 * loading, a valid file is built with values that differ from those shown, so an applied value can
 * be told from a skipped one. A table of altered files then states, for each, the alerts shown,
 * the indices applied and whether the preset takes the file's name. The model must be connected
 * before a load, which SetUp sees to, since applied values are also counted as writes to the
 * pedal.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "platform/fake/FakeFileReplacer.h"
#include "tests/pedal/AlertTexts.h"
#include "tests/pedal/BackupFileLayout.h"
#include "tests/pedal/ModelPageFixture.h"
#include "tests/pedal/PresetFileLayout.h"
#include "tests/platform/FileBytes.h"

namespace {

namespace fs = std::filesystem;
using namespace alert_texts;


// A second editor, as a fresh start of the program would make it.
struct FreshEditor {
    // Model, manager and page are linked to each other before Attach runs, so that Attach finds
    // the whole chain in place.
    FreshEditor()
    {
        manager.m_process = &model;
        model.m_pageManager = &manager;
        page = new TestPedalPage();
        manager.AddChild(page);
        model.m_page = page;
        model.Attach();
    }
    // Declared before the manager, which is constructed from it. Members are destroyed in reverse
    // order, so the manager goes first and does not outlive the model it refers to.
    KalmorProcess model;
    TestPageManager manager{model};
    TestPedalPage* page = nullptr;
};

class KalmorProcessFilesTest : public ModelPageFixture {
public:
    // The base set-up has to come first, because connecting relies on the simulated pedal and the
    // model it prepares. mkdtemp writes the folder's final name over the X characters, which is
    // why the pattern is a writable array and not a pointer to a literal.
    void SetUp() override
    {
        ModelPageFixture::SetUp();
        char pattern[] = "/tmp/kalmor-files-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        ConnectQuietly();
    }
    void TearDown() override { fs::remove_all(folder); }

    // Exports the current preset under the name and returns the file's bytes.
    std::vector<std::uint8_t> Export(const std::string& name)
    {
        // The chosen path has no extension. The model adds it, so the file is read back under the
        // longer name.
        dialogs.Choose((folder / name).string());
        model.ExportPreset();
        return ReadBytes(folder / (name + ".kalmor"));
    }

    // The changes the page routed to the model, as tags.
    std::vector<int> RoutedTags() const
    {
        // An entry has the form index=value, so "40=17" yields 40. Order and repeats are kept,
        // which lets a test notice a value that was applied twice.
        std::vector<int> tags;
        for (const std::string& change : manager.m_routed) {
            tags.push_back(std::stoi(change.substr(0, change.find('='))));
        }
        return tags;
    }

    // A value for each index that its control does not show yet, within the control's range.
    int OtherValue(int index)
    {
        // Steps one up, or one down when the control is already at its maximum, so the result
        // stays in range and still differs from what is shown.
        const CControl* control = page->Control(index);
        return control->GetValue() < control->GetMax() ? control->GetValue() + 1 : control->GetValue() - 1;
    }

    fs::path folder;
    // Writes real files unless told to fail, and records the calls, so a test can look at both the
    // folder and the attempts.
    platform::FakeFileReplacer files;
};

TEST_F(KalmorProcessFilesTest, ExportIsTheGoldenLayoutAndLoadsIntoAFreshEditorValueByValue)
{
    // Factory preset 5 with one knob and one layer turned on the pedal: edited.
    PedalOn(5);
    // The knob is index 40. The layer value belongs to index 72 and lands in its layer 2 copy, 72
    // + 135 = 207.
    pedal->TurnKnob({6, 1, 2, 0}, 17);
    pedal->TurnLayer({6, 3, 0, 0}, 2, 44);
    // The turns were made on the pedal, so the model has to poll before it knows of them and marks
    // the preset as edited.
    model.PollStatus();
    ASSERT_TRUE(model.m_edited);
    Forget();

    const std::vector<std::uint8_t> bytes = Export("Clean Lead");
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].title, "Export Preset");
    // The proposal comes from the preset's own name. The file is saved as "Clean Lead", yet its
    // name record below still holds "Factory 05".
    EXPECT_EQ(dialogs.Calls()[0].defaultName, "Factory 05");
    EXPECT_EQ(dialogs.Calls()[0].formats, (std::vector<std::string>{"kalmor"}));
    ASSERT_EQ(bytes.size(), 1004u);

    // The header.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 16), "BREVAN-KALMOR-pr");
    EXPECT_EQ(layout::Get32(bytes, 16), settings::kFileSignature);
    EXPECT_EQ(layout::Get32(bytes, 20), 0u);
    EXPECT_EQ(layout::Get32(bytes, 24), 1u);
    // The container, which holds everything after it.
    EXPECT_EQ(std::string(bytes.begin() + 28, bytes.begin() + 32), "pret");
    // The size leaves out the 28 bytes of file header and the container's own 16 bytes of header:
    // 1004 - 44 = 960.
    EXPECT_EQ(layout::Get32(bytes, 32), 1004u - 44u);
    EXPECT_EQ(layout::Get32(bytes, 36), 0u);
    EXPECT_EQ(layout::Get32(bytes, 40), 1u);
    // The name record: the tag without its write-protect bits, the name, the store flag.
    EXPECT_EQ(std::string(bytes.begin() + 44, bytes.begin() + 48), "name");
    EXPECT_EQ(layout::Get32(bytes, 48), 28u);
    EXPECT_EQ(layout::Get32(bytes, 56), 1u);
    const std::vector<std::uint8_t> name(bytes.begin() + 60, bytes.begin() + 88);
    EXPECT_EQ(name, layout::NameRecord("F05", "Factory 05", true));

    // Every chunk in its place, each record the table's value.
    std::size_t at = 88;
    // Walks the chunks in their fixed order. A chunk has a 16-byte header and then records of four
    // bytes, a 16-bit id and a 16-bit value. A layered parameter has three records in a row: index
    // 40 with id 303 is followed by 303 | 0x2000 for index 124 and 303 | 0x4000 for index 175.
    for (const layout::Chunk& chunk : layout::Container()) {
        SCOPED_TRACE(chunk.tag);
        ASSERT_LE(at + 16, bytes.size());
        EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4), chunk.tag);
        const std::uint32_t size = layout::Get32(bytes, at + 4);
        EXPECT_EQ(layout::Get32(bytes, at + 8), 0u);
        EXPECT_EQ(layout::Get32(bytes, at + 12), 1u);
        std::size_t record = at + 16;
        for (const auto& [index, id] : chunk.records) {
            const auto expect = [&](int wantedId, int wantedIndex) {
                EXPECT_EQ(layout::Get16(bytes, record), wantedId) << "p" << wantedIndex;
                // Both sides are brought to signed 16 bits, so negative values compare correctly
                // with the unsigned bytes read.
                EXPECT_EQ(static_cast<std::int16_t>(layout::Get16(bytes, record + 2)),
                          static_cast<std::int16_t>(Table().GetValue(wantedIndex)))
                    << "p" << wantedIndex;
                record += 4;
            };
            expect(id, index);
            if (layout::Layered(index)) {
                expect(id | 0x2000, index + 84);
                expect(id | 0x4000, index + 135);
            }
        }
        // The stored size must equal the bytes just walked, so a record too many or too few shows
        // up here and not as a shifted next chunk.
        EXPECT_EQ(size, record - at - 16);
        at = record;
    }
    // Ending exactly at the file's end shows that nothing follows the last chunk.
    EXPECT_EQ(at, bytes.size());
    EXPECT_FLOAT_EQ(Table().GetValue(40), 17.0f);
    EXPECT_FLOAT_EQ(Table().GetValue(72 + 135), 44.0f);

    // A fresh editor on another pedal loads it without a word and ends with the same values.
    sim::SimulatedPedal& other = bus->AddPedal("B");
    // Pedal B has to be the only one plugged in, or the new editor might connect to the pedal that
    // already holds these values and prove nothing.
    bus->Unplug(*pedal);
    FreshEditor fresh;
    fresh.model.Connect();
    ASSERT_EQ(fresh.model.m_device.Serial(), "B");
    const std::size_t alertsBefore = alerts.Calls().size();
    fresh.model.OpenFile((folder / "Clean Lead.kalmor").string());
    EXPECT_EQ(alerts.Calls().size(), alertsBefore);
    for (const int index : layout::Indices()) {
        EXPECT_FLOAT_EQ(fresh.model.GetParameterTable()->GetValue(index), Table().GetValue(index)) << "p" << index;
    }
    EXPECT_EQ(other.Parameter({6, 1, 2, 0}).value, 17);
    EXPECT_EQ(other.Parameter({6, 3, 0, 0}).layer2, 44);
    // The name now comes from the file name, while the tag still comes from the name record.
    EXPECT_STREQ(fresh.model.m_presetName.data(), "Clean Lead");
    EXPECT_STREQ(fresh.model.m_presetTag.data(), "F05");
}

TEST_F(KalmorProcessFilesTest, StoreFlagTellsWhetherThePresetIsWorthStoring)
{
    struct Case {
        const char* name;
        std::uint8_t wireByte;
        bool edit;
        std::uint8_t flag;
    };
    // Wire byte 3 is factory preset 3, 0x80 is user slot 0 and 0x8A is user slot 10, which is
    // empty. A factory preset is worth storing once edited, a user slot once it is in use.
    const Case cases[] = {
        {"factory", 3, false, 0},
        {"factory edited", 3, true, 1},
        {"user slot in use", 0x80, false, 1},
        {"empty user slot", 0x8A, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pedal->ReloadPreset();  // no edits left from the case before
        PedalOn(c.wireByte);
        ASSERT_EQ(pedal->CurrentPresetByte(), c.wireByte);
        if (c.edit) {
            pedal->TurnKnob({6, 0, 1, 0}, 30);
            model.PollStatus();
        }
        const std::vector<std::uint8_t> bytes = Export(c.name);
        ASSERT_EQ(bytes.size(), 1004u);
        // The name record's content starts at byte 60. Four bytes of tag and 21 of name put the
        // flag at offset 25 within it.
        EXPECT_EQ(bytes[60 + 25], c.flag);
        // Clears the model's own mark. Reloading on the pedal takes care of the pedal's edits, and
        // both must be gone before the next case.
        model.m_edited = false;
    }
}

TEST_F(KalmorProcessFilesTest, ProposedFileNameIsThePresetNameMadeSafe)
{
    struct Case {
        std::string presetName;
        std::string proposed;
    };
    // Characters with a meaning in paths become dashes, while control characters and bytes above
    // ASCII become spaces. 0x7F is kept, and an empty name falls back to a fixed one. The explicit
    // length of 6 covers the whole string, unprintable bytes included.
    const Case cases[] = {
        {"A/B: test?", "A-B- test-"},
        {"", "Kalmor preset"},
        {"a*b<c>d|e\\f", "a-b-c-d-e-f"},
        {std::string("tab\x01x\x7f", 6), std::string("tab x\x7f", 6)},
        {"Caf\xe9", "Caf "},
    };
    int slot = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presetName);
        pedal->SetUserPreset(slot, "T", c.presetName);
        // The slot number moves on only after it has been used twice, to fill the slot and to
        // select it: slot 20 is selected as 0x94.
        PedalOn(static_cast<std::uint8_t>(0x80 | slot++));
        dialogs.Cancel();
        model.ExportPreset();
        EXPECT_EQ(dialogs.Calls().back().defaultName, c.proposed);
    }
    EXPECT_TRUE(files.Calls().empty());  // cancelled: nothing written

    // Without a connection the last preset's name is not used, although it would have given "Caf
    // ".
    model.m_connected = false;
    dialogs.Cancel();
    model.ExportPreset();
    EXPECT_EQ(dialogs.Calls().back().defaultName, "Kalmor preset");
}

TEST_F(KalmorProcessFilesTest, FailedSaveKeepsTheOldFileAndSaysSo)
{
    const fs::path target = folder / "Kept.kalmor";
    WriteBytes(target, {'o', 'l', 'd'});
    // With the replacer failing, the old three bytes must survive, so the target may not be
    // emptied or removed before the new content is ready.
    files.SetFailing(true);
    dialogs.Choose((folder / "Kept").string());
    model.ExportPreset();
    EXPECT_EQ(Alerts(), (std::vector<std::string>{"Error!: The file could not be saved."}));
    EXPECT_EQ(ReadBytes(target), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    ASSERT_EQ(files.Calls().size(), 1u);
    EXPECT_EQ(files.Calls()[0].path, target.string());

    // Written again without the fault, the file is replaced whole and nothing else is left.
    files.SetFailing(false);
    dialogs.Choose((folder / "Kept").string());
    model.ExportPreset();
    EXPECT_EQ(ReadBytes(target).size(), 1004u);
    // A single entry in the folder means that no temporary file was left beside the result.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(KalmorProcessFilesTest, LoadedPresetIsNamedAfterTheFileInPrintableCharacters)
{
    struct Case {
        std::string fileName;
        std::string presetName;
    };
    // The name ends at the last dot, so "a.b.kalmor" gives "a.b", and it is cut at 20 characters.
    // Unlike in the proposed file names, unprintable bytes are dropped and not replaced: both
    // bytes of each accented letter vanish, leaving "Caf o".
    const Case cases[] = {
        {"Clean Lead.kalmor", "Clean Lead"},
        {"a.b.kalmor", "a.b"},
        {"No dot", "No dot"},
        {"Caf\xc3\xa9 \xc3\x91o.kalmor", "Caf o"},
        {"tab\there.kalmor", "tabhere"},
        {"A very long preset name indeed.kalmor", "A very long preset n"},
    };
    // Built once, before the first load changes what the controls show. The cases differ in the
    // file's name alone.
    const std::vector<std::uint8_t> bytes = layout::TestFile::Preset([this](int i) { return OtherValue(i); }).Bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        WriteBytes(folder / c.fileName, bytes);
        model.OpenFile((folder / c.fileName).string());
        EXPECT_STREQ(model.m_presetName.data(), c.presetName.c_str());
        EXPECT_STREQ(model.m_presetTag.data(), "ABC");
        // The rest of the array must be zero, or the end of a longer earlier name would remain
        // behind a short one.
        EXPECT_TRUE(std::all_of(model.m_presetName.begin() + static_cast<long>(c.presetName.size()),
                                model.m_presetName.end(), [](char ch) { return ch == 0; }));
    }
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KalmorProcessFilesTest, NameRecordWithoutZerosStillGivesTerminatedTagAndName)
{
    layout::TestFile file = layout::TestFile::Preset([this](int i) { return OtherValue(i); });
    // Fills the whole record, so neither tag nor name has a zero to end it and the flag byte is
    // 'A', which is nonzero and reads as true.
    file.ChunkNamed("name").payload.assign(28, 'A');
    const std::vector<std::uint8_t> bytes = file.Bytes();

    // Skips the 28-byte file header, because the container reader expects to start at the
    // container itself.
    FileRegion region(std::span<const std::uint8_t>(bytes).subspan(28));
    bool newer = false;
    PresetTag tag;
    PresetName name;
    // Filled with a visible character first, so that a terminating zero found afterwards must have
    // been written by the read.
    tag.fill('x');
    name.fill('x');
    bool storeFlag = false;
    EXPECT_TRUE(model.ReadPresetContainer(region, newer, &tag, &name, &storeFlag));
    EXPECT_EQ(std::string(tag.begin(), tag.end()), std::string("AAA\0", 4));
    EXPECT_EQ(std::string(name.begin(), name.end()), std::string(20, 'A') + '\0');
    EXPECT_TRUE(storeFlag);
    EXPECT_FALSE(newer);

    // Loaded as a file, the tag is the record's and the name the file's.
    WriteBytes(folder / "Loud.kalmor", bytes);
    model.OpenFile((folder / "Loud.kalmor").string());
    EXPECT_EQ(std::string(model.m_presetTag.begin(), model.m_presetTag.end()), std::string("AAA\0", 4));
    EXPECT_STREQ(model.m_presetName.data(), "Loud");
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(KalmorProcessFilesTest, LoadFileOffersBothKindsAndAFileThatCannotBeOpenedSaysNothing)
{
    dialogs.Cancel();
    model.LoadFile();
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].title, "Load File");

    // A path that cannot be opened is passed over silently. An existing but empty file, in the
    // table below, does raise an alert.
    dialogs.Choose((folder / "missing.kalmor").string());
    model.LoadFile();
    EXPECT_TRUE(Alerts().empty());
    EXPECT_TRUE(Commands().empty());
}

TEST_F(KalmorProcessFilesTest, BackupAsksTwiceAndNoEndsIt)
{
    const auto values = [this](int i) { return OtherValue(i); };
    const layout::TestBackup backup =
        layout::TestBackup::Of(values, {}, [&](int slot) { return layout::SlotPreset(values, slot == 0, "ABC", "Lead"); });
    WriteBytes(folder / "all.kalmor_all", backup.Bytes());
    struct Case {
        std::vector<platform::AlertAnswer> answers;
        std::vector<std::string> alerts;
    };
    // Alternate stands for no. In the first case it ends the load at the first question, in the
    // second case after a yes to the first.
    const Case cases[] = {
        {{platform::AlertAnswer::Alternate}, {kBackupQuestion}},
        {{platform::AlertAnswer::Default, platform::AlertAnswer::Alternate}, {kBackupQuestion, kRestoreQuestion}},
    };
    for (const Case& c : cases) {
        // The alert list keeps growing over the cases, so the entries from earlier ones are cut
        // off before comparing.
        const std::size_t before = alerts.Calls().size();
        for (platform::AlertAnswer answer : c.answers) {
            alerts.Answer(answer);
        }
        model.OpenFile((folder / "all.kalmor_all").string());
        const std::vector<std::string> shown = Alerts();
        EXPECT_EQ(std::vector<std::string>(shown.begin() + static_cast<long>(before), shown.end()), c.alerts);
        EXPECT_TRUE(Writes().empty());
    }
}

// A damaged or unusual file: what it shows and which of its values reach the pedal.
struct DamageCase {
    const char* name;
    // Receives a valid file to alter and returns the bytes to write, so a case can change the
    // parts before they are put together or damage the finished bytes.
    std::function<std::vector<std::uint8_t>(layout::TestFile&)> build;
    std::vector<std::string> alerts;
    std::function<bool(int index)> applied;
    bool renamed = false;  // the preset takes the file's name
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a dump
// of the struct's bytes.
void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name;
}

bool All(int)
{
    return true;
}
bool None(int)
{
    return false;
}
// Every index but those of first..last and their layer copies.
std::function<bool(int)> AllBut(int first, int last)
{
    return [first, last](int index) {
        // Layer copies sit at base + 84 (118 to 168) and base + 135 (169 to 219), for bases 34 to
        // 84. Both 124 and 175 lead back to 40, so one range covers a parameter with its copies.
        const int base = index > 117 ? (index >= 169 ? index - 135 : index - 84) : index;
        return base < first || base > last;
    };
}

std::vector<std::uint8_t> Bytes(layout::TestFile& file)
{
    return file.Bytes();
}

void AddRecord(layout::TestChunk& chunk, int id, int value)
{
    layout::Put16(chunk.payload, static_cast<std::uint32_t>(id));
    // The cast keeps the low 16 bits, so -7 is stored as 0xFFF9.
    layout::Put16(chunk.payload, static_cast<std::uint16_t>(value));
}

// The cases fall into levels. A fault in the header or in the bounds of a chunk applies nothing,
// while a chunk that is missing or too new costs just its own indices. Any "not valid" alert keeps
// the old preset name. A newer container or chunk still lets the preset take the file's name, but
// a newer file header does not.
const DamageCase kDamageCases[] = {
    {"Valid", Bytes, {}, All, true},
    {"Empty", [](layout::TestFile&) { return std::vector<std::uint8_t>{}; }, {kNotValid}, None},
    {"ShortHeader",
     [](layout::TestFile& f) {
         auto bytes = f.Bytes();
         // One byte less than the 28-byte header.
         bytes.resize(27);
         return bytes;
     },
     {kNotValid},
     None},
    {"WrongSignature",
     [](layout::TestFile& f) {
         f.signature ^= 0x01000000u;
         return f.Bytes();
     },
     {kNotValid},
     None},
    {"HeaderVersion2",
     [](layout::TestFile& f) {
         f.version = 2;
         return f.Bytes();
     },
     {kNewer},
     None},
    {"HeaderVersion0",
     [](layout::TestFile& f) {
         // Unlike version 2, a version below 1 counts as not valid and not as newer.
         f.version = 0;
         return f.Bytes();
     },
     {kNotValid},
     None},
    {"UnknownKind",
     [](layout::TestFile& f) {
         f.kind = "BREVAN-KALMOR-pq";
         return f.Bytes();
     },
     {kNotValid},
     None},
    {"ContainerOfANewerVersion",
     [](layout::TestFile& f) {
         f.containerVersion = 2;
         return f.Bytes();
     },
     {kNewer},
     None, true},
    {"ChunkOfANewerVersion",
     [](layout::TestFile& f) {
         f.ChunkNamed("comp").version = 2;
         return f.Bytes();
     },
     {kNewer},
     AllBut(38, 42), true},
    {"MissingChunk",
     [](layout::TestFile& f) {
         f.chunks.erase(f.chunks.begin() + 10);  // "lfo1"
         return f.Bytes();
     },
     {kNotValid},
     AllBut(61, 71)},
    {"MissingMidiRecords",
     [](layout::TestFile& f) {
         f.chunks.pop_back();
         return f.Bytes();
     },
     {kNotValid},
     AllBut(10, 13)},
    {"NewerChunkAndMissingChunk",
     [](layout::TestFile& f) {
         f.ChunkNamed("gate").version = 3;
         // Both faults in one file give both alerts, the newer one first, and the two skipped
         // ranges add up.
         f.chunks.erase(f.chunks.begin() + 10);
         return f.Bytes();
     },
     {kNewer, kNotValid},
     [](int i) { return AllBut(34, 37)(i) && AllBut(61, 71)(i); }},
    {"RecordChunkOfSize6",
     [](layout::TestFile& f) {
         auto& limiter = f.ChunkNamed("limt").payload;
         // Four bytes keep the first record, index 83. The two bytes added after it make no whole
         // record and are ignored without an alert, so index 84 and the layer copies of both keep
         // their values.
         limiter.resize(4);
         limiter.push_back(0xAA);
         limiter.push_back(0xBB);
         return f.Bytes();
     },
     {},
     [](int i) { return AllBut(83, 84)(i) || i == 83; }, true},
    {"ShortNameRecord",
     [](layout::TestFile& f) {
         // The name record should have 28 bytes. A short one is refused, yet the parameters in the
         // other chunks are still applied.
         f.ChunkNamed("name").payload.resize(20);
         return f.Bytes();
     },
     {kNotValid},
     All},
    {"SizePastTheContainer",
     [](layout::TestFile& f) {
         // The 400 bytes after the container keep the 200 claimed too many inside the file, so the
         // file's end cannot be what refuses the size.
         f.trailing.assign(400, 0);
         layout::TestChunk& volume = f.ChunkNamed("volm");
         volume.size = static_cast<std::uint32_t>(volume.payload.size()) + 200;
         return f.Bytes();
     },
     {kNotValid},
     None},
    {"ContainerSizePastTheFile",
     [](layout::TestFile& f) {
         // Builds the file once just to measure it, then claims one byte more than follows the
         // first 44.
         auto bytes = f.Bytes();
         f.containerSize = static_cast<std::uint32_t>(bytes.size() - 44 + 1);
         return f.Bytes();
     },
     {kNotValid},
     None},
    {"ChunkSizePastTheFile",
     [](layout::TestFile& f) {
         // Added to an offset in 32 bits, this size would wrap round to a small number: 0xFFFFFFF0
         // + 0x20 gives 0x10. The fault is in the last chunk and still nothing is applied, so the
         // bounds are checked before any value is set.
         f.chunks.back().size = 0xFFFFFFF0u;
         return f.Bytes();
     },
     {kNotValid},
     None},
    {"ImplausiblyLargeRecordChunk",
     [](layout::TestFile& f) {
         // The data is really there and the claimed size is true, so it is the size itself that
         // gets refused.
         f.ChunkNamed("comp").payload.resize(8192, 0);
         return f.Bytes();
     },
     {kNotValid},
     None},
    {"StrayLayerBitsAndForeignIds",
     [](layout::TestFile& f) {
         // These records stand behind the valid ones in their chunks. If one were accepted, it
         // would appear as a change too many. They are skipped without an alert, and the rest of
         // the file loads in full.
         AddRecord(f.ChunkNamed("pret"), 801 | 0x2000, 9);    // no layers on MIDI settings (p94's slot)
         AddRecord(f.ChunkNamed("comp"), 303 | 0x6000, -7);   // both layers at once
         AddRecord(f.ChunkNamed("gate"), 201 | 0x8000, -7);   // bit 15
         AddRecord(f.ChunkNamed("comp"), 299, 5);             // no such id
         AddRecord(f.ChunkNamed("fxga"), 105, 1);             // another slot's parameter
         AddRecord(f.ChunkNamed("fxga"), 100, 1);
         AddRecord(f.ChunkNamed("fxga"), 101 | 0x2000, 0);    // no layers in effect slots
         return f.Bytes();
     },
     {},
     All, true},
    {"LayerTwoRecordSetsOnlyItsCopy",
     [](layout::TestFile& f) {
         auto& compressor = f.ChunkNamed("comp").payload;
         std::vector<std::uint8_t> only;
         // Looks for the layer 2 record of id 303 and copies it out before the payload is
         // replaced. The chunk is then present but nearly empty, which raises no alert: index 175
         // changes, while 40, 124 and the others in the range stay.
         for (std::size_t at = 0; at + 4 <= compressor.size(); at += 4) {
             if (layout::Get16(compressor, at) == (303 | 0x4000)) {
                 only.assign(compressor.begin() + static_cast<long>(at), compressor.begin() + static_cast<long>(at) + 4);
             }
         }
         compressor = only;
         return f.Bytes();
     },
     {},
     [](int i) { return AllBut(38, 42)(i) || i == 40 + 135; }, true},
};

// The fixture already derives from testing::Test, so the parameter comes in through the bare
// interface. TestWithParam would bring in a second Test base.
class DamagedFileTest : public KalmorProcessFilesTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, ShowsItsAlertsAndAppliesOnlyWhatItMay)
{
    const DamageCase& c = GetParam();
    layout::TestFile file = layout::TestFile::Preset([this](int i) { return OtherValue(i); });
    WriteBytes(folder / "case.kalmor", c.build(file));
    const PresetName nameBefore = model.m_presetName;
    // Drops what was recorded while connecting, so the alerts, routed changes and writes below
    // belong to this load.
    Forget();

    model.OpenFile((folder / "case.kalmor").string());

    EXPECT_EQ(Alerts(), c.alerts);
    std::vector<int> expected;
    for (const int index : layout::Indices()) {
        if (c.applied(index)) {
            expected.push_back(index);
        }
    }
    std::vector<int> routed = RoutedTags();
    const std::size_t changes = routed.size();
    // Changes arrive in the file's order and the expected ones in that of the index list, so both
    // are sorted before comparing.
    std::sort(routed.begin(), routed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(routed, expected);
    EXPECT_EQ(changes, expected.size()) << "a value was applied twice";
    // A value that is applied must reach the pedal as one write, and a skipped one must send
    // nothing.
    EXPECT_EQ(Writes().size(), expected.size());
    if (expected.empty()) {
        EXPECT_TRUE(Writes().empty());
    }
    EXPECT_EQ(PresetTextOf(model.m_presetName), c.renamed ? "case" : PresetTextOf(nameBefore));
}

// The case name becomes part of the test's name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

}  // namespace
