/*
 * Tests how a bitmap is found in a numbered sequence of pack files, parsed, and held in memory.
 * Most tests build packs byte by byte, damage one field, and check both the load result and the
 * list of hook calls, which shows which packs had a record read. Other tests cover the check that
 * a sequence is whole, the run object that keeps pack files open between loads, and the naming of
 * numbered packs. The remaining ones cover how strips divide their width into frames and what
 * Create and Reset do to pixels and flags.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/toolkit/ImagePackFixture.h"
#include "toolkit/AppStringTable.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCImageStrip.h"
#include "toolkit/ImagePackFile.h"

namespace {

constexpr std::uint32_t kId = 42;
// Fills packs that must be searched and passed over when kId is requested.
constexpr std::uint32_t kOtherId = 43;

// Overwrites a big-endian 32-bit field in a copy of the record. The tests use offset 10 for the
// pixel-data offset, 18 for the width and 22 for the height. The edit happens before Pack
// enciphers the record, so the loader meets the changed value only after the hook has run.
PackRecord WithField32(PackRecord r, std::size_t at, std::uint32_t v)
{
    r.bytes[at] = std::uint8_t(v >> 24);
    r.bytes[at + 1] = std::uint8_t(v >> 16);
    r.bytes[at + 2] = std::uint8_t(v >> 8);
    r.bytes[at + 3] = std::uint8_t(v);
    return r;
}

// Sets the big-endian 16-bit depth at bytes 28 and 29, again in a copy.
PackRecord WithBitsPerPixel(PackRecord r, std::uint16_t bits)
{
    r.bytes[28] = std::uint8_t(bits >> 8);
    r.bytes[29] = std::uint8_t(bits);
    return r;
}

// Shortens a record from its end. Some cases wrap a whole pack file in a PackRecord with id 0 just
// to cut it with this.
PackRecord Truncated(PackRecord r, std::size_t length)
{
    r.bytes.resize(length);
    return r;
}

using ImagePackLoaderTest = ImagePackFixture;

// The hook list tells how far a load got. An empty list means the index already ruled the entry
// out, {0} means the record was deciphered and then refused, and {0, 1} means the search went on
// to the next pack after a refusal.
TEST_F(ImagePackLoaderTest, SearchesThePacksInOrderAndParsesWhatTheHookDeciphers)
{
    const PackImage small24 = Image(13, 7, false, 3);  // rows of 39 bytes padded to 40
    const PackImage small32 = Image(5, 4, true, 9);
    const PackRecord good24 = Record(kId, small24);
    const PackRecord good32 = Record(kId, small32);
    // Applies an edit to a copy of the pack bytes, so a damaged pack can be written within one
    // expression.
    const auto packBytes = [](std::vector<std::uint8_t> bytes, const std::function<void(std::vector<std::uint8_t>&)>& f) {
        f(bytes);
        return bytes;
    };

    struct Case {
        const char* name;
        std::function<void(ImagePackLoaderTest&)> build;
        std::string baseName;
        bool loaded;
        std::vector<std::int32_t> hookPacks;  // pack number of every hook call, in order
        const PackImage* expected;            // the image that loads
    };
    const Case cases[] = {
        {"the id only in the second pack loads from it, pack number 1 to the hook",
         [&](ImagePackLoaderTest& t) {
             t.WriteFile("Kalmor.dat", Pack({Record(kOtherId, small32)}, 0));
             t.WriteFile("Kalmor1.dat", Pack({good24}, 1));
         },
         "Kalmor.dat", true, {1}, &small24},
        {"a 32-bit record keeps its alpha", [&](ImagePackLoaderTest& t) { t.WriteFile("Kalmor.dat", Pack({good32}, 0)); },
         "Kalmor.dat", true, {0}, &small32},
        {"an id in no pack stops at the first missing pack file",
         [&](ImagePackLoaderTest& t) {
             t.WriteFile("Kalmor.dat", Pack({Record(kOtherId, small24)}, 0));
             t.WriteFile("Kalmor1.dat", Pack({Record(kOtherId, small24)}, 1));
             t.WriteFile("Kalmor3.dat", Pack({good24}, 3));  // beyond the missing Kalmor2.dat
         },
         "Kalmor.dat", false, {}, nullptr},
        {"a base name without a dot gives name, name1",
         [&](ImagePackLoaderTest& t) {
             t.WriteFile("images", Pack({Record(kOtherId, small24)}, 0));
             t.WriteFile("images1", Pack({good24}, 1));
         },
         "images", true, {1}, &small24},
        {"length 0 moves on to the next pack, past a later entry with the same id",
         [&](ImagePackLoaderTest& t) {
             std::vector<std::uint8_t> first = Pack({Record(kId, small32), Record(kId, small32)}, 0);
             // The length is 64 bits wide, high word first, so both words have to be cleared. The
             // second entry with the same id is intact, yet it is not tried: the first match
             // settles this pack.
             PutBig32(first, EntryLengthField(0), 0);
             PutBig32(first, EntryLengthField(0) + 4, 0);
             t.WriteFile("Kalmor.dat", first);
             t.WriteFile("Kalmor1.dat", Pack({good24}, 1));
         },
         "Kalmor.dat", true, {1}, &small24},
        {"only the first entry with an id counts",
         [&](ImagePackLoaderTest& t) { t.WriteFile("Kalmor.dat", Pack({good24, good32}, 0)); }, "Kalmor.dat", true,
         {0}, &small24},
        {"a count of 4096 makes the pack hold nothing",
         [&](ImagePackLoaderTest& t) {
             std::vector<std::uint8_t> first = Pack({good32}, 0);
             // The first word of a pack is its record count. The record itself is intact, so the
             // hook list {1} shows that the count alone ruled the pack out.
             PutBig32(first, 0, 4096);
             t.WriteFile("Kalmor.dat", first);
             t.WriteFile("Kalmor1.dat", Pack({good24}, 1));
         },
         "Kalmor.dat", true, {1}, &small24},
        {"a count of 0, an empty file and a cut index are skipped",
         [&](ImagePackLoaderTest& t) {
             t.WriteFile("Kalmor.dat", {0, 0, 0, 0});
             t.WriteFile("Kalmor1.dat", {});
             // Twenty bytes end inside the index of two entries, so the pack is passed over and
             // the search continues with pack 3.
             t.WriteFile("Kalmor2.dat", Truncated(PackRecord{0, Pack({good32, Record(kOtherId, small32)}, 2)}, 20).bytes);
             t.WriteFile("Kalmor3.dat", Pack({good24}, 3));
         },
         "Kalmor.dat", true, {3}, &small24},
        {"an entry reaching past the end of the file is not read",
         [&](ImagePackLoaderTest& t) {
             std::vector<std::uint8_t> first = Pack({good32}, 0);
             // One byte missing from the file makes its last entry reach past the end. The entry
             // is rejected from the index, before the hook sees anything.
             t.WriteFile("Kalmor.dat", Truncated(PackRecord{0, first}, first.size() - 1).bytes);
             t.WriteFile("Kalmor1.dat", Pack({good24}, 1));
         },
         "Kalmor.dat", true, {1}, &small24},
        {"an entry whose offset lies past the end of the file is not read",
         [&](ImagePackLoaderTest& t) {
             t.WriteFile("Kalmor.dat", packBytes(Pack({good32}, 0), [](std::vector<std::uint8_t>& b) {
                             PutBig32(b, EntryOffsetField(0), 0xFFFFFF00u);
                         }));
         },
         "Kalmor.dat", false, {}, nullptr},
        {"a length of 2^32 or more cannot be loaded",
         [&](ImagePackLoaderTest& t) {
             t.WriteFile("Kalmor.dat", packBytes(Pack({good32}, 0), [](std::vector<std::uint8_t>& b) {
                             // A 1 in the high word adds 2^32 to the true length. A loader that
                             // looked at the low word alone would see the original length and
                             // wrongly accept the entry.
                             PutBig32(b, EntryLengthField(0), 1);
                         }));
         },
         "Kalmor.dat", false, {}, nullptr},
        {"a pixel-data offset equal to the length gives no image",
         [&](ImagePackLoaderTest& t) {
             // An offset equal to the record length points just past its last byte. The header has
             // to be deciphered before this can be noticed, hence the one hook call.
             t.WriteFile("Kalmor.dat", Pack({WithField32(good24, 10, std::uint32_t(good24.bytes.size()))}, 0));
         },
         "Kalmor.dat", false, {0}, nullptr},
        {"a record shorter than its header does not load",
         [&](ImagePackLoaderTest& t) { t.WriteFile("Kalmor.dat", Pack({Truncated(good24, 29)}, 0)); }, "Kalmor.dat",
         false, {0}, nullptr},
        {"a record one byte short of its last row does not load",
         [&](ImagePackLoaderTest& t) { t.WriteFile("Kalmor.dat", Pack({Truncated(good24, good24.bytes.size() - 1)}, 0)); },
         "Kalmor.dat", false, {0}, nullptr},
        {"a height of -10 does not load",
         [&](ImagePackLoaderTest& t) { t.WriteFile("Kalmor.dat", Pack({WithField32(good24, 22, std::uint32_t(-10))}, 0)); },
         "Kalmor.dat", false, {0}, nullptr},
        {"two negative sides do not load though their product is positive",
         [&](ImagePackLoaderTest& t) {
             // Multiplied together, -2 and -3 give 6 pixels or 24 bytes, which the record could
             // supply. The sign of each side therefore has to be checked before the product.
             t.WriteFile("Kalmor.dat",
                         Pack({WithField32(WithField32(good32, 18, std::uint32_t(-2)), 22, std::uint32_t(-3))}, 0));
         },
         "Kalmor.dat", false, {0}, nullptr},
        {"a size whose byte count overflows 32 bits does not load",
         [&](ImagePackLoaderTest& t) {
             // 0x10000 x 0x10000 x 4 is 2^34, which becomes 0 when cut to 32 bits and would then
             // fit in any record.
             t.WriteFile("Kalmor.dat", Pack({WithField32(WithField32(good32, 18, 0x10000), 22, 0x10000)}, 0));
         },
         "Kalmor.dat", false, {0}, nullptr},
        {"a size whose row bytes times height overflow 64 bits does not load",
         [&](ImagePackLoaderTest& t) {
             // Row bytes times height come to 2^64 - 2^34 + 4, above the largest signed 64-bit
             // value, so a signed product would turn negative and slip under a check against the
             // record size.
             t.WriteFile("Kalmor.dat",
                         Pack({WithField32(WithField32(good32, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF)}, 0));
         },
         "Kalmor.dat", false, {0}, nullptr},
        {"a damaged first pack does not hide the image in the next",
         [&](ImagePackLoaderTest& t) {
             // A height of 0 is refused only after deciphering, and the search then moves on, so
             // the hook sees pack 0 and then pack 1.
             t.WriteFile("Kalmor.dat", Pack({WithField32(good24, 22, 0)}, 0));
             t.WriteFile("Kalmor1.dat", Pack({good32}, 1));
         },
         "Kalmor.dat", true, {0, 1}, &small32},
        {"a record enciphered for another pack number does not parse",
         [&](ImagePackLoaderTest& t) { t.WriteFile("Kalmor.dat", Pack({good24}, 1)); }, "Kalmor.dat", false, {0},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A pack left over from an earlier case could continue the sequence of this one.
        for (const auto& e : std::filesystem::directory_iterator(Folder())) {
            std::filesystem::remove(e.path());
        }
        Calls().clear();
        c.build(*this);

        CCBitmap bitmap;
        EXPECT_EQ(bitmap.LoadFromImagePackSequence(Folder(), c.baseName, kId), c.loaded);
        EXPECT_EQ(bitmap.IsLoaded(), c.loaded);
        std::vector<std::int32_t> packs;
        for (const HookCall& call : Calls()) {
            packs.push_back(call.pack);
            // The entries with other ids are skipped by the index and are never deciphered.
            EXPECT_EQ(call.id, kId);
        }
        EXPECT_EQ(packs, c.hookPacks);
        if (c.expected) {
            EXPECT_EQ(bitmap.Width(), c.expected->width);
            EXPECT_EQ(bitmap.Height(), c.expected->height);
            EXPECT_EQ(bitmap.HasAlpha(), c.expected->alpha);
            EXPECT_TRUE(bitmap.IsBlendScaled());
            EXPECT_FALSE(bitmap.IsTopDown());
            // The comparison below reads this many bytes from the bitmap, so a smaller buffer has
            // to stop the test first.
            ASSERT_GE(bitmap.PixelBytes(), c.expected->pixels.size());
            EXPECT_EQ(std::memcmp(bitmap.Pixels(), c.expected->pixels.data(), c.expected->pixels.size()), 0);
        } else {
            // A failed load leaves the bitmap empty, even when a header with a plausible size was
            // parsed.
            EXPECT_EQ(bitmap.Width(), 0);
            EXPECT_EQ(bitmap.Height(), 0);
            EXPECT_EQ(bitmap.Pixels(), nullptr);
        }
    }
}

TEST_F(ImagePackLoaderTest, AnyBitDepthButThirtyTwoIsTwentyFourBit)
{
    const PackImage image = Image(6, 3, true);
    // 0x2000 is 32 with its two bytes swapped, so it catches a depth read in the wrong byte order.
    // The image is written at 32 bits, 24 bytes a row, which leaves more than enough data for rows
    // of 20.
    for (std::uint16_t bits : {24, 8, 0, 31, 33, 0x2000}) {
        SCOPED_TRACE(bits);
        WriteFile("Kalmor.dat", Pack({WithBitsPerPixel(Record(kId, image), bits)}, 0));
        CCBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadFromImagePackSequence(Folder(), "Kalmor.dat", kId));
        EXPECT_FALSE(bitmap.HasAlpha());
        EXPECT_EQ(bitmap.RowBytes(), 20);  // 6 x 3 bytes padded to 4
    }
}

TEST_F(ImagePackLoaderTest, WithoutAHookRecordsAreParsedAsStored)
{
    // A null hook replaces the fixture's own. The pack below is stored unenciphered to match, and
    // the call list stays empty.
    RegisterToolkitCallback(kToolkitHookImageDecipher, ImageDecipherHook{nullptr});
    const PackImage image = Image(4, 4, false);
    WriteFile("Kalmor.dat", Pack({Record(kId, image)}, 0, false));
    CCBitmap bitmap;
    EXPECT_TRUE(bitmap.LoadFromImagePackSequence(Folder(), "Kalmor.dat", kId));
    EXPECT_EQ(bitmap.Width(), 4);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ImagePackLoaderTest, LoadingByIdUsesTheBundleAndPackNamedInTheStringTable)
{
    UseAsDataFolder();
    WriteFile("Kalmor.dat", Pack({Record(kId, Image(7, 2, true))}, 0));
    CCBitmap loaded(kId, false);
    CCBitmap missing(kOtherId, true);
    // The folder is looked up when a bitmap loads, so the two bitmaps above had to be constructed
    // before this change. The last one asks for an id that does exist and fails only because of
    // the folder.
    setenv("KALMOR_DATA_DIR", (Folder() + "/absent").c_str(), 1);
    CCBitmap noBundle(kId, false);

    EXPECT_TRUE(loaded.IsLoaded());
    EXPECT_TRUE(loaded.HasAlpha()) << "the record's depth replaces the flag";
    EXPECT_FALSE(missing.IsLoaded());
    EXPECT_TRUE(missing.HasAlpha()) << "the flag stands for a bitmap that did not load";
    EXPECT_FALSE(noBundle.IsLoaded());
}

// A sequence is whole when its first pack exists and every pack up to the first missing number has
// a complete index and complete records.
TEST_F(ImagePackLoaderTest, SequenceIsWholeOnlyWhenEveryPackHoldsAllItsRecords)
{
    const PackRecord image = Record(kId, Image(13, 7, false, 3));
    const PackRecord other = Record(kId + 1, Image(5, 4, true, 9));
    const auto cut = [](std::vector<std::uint8_t> bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    const auto withLength = [](std::vector<std::uint8_t> bytes, std::uint32_t length) {
        PutBig32(bytes, EntryLengthField(0) + 4, length);  // the low word of the 64-bit length
        return bytes;
    };
    const std::vector<std::uint8_t> two = Pack({image, other}, 1);
    const struct {
        const char* name;
        std::vector<std::pair<const char*, std::vector<std::uint8_t>>> files;
        bool whole;
    } cases[] = {
        {"one pack", {{"Kalmor.dat", Pack({image}, 0)}}, true},
        {"two packs", {{"Kalmor.dat", Pack({image}, 0)}, {"Kalmor1.dat", two}}, true},
        {"no pack", {}, false},
        {"only a later pack", {{"Kalmor1.dat", two}}, false},
        {"the second pack cut in its last record", {{"Kalmor.dat", Pack({image}, 0)}, {"Kalmor1.dat", cut(two, two.size() - 1)}},
         false},
        {"the first pack cut in its index", {{"Kalmor.dat", cut(Pack({image, other}, 0), 20)}}, false},
        {"an empty first pack", {{"Kalmor.dat", {}}}, false},
        {"an entry without an image", {{"Kalmor.dat", withLength(Pack({image}, 0), 0)}}, true},
        {"an entry shorter than an image header", {{"Kalmor.dat", withLength(Pack({image}, 0), 29)}}, false},
        {"a cut pack beyond a missing one is not in the sequence",
         {{"Kalmor.dat", Pack({image}, 0)}, {"Kalmor2.dat", cut(two, 20)}}, true},
    };
    for (const auto& c : cases) {
        for (const auto& e : std::filesystem::directory_iterator(Folder())) {
            std::filesystem::remove(e.path());
        }
        for (const auto& [name, bytes] : c.files) {
            WriteFile(name, bytes);
        }
        EXPECT_EQ(ImagePackSequenceIsWhole(Folder(), "Kalmor.dat"), c.whole) << c.name;
    }
}

// The descriptors of this process open on the file.
int OpenDescriptorsOn(const std::string& path)
{
    int open = 0;
    // On Linux this directory has one symbolic link for each open descriptor. The links name the
    // resolved file, so the path passed in has to be absolute and free of links to match.
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        // With an error code, a descriptor that cannot be read yields an empty path, which is not
        // counted, instead of an exception.
        std::error_code ec;
        open += std::filesystem::read_symlink(e.path(), ec) == std::filesystem::path(path) ? 1 : 0;
    }
    return open;
}

TEST_F(ImagePackLoaderTest, ARunOpensEachPackOnceAndLoadsWhatLoadsAloneLoad)
{
    const std::vector<PackRecord> first = {Record(kId, Image(13, 7, false, 3)), Record(kId + 1, Image(5, 4, true, 9))};
    const std::vector<PackRecord> second = {Record(kId + 2, Image(6, 3, true, 5)), Record(kId + 3, Image(7, 2, false, 8))};
    WriteFile("Kalmor.dat", Pack(first, 0));
    WriteFile("Kalmor1.dat", Pack(second, 1));
    // The ids jump between the packs, repeat one image, and end with one that neither pack holds,
    // so failed loads are compared as well.
    const std::uint32_t ids[] = {kId + 3, kId, kId + 2, kId + 1, kId + 3, 99};
    const auto loadAll = [&] {
        std::vector<std::vector<std::uint8_t>> loaded;
        for (const std::uint32_t id : ids) {
            CCBitmap bitmap;
            const bool ok = bitmap.LoadFromImagePackSequence(Folder(), "Kalmor.dat", std::int32_t(id));
            // An entry is added even for a failed load, which keeps the two result lists aligned
            // by id.
            loaded.emplace_back();
            if (ok) {
                loaded.back().assign(bitmap.Pixels(), bitmap.Pixels() + bitmap.PixelBytes());
                // The width and alpha flag are appended because equal pixel bytes could still
                // belong to images of different shape. The widths here reach 13 at most and fit a
                // byte.
                loaded.back().push_back(std::uint8_t(bitmap.Width()));
                loaded.back().push_back(bitmap.HasAlpha() ? 1 : 0);
            }
        }
        return loaded;
    };
    // The baseline is taken outside a run, where each load closes its files again, as the
    // descriptor check below confirms.
    const std::vector<std::vector<std::uint8_t>> alone = loadAll();
    const std::size_t hookCallsAlone = Calls().size();
    EXPECT_EQ(OpenDescriptorsOn(PathOf("Kalmor.dat")), 0);
    Calls().clear();
    {
        const ScopedImagePackRun run;
        EXPECT_EQ(loadAll(), alone);
        // Five of the six ids are found, so each pass makes five calls. A run reuses open files,
        // not deciphered images.
        EXPECT_EQ(Calls().size(), hookCallsAlone) << "every record is still deciphered as it is read";
        EXPECT_TRUE(ImagePackSequenceIsWhole(Folder(), "Kalmor.dat"));
        {
            // Runs can nest. The end of the inner one must leave the files open for the outer one,
            // and the counts of 1 below also show that it opened no second descriptor.
            const ScopedImagePackRun inner;
            EXPECT_EQ(loadAll(), alone);
        }
        EXPECT_EQ(OpenDescriptorsOn(PathOf("Kalmor.dat")), 1);
        EXPECT_EQ(OpenDescriptorsOn(PathOf("Kalmor1.dat")), 1);
    }
    EXPECT_EQ(OpenDescriptorsOn(PathOf("Kalmor.dat")), 0);
    EXPECT_EQ(OpenDescriptorsOn(PathOf("Kalmor1.dat")), 0);
}

// Number 0 leaves the name unchanged. Other numbers go before the last dot, so a.b.dat with 3
// gives a.b3.dat, or at the end when the name has no dot.
TEST(ImagePackFileNameTest, InsertsThePackNumberBeforeTheLastDot)
{
    struct Case {
        const char* base;
        std::int32_t n;
        const char* expected;
    };
    const Case cases[] = {
        {"Kalmor.dat", 0, "Kalmor.dat"}, {"Kalmor.dat", 1, "Kalmor1.dat"}, {"Kalmor.dat", 12, "Kalmor12.dat"},
        {"images", 0, "images"},         {"images", 2, "images2"},         {"a.b.dat", 3, "a.b3.dat"},
        {".dat", 1, "1.dat"},            {"trailing.", 4, "trailing4."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ImagePackFileName(c.base, c.n), c.expected) << c.base << " " << c.n;
    }
}

TEST(CCImageStripTest, FramesAreCutFromTheWidthByCountOrByWidth)
{
    // Strips that do not load still get their frame fields, from a width of 0.
    const CCImageStrip byCount(999999, true, 4);
    EXPECT_FALSE(byCount.IsLoaded());
    // The value asked for is stored as given and the other is derived by division: 0 / 4 is a
    // frame width of 0, and below 0 / 32 is a count of 0.
    EXPECT_EQ(byCount.FrameCount(), 4);
    EXPECT_EQ(byCount.FrameWidth(), 0);
    // The second argument selects the constructor: a 16-bit number is a frame width, while a bool
    // is the alpha flag and a count follows it. The explicit type keeps the choice unambiguous.
    const CCImageStrip byWidth(999999, std::uint16_t{32}, true);
    EXPECT_EQ(byWidth.FrameWidth(), 32);
    EXPECT_EQ(byWidth.FrameCount(), 0);
}

class CCImageStripLoadTest : public ImagePackFixture {};

TEST_F(CCImageStripLoadTest, FourFramesOverOneHundredThirtyPixelsAreThirtyTwoWide)
{
    UseAsDataFolder();
    WriteFile("Kalmor.dat", Pack({Record(kId, Image(130, 2, false))}, 0));
    struct Case {
        bool byCount;
        std::uint16_t value;
        std::uint16_t frameWidth;
        std::uint16_t frameCount;
    };
    // Both divisions round down. 130 / 4 gives frames of 32 and leaves two pixels unused, 130 /
    // 131 gives frames 0 wide, and 130 / 200 gives no frames.
    const Case cases[] = {{true, 4, 32, 4}, {true, 1, 130, 1}, {true, 131, 0, 131}, {false, 32, 32, 4},
                          {false, 130, 130, 1}, {false, 200, 200, 0}};
    for (const Case& c : cases) {
        std::unique_ptr<CCImageStrip> strip(c.byCount ? new CCImageStrip(kId, false, c.value)
                                                      : new CCImageStrip(kId, c.value, false));
        EXPECT_TRUE(strip->IsLoaded());
        EXPECT_EQ(strip->Width(), 130);
        EXPECT_EQ(strip->FrameWidth(), c.frameWidth) << c.value;
        EXPECT_EQ(strip->FrameCount(), c.frameCount) << c.value;
    }
}

TEST(CCBitmapTest, CreateMakesWhiteOpaquePixelsAndKeepsTheLayoutFlags)
{
    CCBitmap bitmap;
    EXPECT_FALSE(bitmap.IsLoaded());
    EXPECT_TRUE(bitmap.IsBlendScaled());
    bitmap.SetTopDown(true);
    bitmap.SetIgnoreAlpha(true);
    // 3 x 2 pixels at 4 bytes are the 24 bytes checked below. Create switches blend scaling off
    // but leaves the row order and the ignore-alpha flag as the caller set them.
    ASSERT_TRUE(bitmap.Create(3, 2));
    EXPECT_EQ(bitmap.PixelBytes(), 24u);
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap.Pixels(), bitmap.Pixels() + 24), std::vector<std::uint8_t>(24, 0xFF));
    EXPECT_TRUE(bitmap.IsLoaded());
    EXPECT_TRUE(bitmap.HasAlpha());
    EXPECT_FALSE(bitmap.IsBlendScaled());
    EXPECT_TRUE(bitmap.IsTopDown());
    EXPECT_TRUE(bitmap.IgnoresAlpha());

    ASSERT_TRUE(bitmap.Create(1, 1));  // the old pixels are freed, not leaked
    EXPECT_EQ(bitmap.PixelBytes(), 4u);
}

TEST(CCBitmapTest, CreateRefusesANegativeSize)
{
    // For -3 x -2 the product is a positive 6, so a check on the product alone would let it
    // through.
    for (auto [w, h] : {std::pair<std::int16_t, std::int16_t>{-3, -2}, {-1, 5}, {5, -1}}) {
        CCBitmap bitmap;
        // The bitmap starts out loaded to show that a refused size also drops the old pixels and
        // their width.
        ASSERT_TRUE(bitmap.Create(2, 2));
        EXPECT_FALSE(bitmap.Create(w, h)) << w << " x " << h;
        EXPECT_FALSE(bitmap.IsLoaded());
        EXPECT_EQ(bitmap.Pixels(), nullptr);
        EXPECT_EQ(bitmap.Width(), 0);
    }
}

TEST(CCBitmapTest, ResetForgetsPixelsThatBelongToSomeoneElse)
{
    CCBitmap bitmap;
    ASSERT_TRUE(bitmap.Create(2, 2));
    bitmap.SetTopDown(true);
    bitmap.SetIgnoreAlpha(true);
    // The pointer has to be saved first, because after Reset the bitmap no longer knows the memory
    // and the caller is responsible for it.
    std::uint8_t* pixels = bitmap.Pixels();
    bitmap.Reset();
    EXPECT_EQ(bitmap.Pixels(), nullptr);
    EXPECT_FALSE(bitmap.IsLoaded());
    EXPECT_FALSE(bitmap.IsTopDown());
    EXPECT_FALSE(bitmap.IgnoresAlpha());
    EXPECT_TRUE(bitmap.IsBlendScaled());
    EXPECT_EQ(bitmap.Width(), 0);
    // The array form of delete fits only while Create allocates the pixels with the array form of
    // new.
    delete[] pixels;  // still alive: Reset did not free it
}

}  // namespace
