// Writes the fuzz target's seed corpus into the folder given: valid preset files built by the
// program's writer and by the tests' own layout, one with a chunk of a newer version, a backup-like
// run of containers and a whole backup.

#include <cstdio>
#include <string>
#include <vector>

#include "pedal/PresetFileWriter.h"
#include "tests/pedal/BackupFileLayout.h"
#include "tests/pedal/PresetFileLayout.h"

namespace {

// The folder has to exist already, since fopen creates only the file; an older file of that name
// is replaced.
bool Write(const std::string& folder, const char* name, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed after a short write too; its result counts
    // because buffered bytes may fail only when they are flushed here.
    return std::fclose(file) == 0 && ok;
}

std::vector<std::uint8_t> ProgramPreset(int seed)
{
    std::vector<std::uint8_t> file;
    const auto header = FileHeader::Make(kPresetFileKind).Encode();
    file.insert(file.end(), header.begin(), header.end());
    NameRecord name;
    name.tag = {'S', 'E', 'D'};
    const std::string text = "Seed " + std::to_string(seed);
    // The copy has no bounds check, so the text must fit the record's name array.
    std::copy(text.begin(), text.end(), name.name.begin());
    name.storeFlag = seed % 2 == 1;
    // Index 10 gives -80 with seed 1 and -20 with seed 7.
    AppendPresetContainer(file, name, [seed](std::int32_t index) { return static_cast<std::int16_t>(index * seed - 90); });
    return file;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_preset_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = Write(folder, "program-preset-1", ProgramPreset(1));
    // Write stands left of && so that an earlier failure does not keep the later files from being
    // written.
    ok = Write(folder, "program-preset-7", ProgramPreset(7)) && ok;

    layout::TestFile preset = layout::TestFile::Preset([](int index) { return 100 - index; });
    ok = Write(folder, "layout-preset", preset.Bytes()) && ok;
    // Changes the object already written as the plain preset, so this step must stay after that
    // Write.
    preset.ChunkNamed("comp").version = 2;
    ok = Write(folder, "layout-preset-newer-chunk", preset.Bytes()) && ok;

    layout::TestFile backup = layout::TestFile::Preset([](int index) { return index % 7; }, "BKP", "Slot");
    backup.kind = "BREVAN-KALMOR-al";
    const std::vector<std::uint8_t> one = layout::TestFile::Preset([](int index) { return -index; }).Bytes();
    // Leaves out the second file's first 28 bytes, its header, so that its container follows the
    // first one directly.
    backup.trailing.assign(one.begin() + 28, one.end());
    ok = Write(folder, "layout-backup-like", backup.Bytes()) && ok;

    const auto values = [](int index) { return index % 11; };
    // SetlistEntryId(1, 2) is 1000 + 1000 + 40 = 2040, so the last two records give that entry
    // program 5 and preset 120. Even slots are in use.
    const layout::TestBackup full = layout::TestBackup::Of(
        values, {{1, 2}, {2, 3}, {layout::SetlistEntryId(1, 2), 5}, {layout::SetlistEntryId(1, 2) + 1, 120}},
        [&](int slot) { return layout::SlotPreset(values, slot % 2 == 0, "BKP", "Slot " + std::to_string(slot)); });
    ok = Write(folder, "layout-backup", full.Bytes()) && ok;
    return ok ? 0 : 1;
}
