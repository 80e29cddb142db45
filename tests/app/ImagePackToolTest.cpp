/*
 * Packs small pictures into image pack files and checks that the toolkit's loaders read the same
 * pixels back. PackImageFromRgb lays out the pixels, EncodeImageRecord makes a record of them, and
 * WriteImagePacks splits the records over numbered packs, with EncipherImageResource as its
 * cipher. Loading undoes that through the DecipherImageResource hook, so the fixture registers the
 * hook and gives its tests an empty folder. The tests on splitting and pixel layout need neither.
 * The rest write PAM pictures and manifests, good and bad, and check the error text as well as the
 * result.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/DecipherImageResource.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCImageStrip.h"
#include "toolkit/Toolkit.h"
#include "tools/imagepack/ImageManifest.h"
#include "tools/imagepack/ImagePackWriter.h"
#include "tools/imagepack/PackImage.h"
#include "tools/imagepack/PamImage.h"
#include "tools/imagepack/TestImages.h"

namespace {

// The order of the checks matters: an unloaded bitmap stops the chain first, and the size check
// comes before memcmp so that it cannot read past the bitmap's buffer. The bitmap may hold more
// bytes than the image, and the surplus is not compared.
bool SamePixels(const CCBitmap& bitmap, const PackImage& image)
{
    return bitmap.IsLoaded() && bitmap.Width() == image.width && bitmap.Height() == image.height &&
           bitmap.HasAlpha() == image.alpha && bitmap.PixelBytes() >= image.pixels.size() &&
           std::memcmp(bitmap.Pixels(), image.pixels.data(), image.pixels.size()) == 0;
}

// The hook is registered with the toolkit rather than held by the fixture, so TearDown has to
// clear it or it would stay in force for later tests in the same process.
class WithDecipherHook : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterToolkitCallback(kToolkitHookImageDecipher, &DecipherImageResource);
        static int serial = 0;
        // The process id keeps parallel runs apart, and the serial, which lives on between tests,
        // keeps the tests of one run apart. A process id can come round again, so whatever an
        // earlier run left under the name is removed before the folder is made.
        m_folder = std::filesystem::temp_directory_path() /
                   ("kalmor-tool-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        RegisterToolkitCallback(kToolkitHookImageDecipher, ImageDecipherHook{nullptr});
        std::filesystem::remove_all(m_folder);
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_folder / name); }

    std::filesystem::path m_folder;
};

using BuiltImagePackTest = WithDecipherHook;

// The test images, packed as the build packs the artwork, load from a data folder through the
// cache. (The build's own data folder holds the page's artwork, which ArtworkTest checks.)
TEST_F(BuiltImagePackTest, EveryTestImageLoadsFromTheDataFolderThroughTheCache)
{
    std::vector<PackRecord> records;
    for (const TestImage& t : MakeTestImages()) {
        records.push_back({t.id, EncodeImageRecord(PackImageFromRgb(t.image))});
    }
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(WriteImagePacks(m_folder.string(), "Kalmor.dat", records, &EncipherImageResource, PackLimits{},
                                &written, &error))
        << error;
    const char* previous = std::getenv("KALMOR_DATA_DIR");
    // Copied before setenv, which may invalidate the pointer getenv returned; afterwards previous
    // just tells whether the variable was set.
    const std::string saved = previous != nullptr ? previous : "";
    setenv("KALMOR_DATA_DIR", m_folder.c_str(), 1);
    SetAppString(kAppStringBundleId, "com.brevan");
    SetAppString(kAppStringImageFile, "Kalmor.dat");
    ToolkitInit();
    CCBitmapManager* cache = GetBitmapManager();
    ASSERT_NE(cache, nullptr);
    for (const TestImage& t : MakeTestImages()) {
        // The expected pixels are worked out from a second call of MakeTestImages, so that
        // function has to give the same ids and pictures each time.
        const PackImage expected = PackImageFromRgb(t.image);
        CCBitmap* bitmap = cache->GetBitmap(std::int32_t(t.id), false);
        ASSERT_NE(bitmap, nullptr) << t.name;
        EXPECT_TRUE(SamePixels(*bitmap, expected)) << t.name;
        cache->Release(bitmap);
    }
    CCImageStrip* strip = cache->GetImageStripByCount(kTestImageStrip, 4, false);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->FrameWidth(), 32);
    cache->Release(strip);
    ToolkitShutdown();
    if (previous != nullptr) {
        setenv("KALMOR_DATA_DIR", saved.c_str(), 1);
    } else {
        // An unset variable is not the same as an empty one, so it is removed again instead of
        // being set to the empty saved string.
        unsetenv("KALMOR_DATA_DIR");
    }
}

using ImagePackToolTest = WithDecipherHook;

TEST_F(ImagePackToolTest, SplitPacksLoadBackUnderTheirPackNumbers)
{
    std::vector<PackImage> images;
    std::vector<PackRecord> records;
    for (std::uint32_t i = 0; i < 7; ++i) {
        RgbImage rgb{std::int32_t(3 + i), 2, i % 2 == 1, {}};
        rgb.samples.resize(std::size_t(rgb.width) * 2 * (rgb.alpha ? 4 : 3));
        for (std::size_t k = 0; k < rgb.samples.size(); ++k) {
            rgb.samples[k] = std::uint8_t(i * 31 + k * 5);
        }
        images.push_back(PackImageFromRgb(rgb));
        records.push_back({500 + i, EncodeImageRecord(images.back())});
    }
    // Leftovers of an earlier, larger run must not extend the search.
    std::ofstream(m_folder / "Kalmor3.dat") << "old";
    std::ofstream(m_folder / "Kalmor4.dat") << "old";

    PackLimits limits;
    limits.maxEntries = 3;
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(WriteImagePacks(m_folder.string(), "Kalmor.dat", records, &EncipherImageResource, limits, &written,
                                &error))
        << error;
    // Seven records at three to a pack make packs of 3, 3 and 1: Kalmor.dat, Kalmor1.dat and
    // Kalmor2.dat.
    EXPECT_EQ(written.size(), 3u);
    EXPECT_TRUE(Exists("Kalmor2.dat"));
    EXPECT_FALSE(Exists("Kalmor3.dat"));
    EXPECT_FALSE(Exists("Kalmor4.dat"));
    EXPECT_FALSE(Exists("Kalmor.dat.part"));

    for (std::size_t i = 0; i < images.size(); ++i) {
        CCBitmap bitmap;
        // The loader is told the first file's name and an id but not the pack, so it has to find
        // the pack itself: id 506, the seventh record, lies alone in Kalmor2.dat.
        EXPECT_TRUE(bitmap.LoadFromImagePackSequence(m_folder.string(), "Kalmor.dat", std::int32_t(500 + i)));
        EXPECT_TRUE(SamePixels(bitmap, images[i])) << "image " << i << " in pack " << i / 3;
    }

    // The same records rewritten without a split leave a single pack.
    ASSERT_TRUE(WriteImagePacks(m_folder.string(), "Kalmor.dat", records, &EncipherImageResource, PackLimits{},
                                &written, &error));
    // The list still held three names from the split run, so a size of 1 also shows that
    // WriteImagePacks replaces its contents instead of adding to them.
    EXPECT_EQ(written.size(), 1u);
    EXPECT_FALSE(Exists("Kalmor1.dat"));
}

TEST(ImagePackSplitTest, PacksFillUpToTheirEntryAndByteLimits)
{
    auto records = [](std::initializer_list<std::size_t> sizes) {
        std::vector<PackRecord> out;
        std::uint32_t id = 1;
        for (std::size_t s : sizes) {
            out.push_back({id++, std::vector<std::uint8_t>(s, 1)});
        }
        return out;
    };
    struct Case {
        const char* name;
        std::vector<PackRecord> records;
        PackLimits limits;
        bool ok;
        std::vector<std::size_t> packSizes;
    };
    // At 55 bytes the second record no longer fits, so each gets a pack of its own at 4 + 16 + 10
    // = 30. The 100-byte record would need 120 even alone, more than the limit of 60, so the split
    // fails. Having no records is a success with no packs, while a record of no bytes is refused.
    const Case cases[] = {
        {"all in one", records({10, 10, 10}), {}, true, {3}},
        {"entry limit", records({1, 1, 1, 1, 1}), {2, 0xFFFFFFFFu}, true, {2, 2, 1}},
        // 4 + 16 per entry + the records: two of 10 bytes need 56
        {"byte limit, exactly full", records({10, 10, 10}), {4095, 56}, true, {2, 1}},
        {"byte limit, one short", records({10, 10, 10}), {4095, 55}, true, {1, 1, 1}},
        {"a record too large for any pack", records({10, 100}), {4095, 60}, false, {}},
        {"an empty record", records({10, 0}), {}, false, {}},
        {"nothing to pack", records({}), {}, true, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<PackRecord>> packs;
        EXPECT_EQ(SplitIntoPacks(c.records, c.limits, &packs), c.ok) << c.name;
        if (c.ok) {
            std::vector<std::size_t> sizes;
            for (const auto& p : packs) {
                sizes.push_back(p.size());
            }
            EXPECT_EQ(sizes, c.packSizes) << c.name;
        }
    }
}

TEST(PackImageTest, RowsAreTurnedOverSwappedPremultipliedAndPadded)
{
    // 2 x 2, top row red then half-transparent white, bottom row green then clear blue.
    const RgbImage rgba{2, 2, true, {255, 0, 0, 255, 255, 255, 255, 128, 0, 255, 0, 255, 0, 0, 255, 0}};
    const PackImage a = PackImageFromRgb(rgba);
    // Bytes come out as blue, green, red, alpha. The white pixel at alpha 128 becomes 255 * 128 /
    // 255 = 128 in each colour, and the clear blue loses its colour altogether, 255 * 0 / 255 = 0.
    EXPECT_EQ(a.pixels, (std::vector<std::uint8_t>{0, 255, 0, 255, 0, 0, 0, 0,  // bottom row first
                                                   0, 0, 255, 255, 128, 128, 128, 128}));
    const RgbImage rgb{1, 2, false, {1, 2, 3, 4, 5, 6}};
    const PackImage b = PackImageFromRgb(rgb);
    EXPECT_EQ(b.pixels, (std::vector<std::uint8_t>{6, 5, 4, 0, 3, 2, 1, 0}));

    const std::vector<std::uint8_t> record = EncodeImageRecord(b);
    ASSERT_EQ(record.size(), kImageRecordHeaderBytes + 8);
    // The checks read the last byte of each big-endian field, the low one, which is enough for
    // values as small as these.
    EXPECT_EQ(record[13], kImageRecordHeaderBytes);  // pixel-data offset, big-endian
    EXPECT_EQ(record[21], 1);                         // width
    EXPECT_EQ(record[25], 2);                         // height
    EXPECT_EQ(record[29], 24);                        // bits per pixel
}

TEST_F(ImagePackToolTest, PamFilesRoundTripAndBadOnesAreRefusedWithAReason)
{
    const RgbImage image{3, 2, true, std::vector<std::uint8_t>(24, 77)};
    const std::string good = (m_folder / "good.pam").string();
    ASSERT_TRUE(WritePamImage(good, image));
    RgbImage read;
    std::string error;
    ASSERT_TRUE(ReadPamImage(good, &read, &error)) << error;
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.height, 2);
    EXPECT_TRUE(read.alpha);
    EXPECT_EQ(read.samples, image.samples);

    // 18 bytes are exactly 3 x 2 pixels of three one-byte samples, so the bad number case fails
    // for its header and not for want of pixels. The case that ends early has 17.
    const std::string pixels(18, 'x');
    const struct {
        const char* name;
        std::string text;
    } bad[] = {
        {"not PAM", "P6\n3 2\n255\n" + pixels},
        {"grey", "P7\nWIDTH 3\nHEIGHT 2\nDEPTH 1\nMAXVAL 255\nTUPLTYPE GRAYSCALE\nENDHDR\n" + pixels},
        {"16-bit", "P7\nWIDTH 3\nHEIGHT 2\nDEPTH 3\nMAXVAL 65535\nTUPLTYPE RGB\nENDHDR\n" + pixels},
        {"zero width", "P7\nWIDTH 0\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n"},
        {"bad number", "P7\nWIDTH 3x\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n" + pixels},
        {"pixels end early", "P7\nWIDTH 3\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\nENDHDR\n" + pixels.substr(1)},
        {"no end of header", "P7\nWIDTH 3\nHEIGHT 2\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB\n"},
    };
    for (const auto& b : bad) {
        const std::string path = (m_folder / "bad.pam").string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << b.text;
        // Cleared so that the message of the case before, which also names bad.pam, cannot satisfy
        // the check.
        error.clear();
        EXPECT_FALSE(ReadPamImage(path, &read, &error)) << b.name;
        EXPECT_NE(error.find("bad.pam"), std::string::npos) << b.name << ": " << error;
    }
}

TEST_F(ImagePackToolTest, ManifestListsEachIdOnceWithItsFile)
{
    ASSERT_TRUE(WritePamImage((m_folder / "a.pam").string(), RgbImage{2, 1, false, {1, 2, 3, 4, 5, 6}}));
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        std::size_t images;
        const char* errorHolds;
    };
    const Case cases[] = {
        {"comments and blank lines", "# images\n\n7 a.pam  # the first\n8 a.pam\n", true, 2, ""},
        {"an id listed twice", "7 a.pam\n7 a.pam\n", false, 0, ":2: image id 7 is listed twice"},
        {"no file", "7\n", false, 0, ":1: expected"},
        {"extra field", "7 a.pam b.pam\n", false, 0, ":1: expected"},
        {"id not a number", "seven a.pam\n", false, 0, ":1: expected"},
        {"id too large", "4294967296 a.pam\n", false, 0, ":1: expected"},
        {"missing image", "7 missing.pam\n", false, 0, ":1: "},
    };
    for (const Case& c : cases) {
        const std::string manifest = (m_folder / "images.txt").string();
        std::ofstream(manifest, std::ios::trunc) << c.text;
        std::vector<ManifestImage> images;
        std::string error;
        EXPECT_EQ(ReadImageManifest(manifest, &images, &error), c.ok) << c.name;
        if (c.ok) {
            ASSERT_EQ(images.size(), c.images) << c.name;
            EXPECT_EQ(images[0].id, 7u);
            EXPECT_EQ(images[0].image.width, 2);
        } else {
            EXPECT_NE(error.find(c.errorHolds), std::string::npos) << c.name << ": " << error;
        }
    }
}

}  // namespace
