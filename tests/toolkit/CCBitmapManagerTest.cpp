/*
 * Drives the bitmap cache against a pack file that the fixture writes before each test body. A
 * request goes from the cache through the bitmap loader to the fixture's decipher hook, so the
 * hook's call list doubles as a load counter. The tests watch the cache through its counters:
 * occupied slots, slots with references, and the sum of all references. The keep setting decides
 * what the last release does. With keep off the image is deleted, and with keep on it stays in its
 * slot until a purge, a full cache or a clear removes it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/toolkit/ImagePackFixture.h"
#include "toolkit/CCBitmap.h"
#include "toolkit/CCBitmapManager.h"
#include "toolkit/CCImageStrip.h"

namespace {

constexpr std::int32_t kPlain = 10;
constexpr std::int32_t kStrip = 11;  // 128 x 32
constexpr std::int32_t kMissing = 12;
constexpr std::int32_t kManyFirst = 1000;  // kManyFirst + i: 1 x 1 images, enough to fill the cache
// Eight more images than slots, so an id just past the capacity is still in the pack. A null
// result for it then means a refusal by the cache, not a missing image.
constexpr int kMany = CCBitmapManager::kCapacity + 8;

class CCBitmapManagerTest : public ImagePackFixture {
protected:
    void SetUp() override
    {
        ImagePackFixture::SetUp();
        std::vector<PackRecord> records{Record(kPlain, Image(20, 10, true)), Record(kStrip, Image(128, 32, false))};
        for (int i = 0; i < kMany; ++i) {
            records.push_back(Record(std::uint32_t(kManyFirst + i), Image(1, 1, true)));
        }
        // The second argument is the pack number the records are enciphered for. It has to be 0
        // here because the file name carries no number.
        WriteFile("Kalmor.dat", Pack(records, 0));
        UseAsDataFolder();
    }

    // A record passes through the hook once when it is read, and an id found in no pack never
    // reaches it. The count therefore grows by one for each image loaded and stays put on a cache
    // hit.
    std::size_t Loads() const { return Calls().size(); }

    CCBitmapManager m_cache;
};

TEST_F(CCBitmapManagerTest, SharesOneLoadedImageByReferenceCount)
{
    CCBitmap* a = m_cache.GetBitmap(kPlain, true);
    CCBitmap* b = m_cache.GetBitmap(kPlain, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Loads(), 1u);
    EXPECT_EQ(m_cache.ReferencedCount(), 1);
    EXPECT_EQ(m_cache.TotalReferences(), 2);

    m_cache.Release(a);
    EXPECT_EQ(m_cache.OccupiedCount(), 1);
    m_cache.Release(b);
    EXPECT_EQ(m_cache.ReferencedCount(), 0);
    EXPECT_EQ(m_cache.TotalReferences(), 0);
    EXPECT_EQ(m_cache.OccupiedCount(), 0) << "with keep off the last release deletes the image";

    // The image behind this pointer is already deleted, so Release can use it only as an address
    // to look up, not read through it.
    m_cache.Release(b);  // no references left: nothing happens
    EXPECT_EQ(m_cache.TotalReferences(), 0);
}

TEST_F(CCBitmapManagerTest, ReleasingWhatTheCacheDoesNotHoldChangesNothing)
{
    CCBitmap* held = m_cache.GetBitmap(kPlain, true);
    // This bitmap was made outside the cache, so no slot holds its address and its release must
    // not lower anyone else's count.
    CCBitmap foreign;
    m_cache.Release(nullptr);
    m_cache.Release(&foreign);
    EXPECT_EQ(m_cache.TotalReferences(), 1);
    EXPECT_EQ(m_cache.ReferencedCount(), 1);
    m_cache.Release(held);
}

TEST_F(CCBitmapManagerTest, AnImageThatDoesNotLoadTakesNoSlot)
{
    EXPECT_EQ(m_cache.GetBitmap(kMissing, true), nullptr);
    EXPECT_EQ(m_cache.GetImageStripByCount(kMissing, 4, true), nullptr);
    EXPECT_EQ(m_cache.OccupiedCount(), 0);
    EXPECT_EQ(m_cache.ReferencedCount(), 0);
}

TEST_F(CCBitmapManagerTest, KeptImagesAreNeverHandedOutAgainAndWaitForAPurge)
{
    m_cache.SetKeepUnreferenced(true);
    CCBitmap* first = m_cache.GetBitmap(kPlain, true);
    m_cache.Release(first);
    EXPECT_EQ(m_cache.OccupiedCount(), 1) << "kept";
    // A kept image with no references is not matched by id, so the same id is loaded again into a
    // second slot.
    CCBitmap* second = m_cache.GetBitmap(kPlain, true);
    // The kept image still exists, so the two addresses cannot coincide by reuse of freed memory.
    EXPECT_NE(second, first);
    EXPECT_EQ(m_cache.OccupiedCount(), 2);
    EXPECT_EQ(Loads(), 2u);

    m_cache.Release(first);  // kept, no references: nothing
    EXPECT_EQ(m_cache.TotalReferences(), 1);

    m_cache.PurgeUnreferenced();
    EXPECT_EQ(m_cache.OccupiedCount(), 1);
    // This request adds a second reference to the surviving copy, which is why two releases
    // follow.
    EXPECT_EQ(m_cache.GetBitmap(kPlain, true), second) << "the referenced copy survives the purge";
    m_cache.Release(second);
    m_cache.Release(second);
}

TEST_F(CCBitmapManagerTest, TurningKeepOffDeletesTheKeptImagesAndTurningItOnDeletesNothing)
{
    m_cache.SetKeepUnreferenced(true);
    // Getting and releasing at once leaves a kept image with no references. Two of these plus the
    // held one make the three occupied slots.
    m_cache.Release(m_cache.GetBitmap(kPlain, true));
    m_cache.Release(m_cache.GetImageStripByCount(kStrip, 4, false));
    CCBitmap* held = m_cache.GetBitmap(kManyFirst, true);
    EXPECT_EQ(m_cache.OccupiedCount(), 3);
    m_cache.SetKeepUnreferenced(true);
    EXPECT_EQ(m_cache.OccupiedCount(), 3);
    // Switching keep off purges at once instead of waiting for the next release, and the held
    // image stays.
    m_cache.SetKeepUnreferenced(false);
    EXPECT_EQ(m_cache.OccupiedCount(), 1);
    EXPECT_FALSE(m_cache.KeepsUnreferenced());
    m_cache.Release(held);
    EXPECT_EQ(m_cache.OccupiedCount(), 0);
}

// The size query borrows a reference to whatever the id yields and gives it back. A cached strip
// of 4 frames over 128 pixels answers 128 / 4 = 32, while an uncached id is loaded as a plain
// bitmap and answers the full 128.
TEST_F(CCBitmapManagerTest, ImageSizeIsTheFrameWidthOfACachedStrip)
{
    struct Case {
        const char* name;
        bool cacheStripFirst;
        std::int32_t id;
        CCSize expected;
    };
    const Case cases[] = {
        {"a strip of 4 frames over 128 x 32", true, kStrip, {32, 32}},
        {"the same id not cached", false, kStrip, {128, 32}},
        {"an id in no pack", false, kMissing, {0, 0}},
    };
    for (const Case& c : cases) {
        // A cache per case keeps a strip from an earlier case from answering for the same id.
        CCBitmapManager cache;
        CCImageStrip* strip = c.cacheStripFirst ? cache.GetImageStripByCount(c.id, 4, false) : nullptr;
        EXPECT_EQ(cache.GetImageSize(c.id), c.expected) << c.name;
        EXPECT_EQ(cache.TotalReferences(), strip ? 1 : 0) << c.name << ": the size's reference is given back";
        // The strip is null in the two cases that cache nothing, which Release ignores.
        cache.Release(strip);
    }
}

TEST_F(CCBitmapManagerTest, ImageSizeWithKeepOnLeavesTheImageKept)
{
    m_cache.SetKeepUnreferenced(true);
    EXPECT_EQ(m_cache.GetImageSize(kPlain), (CCSize{20, 10}));
    EXPECT_EQ(m_cache.OccupiedCount(), 1);
    EXPECT_EQ(m_cache.ReferencedCount(), 0);
}

TEST_F(CCBitmapManagerTest, ACachedStripIsReturnedAsItIsWhateverFramesAreAsked)
{
    CCImageStrip* four = m_cache.GetImageStripByCount(kStrip, 4, false);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->FrameWidth(), 32);
    // The lookup goes by id alone. Eight frames would be 16 pixels wide, but the caller gets the 4
    // frames of 32 and has to read the layout from the strip itself.
    EXPECT_EQ(m_cache.GetImageStripByCount(kStrip, 8, false), four);
    EXPECT_EQ(m_cache.GetImageStripByWidth(kStrip, 16, false), four);
    EXPECT_EQ(four->FrameCount(), 4);
    EXPECT_EQ(m_cache.GetBitmap(kStrip, false), four) << "a strip is a bitmap";
    EXPECT_EQ(m_cache.TotalReferences(), 4);
    EXPECT_EQ(Loads(), 1u);
    for (int i = 0; i < 4; ++i) {
        m_cache.Release(four);
    }
}

TEST_F(CCBitmapManagerTest, AStripForAnIdCachedAsPlainLoadsBesideIt)
{
    CCBitmap* plain = m_cache.GetBitmap(kStrip, false);
    // A plain bitmap cannot serve as a strip, so the request passes over it and two slots hold the
    // same id with separate counts.
    CCImageStrip* strip = m_cache.GetImageStripByWidth(kStrip, 32, false);
    ASSERT_NE(strip, nullptr);
    EXPECT_NE(static_cast<CCBitmap*>(strip), plain);
    EXPECT_EQ(strip->FrameCount(), 4);
    EXPECT_EQ(m_cache.OccupiedCount(), 2);
    EXPECT_EQ(m_cache.TotalReferences(), 2) << "the plain image keeps its one reference";
    EXPECT_EQ(m_cache.ReferencedCount(), 2);

    m_cache.Release(plain);
    EXPECT_EQ(m_cache.GetImageStripByCount(kStrip, 4, false), strip) << "once the plain one is gone";
    m_cache.Release(strip);
    m_cache.Release(strip);
    EXPECT_EQ(m_cache.OccupiedCount(), 0);
}

TEST_F(CCBitmapManagerTest, AFullCacheOfHeldImagesRefusesWithoutLoading)
{
    std::vector<CCBitmap*> held;
    for (int i = 0; i < CCBitmapManager::kCapacity; ++i) {
        held.push_back(m_cache.GetBitmap(kManyFirst + i, true));
        ASSERT_NE(held.back(), nullptr) << i;
    }
    const std::size_t loads = Loads();
    // With every slot referenced a purge would free nothing, so the request fails even though the
    // id is in the pack.
    EXPECT_EQ(m_cache.GetBitmap(kManyFirst + CCBitmapManager::kCapacity, true), nullptr);
    EXPECT_EQ(m_cache.GetImageStripByCount(kStrip, 4, true), nullptr);
    EXPECT_EQ(Loads(), loads) << "nothing is loaded when no slot can be had";
    EXPECT_EQ(m_cache.GetBitmap(kManyFirst + 5, true), held[5]) << "cached images are still shared";
    // Gives back the extra reference taken just above, so the loop can release each image exactly
    // once.
    m_cache.Release(held[5]);
    for (CCBitmap* b : held) {
        m_cache.Release(b);
    }
    EXPECT_EQ(m_cache.OccupiedCount(), 0);
}

TEST_F(CCBitmapManagerTest, AFullCachePurgesKeptImagesAndTriesOnceMore)
{
    struct Case {
        const char* name;
        int held;  // images still referenced; the rest of the slots hold kept images
        bool ByStrip;
    };
    const Case cases[] = {
        {"all slots kept", 0, false},
        {"all but one slot held", CCBitmapManager::kCapacity - 1, false},
        {"a strip request", 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCBitmapManager cache;
        cache.SetKeepUnreferenced(true);
        std::vector<CCBitmap*> held;
        for (int i = 0; i < CCBitmapManager::kCapacity; ++i) {
            // Distinct ids make each request take its own slot, which fills the cache with the
            // wanted mix of held and kept images.
            CCBitmap* b = cache.GetBitmap(kManyFirst + i, true);
            ASSERT_NE(b, nullptr);
            if (i < c.held) {
                held.push_back(b);
            } else {
                cache.Release(b);
            }
        }
        ASSERT_EQ(cache.OccupiedCount(), CCBitmapManager::kCapacity);
        CCBitmap* extra = c.ByStrip ? cache.GetImageStripByCount(kStrip, 4, false)
                                    : cache.GetBitmap(kManyFirst + CCBitmapManager::kCapacity, true);
        ASSERT_NE(extra, nullptr);
        // The purge removes every kept image, not just one. With 100 held, the other slots empty
        // and the new strip brings the count to 101.
        EXPECT_EQ(cache.OccupiedCount(), c.held + 1) << "the kept images made room";
        for (CCBitmap* b : held) {
            EXPECT_TRUE(b->IsLoaded()) << "held images survive the purge";
        }
    }
}

TEST_F(CCBitmapManagerTest, ClearDeletesImagesStillReferenced)
{
    m_cache.GetBitmap(kPlain, true);
    m_cache.GetImageStripByCount(kStrip, 4, false);
    m_cache.SetKeepUnreferenced(true);
    m_cache.Release(m_cache.GetBitmap(kManyFirst, true));
    // Clear disregards reference counts, so pointers handed out earlier must not be used or
    // released after it.
    m_cache.Clear();
    EXPECT_EQ(m_cache.OccupiedCount(), 0);
    EXPECT_EQ(m_cache.ReferencedCount(), 0);
    EXPECT_EQ(m_cache.TotalReferences(), 0);
    EXPECT_NE(m_cache.GetBitmap(kPlain, true), nullptr) << "the cache works on after a clear";
}

}  // namespace
