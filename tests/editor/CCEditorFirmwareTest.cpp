#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "kalmor/Settings.h"
#include "pedal/KalmorProcess.h"
#include "platform/fake/FakeAlertHost.h"
#include "platform/fake/FakeFileDialogHost.h"
#include "platform/fake/FakeProcessLauncher.h"
#include "platform/fake/FakeUserFolders.h"
#include "tests/editor/EditorFixture.h"
#include "tests/platform/FileBytes.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/updater/UpdaterRecord.h"

namespace {

namespace fs = std::filesystem;

const char* const kProblem =
    "Error!: There was a problem running the Firmware Updater.\n\nPlease ensure the Firmware Updater is in the same "
    "folder as this Editor.";
const char* const kFailed = "Error!: Firmware Update Failed";
const char* const kNoUpdateMode = "Error!: Unable to put device into firmware update mode.";
const char* const kQuestion =
    "Question?: There is a firmware update (version 1.3.01) available for your Kalmor. \n\nDo you want to upgrade the "
    "firmware now?\n\nCurrent firmware version = 1.3.00";

// The argument the updater is told the pedal's ids with, from the build's vendor id.
std::string IdArgument()
{
    char text[32];
    std::snprintf(text, sizeof text, "-id:vid_%04x&pid_8003", static_cast<unsigned>(settings::kPedalVendorId));
    return text;
}

// An open editor on a pedal with firmware 1.3.0, a test image of version 1.3.1 in place of the
// build's, the support folder in a temporary folder and the recording updater as the updater.
class EditorFirmwareTest : public EditorFixture {
protected:
    void SetUp() override
    {
        inheritable = InheritableDescriptors();
        char pattern[] = "/tmp/kalmor-editor-firmware-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        supportFolders.emplace(folder.string());
        log.emplace("KALMOR_TEST_UPDATER_LOG", (folder / "updater.log").string());
        updater.emplace("KALMOR_FIRMWARE_UPDATER", KALMOR_TEST_UPDATER);
        for (int i = 0; i < 2000; ++i) {
            image.push_back(static_cast<std::uint8_t>(i * 31 + 7));
        }
        EditorFixture::SetUp();
        editor->m_process->m_firmwareImage = FirmwareImage{image, 1, 3, 1};
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        fs::remove_all(folder);
    }
    void BeforeOpen() override
    {
        pedal = &bus->AddPedal("A");
        pedal->SetVersion({1, 3, 0, 0, 0, 0});
    }

    // The files in the support folder other than the updater's record.
    std::vector<std::string> FirmwareFiles()
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("updater.log", 0) != 0) {
                names.push_back(name);
            }
        }
        return names;
    }

    std::vector<std::string> Alerts()
    {
        std::vector<std::string> shown;
        for (const auto& call : alerts.Calls()) {
            shown.push_back(call.title + ": " + call.message);
        }
        return shown;
    }

    // The record of the updater's start: its arguments and inherited descriptors.
    std::vector<std::string> UpdaterArguments(std::set<int>* descriptors = nullptr)
    {
        const UpdaterRecord recorded = ReadUpdaterRecord(folder / "updater.log");
        if (descriptors != nullptr) {
            descriptors->insert(recorded.descriptors.begin(), recorded.descriptors.end());
        }
        return recorded.arguments;
    }

    std::set<int> inheritable;
    fs::path folder;
    std::optional<platform::FakeUserFolders> supportFolders;
    std::optional<ScopedEnvironment> log;
    std::optional<ScopedEnvironment> updater;
    std::vector<std::uint8_t> image;
    platform::FakeAlertHost alerts;
    sim::SimulatedPedal* pedal = nullptr;
};

TEST_F(EditorFirmwareTest, TheOfferComesOncePerReconnectAndNoLeavesThePedalAlone)
{
    alerts.SetFallback(platform::AlertAnswer::Alternate);
    timers.RunFor(40);
    ASSERT_EQ(Alerts(), (std::vector<std::string>{kQuestion}));
    // Asked inside the tick, with the ticks held until the answer.
    EXPECT_GT(alerts.Calls()[0].modalDepth, 0);
    timers.RunFor(2000);
    EXPECT_EQ(alerts.Calls().size(), 1u);
    EXPECT_FALSE(pedal->InUpdateMode());
    EXPECT_TRUE(FirmwareFiles().empty());
    EXPECT_FALSE(fs::exists(folder / "updater.log"));

    // Found again after being unplugged, the pedal is asked again.
    bus->Replug(*pedal);
    timers.RunFor(1100);
    EXPECT_EQ(Alerts(), (std::vector<std::string>{kQuestion, kQuestion}));
}

TEST_F(EditorFirmwareTest, YesRunsTheUpdaterOnTheImageAndWaitsForIt)
{
    // An updater that reports a failure has still run: that counts.
    const ScopedEnvironment exit("KALMOR_TEST_UPDATER_EXIT", "1");
    timers.RunFor(40);

    EXPECT_EQ(Alerts(), (std::vector<std::string>{kQuestion}));
    std::set<int> descriptors;
    const std::string file = (folder / "Kalmor_firmware_01.03.01.sfu").string();
    EXPECT_EQ(UpdaterArguments(&descriptors),
              (std::vector<std::string>{"Firmware Updater", "-path:\"" + file + "\"", IdArgument()}));
    EXPECT_EQ(descriptors, inheritable);
    EXPECT_EQ(ReadBytes(folder / "updater.log.image"), image);
    EXPECT_TRUE(pedal->InUpdateMode());
    // The image's file was the offer's own: it is gone.
    EXPECT_EQ(FirmwareFiles(), (std::vector<std::string>{}));
}

TEST_F(EditorFirmwareTest, AnUpdaterThatCannotRunLeavesThePedalInItsNormalMode)
{
    const ScopedEnvironment missing("KALMOR_FIRMWARE_UPDATER", (folder / "no-updater").string());
    timers.RunFor(40);

    EXPECT_EQ(Alerts(), (std::vector<std::string>{kQuestion, kProblem, kFailed}));
    EXPECT_FALSE(pedal->InUpdateMode());
    EXPECT_TRUE(bus->IsPlugged(*pedal));
    EXPECT_TRUE(FirmwareFiles().empty());
}

TEST_F(EditorFirmwareTest, AnOfferedImageWhosePathHoldsAQuoteIsRefusedBeforeThePedalIsSwitched)
{
    // The updater takes the path between double quotes; the support folder's own name has one.
    const fs::path quoted = folder / "my \"kalmor\"";
    fs::create_directory(quoted);
    supportFolders.emplace(quoted.string());
    timers.RunFor(40);

    EXPECT_EQ(Alerts(), (std::vector<std::string>{kQuestion, kFailed}));
    EXPECT_FALSE(pedal->InUpdateMode());
    EXPECT_FALSE(fs::exists(folder / "updater.log"));
    EXPECT_TRUE(fs::is_empty(quoted));
}

TEST_F(EditorFirmwareTest, AModelThatOutlivesItsEditorOffersNothing)
{
    KalmorProcess* model = editor->m_process;
    editor.reset();
    model->m_firmwareCheckDue = true;
    model->Tick();
    EXPECT_TRUE(alerts.Calls().empty());
    EXPECT_FALSE(model->m_offerFirmwareUpdate);
    EXPECT_FALSE(model->m_updateFirmware);
}

// A firmware file of the user's own, chosen with the device tab's firmware button, and what stands
// in its way.
struct UserFileCase {
    const char* name;
    const char* fileName;
    bool updaterRunnable;
    bool pedalThere;
    bool updaterStarts;
    std::vector<std::string> alerts;
    bool switched;  // the pedal was put into its update mode
    bool launched;
};

void PrintTo(const UserFileCase& c, std::ostream* out)
{
    *out << c.name;
}

const UserFileCase kUserFileCases[] = {
    {"Updated", "mine.sfu", true, true, true, {}, true, true},
    {"QuoteInThePath", "my \"best\".sfu", true, true, true, {kFailed}, false, false},
    {"UpdaterNotRunnable", "mine.sfu", false, true, true, {kProblem, kFailed}, false, false},
    {"NoPedal", "mine.sfu", true, false, true, {kNoUpdateMode}, false, false},
    {"UpdaterDoesNotStart", "mine.sfu", true, true, false, {kProblem, kFailed}, true, true},
};

class UserFirmwareFileTest : public EditorFirmwareTest, public testing::WithParamInterface<UserFileCase> {};

TEST_P(UserFirmwareFileTest, GoesThroughTheSameChecksAndIsKept)
{
    const UserFileCase& c = GetParam();
    // The road does not depend on a carried image: this build has none.
    editor->m_process->m_firmwareImage = FirmwareImage{};
    const fs::path file = folder / c.fileName;
    std::ofstream(file) << "the user's firmware";
    platform::FakeProcessLauncher launcher;
    if (!c.updaterRunnable) {
        launcher.SetRunnable({});
    }
    launcher.SetStarts(c.updaterStarts);
    if (!c.pedalThere) {
        bus->Unplug(*pedal);
        timers.RunFor(1100);
        ASSERT_FALSE(editor->m_process->m_connected);
    }

    platform::FakeFileDialogHost dialogs;
    dialogs.Choose(file.string());
    {
        std::lock_guard<std::recursive_mutex> lock(editor->m_mutex);
        CCMsg command(kMsgValueChanged, kCmdUpdateFirmware, 1, 1.0f, nullptr);
        editor->HandleManagerMessage(&command);
    }

    EXPECT_EQ(Alerts(), c.alerts);
    EXPECT_EQ(pedal->InUpdateMode(), c.switched);
    ASSERT_EQ(launcher.Calls().size(), c.launched ? 1u : 0u);
    if (c.launched) {
        EXPECT_EQ(launcher.Calls()[0].path, KALMOR_TEST_UPDATER);
        EXPECT_EQ(launcher.Calls()[0].arguments,
                  (std::vector<std::string>{"Firmware Updater", "-path:\"" + file.string() + "\"", IdArgument()}));
    }
    // Never removed: it is the user's.
    EXPECT_TRUE(fs::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Firmware, UserFirmwareFileTest, testing::ValuesIn(kUserFileCases),
                         [](const testing::TestParamInfo<UserFileCase>& info) { return std::string(info.param.name); });

}  // namespace
