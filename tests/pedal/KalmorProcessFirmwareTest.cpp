#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/fake/FakeUserFolders.h"
#include "tests/pedal/ModelPageFixture.h"
#include "tests/platform/FileBytes.h"

namespace {

namespace fs = std::filesystem;

// What the folder holds: each entry's content, or "link" for a link.
std::map<fs::path, std::string> Contents(const fs::path& folder)
{
    std::map<fs::path, std::string> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::vector<std::uint8_t> bytes = entry.is_symlink() ? std::vector<std::uint8_t>{} : ReadBytes(entry.path());
        contents[entry.path()] = entry.is_symlink() ? "link" : std::string(bytes.begin(), bytes.end());
    }
    return contents;
}

std::string Question(const std::string& current)
{
    return "Question?: There is a firmware update (version 1.3.01) available for your Kalmor. \n\nDo you want to "
           "upgrade the firmware now?\n\nCurrent firmware version = " +
           current;
}

const char* const kFileFailed =
    "Error!: The firmware file could not be written to the support folder, so the firmware was not updated.";

// What the update saw of the firmware file while it ran.
struct UpdateSeen {
    std::string path;
    std::vector<std::uint8_t> bytes;
    unsigned mode = 0;
};

// The model wired as the editor wires it, with a test image of version 1.3.1 in place of the
// build's (which carries none), the support folder in a temporary folder and the editor's update
// recorded.
class KalmorProcessFirmwareTest : public ModelPageFixture {
public:
    void SetUp() override
    {
        ModelPageFixture::SetUp();
        char pattern[] = "/tmp/kalmor-firmware-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        supportFolders = std::make_unique<platform::FakeUserFolders>(folder.string());
        for (int i = 0; i < 3000; ++i) {
            image.push_back(static_cast<std::uint8_t>(i * 13 + 1));
        }
        model.m_firmwareImage = FirmwareImage{image, 1, 3, 1};
        model.m_offerFirmwareUpdate = [this] {
            ++firmwareOffers;
            model.OfferFirmwareUpdate();
        };
        model.m_updateFirmware = [this](const std::string& path) {
            UpdateSeen seen{path, ReadBytes(path), 0};
            struct stat status {};
            if (::lstat(path.c_str(), &status) == 0) {
                seen.mode = status.st_mode;
            }
            updates.push_back(seen);
        };
        ConnectQuietly();
    }
    void TearDown() override { fs::remove_all(folder); }

    // Reads the pedal as a reconnect does and offers the update, answering "No".
    void OfferTo(const std::array<std::uint8_t, 6>& version)
    {
        pedal->SetVersion(version);
        model.ReadFromPedal(true);
        alerts.Answer(platform::AlertAnswer::Alternate);
        Forget();
        model.OfferFirmwareUpdate();
    }

    fs::path folder;
    std::unique_ptr<platform::FakeUserFolders> supportFolders;
    std::vector<std::uint8_t> image;
    std::vector<UpdateSeen> updates;
};

TEST_F(KalmorProcessFirmwareTest, OnlyAPedalWithOlderFirmwareIsAsked)
{
    struct Case {
        std::array<std::uint8_t, 3> version;
        bool asked;
        const char* shown;
    };
    const Case cases[] = {
        {{1, 3, 0}, true, "1.3.00"},  {{1, 3, 1}, false, ""}, {{1, 4, 0}, false, ""},
        {{2, 0, 0}, false, ""},       {{0, 9, 99}, true, "0.9.99"}, {{1, 2, 5}, true, "1.2.05"},
        {{255, 255, 254}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::size_t before = alerts.Calls().size();
        OfferTo({c.version[0], c.version[1], c.version[2], 0, 0, 0});
        ASSERT_EQ(alerts.Calls().size(), before + (c.asked ? 1 : 0));
        if (c.asked) {
            EXPECT_EQ(Alerts().back(), Question(c.shown));
        }
        EXPECT_TRUE(Commands().empty());
    }
    EXPECT_TRUE(updates.empty());

    // A version the full read did not get is unknown, also when another pedal's was read before.
    OfferTo({1, 3, 0, 0, 0, 0});
    const std::size_t before = alerts.Calls().size();
    bus->FailReports({3, 4, 5});  // every attempt of the version read, after the current preset's
    model.ReadFromPedal(true);
    EXPECT_EQ(model.m_version[0], 0xFF);
    model.OfferFirmwareUpdate();
    EXPECT_EQ(alerts.Calls().size(), before);

    // Without an image nothing is ever offered.
    model.m_firmwareImage = FirmwareImage{};
    OfferTo({1, 0, 0, 0, 0, 0});
    EXPECT_EQ(alerts.Calls().size(), before);
}

TEST_F(KalmorProcessFirmwareTest, TheTickOffersOncePerReconnectAndAskingHoldsTheTicks)
{
    pedal->SetVersion({1, 3, 0, 0, 0, 0});
    alerts.SetFallback(platform::AlertAnswer::Alternate);
    model.Reconnect(true);
    model.Tick();
    model.Tick();
    ASSERT_EQ(alerts.Calls().size(), 1u);
    EXPECT_GT(alerts.Calls()[0].modalDepth, 0);
    EXPECT_EQ(firmwareOffers, 1);
    model.Reconnect(true);
    model.Tick();
    EXPECT_EQ(alerts.Calls().size(), 2u);
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(KalmorProcessFirmwareTest, YesWritesTheImageForTheUpdateAndRemovesItAfterwards)
{
    pedal->SetVersion({1, 2, 5, 0, 0, 0});
    model.ReadFromPedal(true);
    Forget();
    model.OfferFirmwareUpdate();

    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].path, (folder / "Kalmor_firmware_01.03.01.sfu").string());
    EXPECT_EQ(updates[0].bytes, image);
    EXPECT_TRUE(S_ISREG(updates[0].mode));
    EXPECT_EQ(updates[0].mode & 0777, 0600u);
    EXPECT_TRUE(fs::is_empty(folder));
    // Switching the pedal is the update's business, not the offer's.
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(model.m_firmwareCheckDue);
}

// Something in the way of the firmware file.
struct FileCase {
    const char* name;
    std::function<void(const fs::path& folder)> prepare;
    const char* written;  // the name the image went to; null: none, and the update did not run
};

void PrintTo(const FileCase& c, std::ostream* out)
{
    *out << c.name;
}

void Put(const fs::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

const FileCase kFileCases[] = {
    {"NameTaken", [](const fs::path& f) { Put(f / "Kalmor_firmware_01.03.01.sfu", "mine"); },
     "Kalmor_firmware_01.03.01.sfu1"},
    {"NameAndNextTakenByAFileAndALink",
     [](const fs::path& f) {
         Put(f / "Kalmor_firmware_01.03.01.sfu", "mine");
         Put(f / "victim", "not to be written");
         fs::create_symlink(f / "victim", f / "Kalmor_firmware_01.03.01.sfu1");
     },
     "Kalmor_firmware_01.03.01.sfu11"},
    {"EveryNameTaken",
     [](const fs::path& f) {
         std::string name = "Kalmor_firmware_01.03.01.sfu";
         for (int i = 0; i < 8; ++i, name += "1") {
             Put(f / name, "mine");
         }
     },
     nullptr},
};

class FirmwareFileTest : public KalmorProcessFirmwareTest, public testing::WithParamInterface<FileCase> {};

TEST_P(FirmwareFileTest, TheImageGoesToAFileOfItsOwnOrNowhere)
{
    const FileCase& c = GetParam();
    c.prepare(folder);
    const std::map<fs::path, std::string> before = Contents(folder);
    pedal->SetVersion({1, 3, 0, 0, 0, 0});
    model.ReadFromPedal(true);
    model.OfferFirmwareUpdate();

    if (c.written != nullptr) {
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].path, (folder / c.written).string());
        EXPECT_EQ(updates[0].bytes, image);
        EXPECT_EQ(Alerts().size(), 1u);  // the question only
    } else {
        EXPECT_TRUE(updates.empty());
        EXPECT_EQ(Alerts().back(), kFileFailed);
    }
    // Only the offer's own file is gone; what was there stays as it was.
    EXPECT_EQ(Contents(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Firmware, FirmwareFileTest, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(KalmorProcessFirmwareTest, AFileThatCannotBeWrittenLeavesThePedalAlone)
{
    pedal->SetVersion({1, 3, 0, 0, 0, 0});
    model.ReadFromPedal(true);

    // No support folder to be had.
    {
        platform::FakeUserFolders none(std::nullopt);
        model.OfferFirmwareUpdate();
    }
    // The writing stops part way, as on a full disk: the process may not write files beyond 1000 bytes.
    struct rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const struct rlimit small = {1000, previous.rlim_max};
    void (*handler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    model.OfferFirmwareUpdate();
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, handler);

    EXPECT_EQ(Alerts(), (std::vector<std::string>{Question("1.3.00"), kFileFailed, Question("1.3.00"), kFileFailed}));
    EXPECT_TRUE(updates.empty());
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(KalmorProcessFirmwareTest, UpdateModeIsOneWriteAndNoRead)
{
    EXPECT_TRUE(model.EnterFirmwareMode());
    const auto& transcript = bus->Transcript();
    ASSERT_EQ(transcript.size(), 2u);
    for (const auto& entry : transcript) {
        EXPECT_EQ(entry.direction, sim::SimulatedPedalBus::Direction::kOut);
        EXPECT_TRUE(entry.delivered);
    }
    EXPECT_EQ(Commands(), (std::vector<std::string>{"W 4/3 0,0,0,0 =00"}));
    // The pedal left for its update mode: it is no longer there to switch.
    EXPECT_EQ(pedal->ProductId(), sim::kUpdateModeProductId);
    Forget();
    EXPECT_FALSE(model.EnterFirmwareMode());
    for (const auto& entry : bus->Transcript()) {
        EXPECT_FALSE(entry.delivered);
    }
    Forget();
    model.m_connected = false;
    EXPECT_FALSE(model.EnterFirmwareMode());
    EXPECT_TRUE(bus->Transcript().empty());
}

}  // namespace
