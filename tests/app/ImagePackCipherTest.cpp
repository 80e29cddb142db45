/*
 * Checks the cipher for image records from the bottom up: single blocks, then buffers, then
 * records under keys made from a pack number and an id. A block is two 32-bit words, and in
 * chained mode a deciphered block is also XORed with the ciphertext before it. Enciphering and
 * deciphering are held against each other, and the buffer routine against a plain block-by-block
 * reference. The record functions must give the bytes back only when both sides arrive at the same
 * key. Tests built on published values skip themselves when the settings use other tables.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "app/DecipherImageResource.h"
#include "app/ImagePackCipher.h"
#include "kalmor/Settings.h"

namespace {

// Returns a ready cipher by value. Without a mode it chains; mode 0 deciphers each block on its
// own.
ImagePackCipher Keyed(const std::vector<std::uint8_t>& key, std::uint32_t mode = kImagePackCipherChained)
{
    ImagePackCipher c;
    c.m_mode = mode;
    ImagePackCipherSetKey(&c, key.data(), key.size());
    return c;
}

// Values go up by 13 modulo 256: from 1 they run 1, 14, 27, and index 20 gives 261, stored as 5.
// As 13 is odd, all 256 values occur before the pattern repeats.
std::vector<std::uint8_t> Counting(std::size_t n, std::uint8_t start = 1)
{
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = std::uint8_t(start + i * 13);
    }
    return v;
}

TEST(ImagePackCipherTest, PublishedTablesGiveThePublishedTestVectors)
{
    // Other tables give other ciphertext for the same key, so the fixed values below hold only for
    // the published ones.
    if (!settings::kImageCipherTablesArePublished) {
        GTEST_SKIP() << "this build uses tables of its own";
    }
    struct Case {
        std::vector<std::uint8_t> key;
        std::uint32_t plainLeft, plainRight;
        std::uint32_t cipherLeft, cipherRight;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0x00000000, 0x00000000, 0x4EF99745, 0x6198DD78},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF, 0xFFFFFFFF, 0x51866FD5, 0xB85ECB8A},
        {{0x30, 0, 0, 0, 0, 0, 0, 0}, 0x10000000, 0x00000001, 0x7D856F9A, 0x613063F2},
    };
    for (const Case& c : cases) {
        const ImagePackCipher cipher = Keyed(c.key);
        std::uint32_t l = c.plainLeft;
        std::uint32_t r = c.plainRight;
        // Works in place on both words, so the decipher call below starts from the ciphertext just
        // made and has to lead back to the plain pair.
        ImagePackCipherEncipherBlock(&cipher, &l, &r);
        EXPECT_EQ(l, c.cipherLeft);
        EXPECT_EQ(r, c.cipherRight);
        ImagePackCipherDecipherBlock(&cipher, &l, &r);
        EXPECT_EQ(l, c.plainLeft);
        EXPECT_EQ(r, c.plainRight);
    }
}

TEST(ImagePackCipherTest, BufferWordsAreLittleEndianWhateverTheMachine)
{
    if (!settings::kImageCipherTablesArePublished) {
        GTEST_SKIP() << "this build uses tables of its own";
    }
    // The zero-key test vector laid out as two little-endian words.
    const ImagePackCipher cipher = Keyed({0, 0, 0, 0, 0, 0, 0, 0});
    // The first word, 0x4EF99745, is stored lowest byte first as 45 97 F9 4E.
    const std::uint8_t enciphered[8] = {0x45, 0x97, 0xF9, 0x4E, 0x78, 0xDD, 0x98, 0x61};
    // Filled with ones, so the zeros expected afterwards must have been written by the call.
    std::uint8_t out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    ImagePackCipherDecipher(&cipher, enciphered, out, 8);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 8), std::vector<std::uint8_t>(8, 0));
    std::uint8_t zero[8] = {};
    // Source and destination are the same buffer. The cipher is in chained mode, yet the result
    // equals the bare block, because the first block is chained to zero.
    ImagePackCipherEncipher(&cipher, zero, zero, 8);
    EXPECT_EQ(std::vector<std::uint8_t>(zero, zero + 8), std::vector<std::uint8_t>(enciphered, enciphered + 8));
}

TEST(ImagePackCipherTest, RoundTripTouchesOnlyWholePairsOfWords)
{
    struct Case {
        std::uint32_t length;
        // This is the length rounded down to a multiple of 8: 39 gives 32, and 60 gives 56, which
        // is one group of four blocks and three single ones.
        std::uint32_t enciphered;  // leading bytes that change; the rest stay as they are
    };
    // Blocks are deciphered four at a time, then one by one: lengths around whole groups of four.
    const Case cases[] = {{0, 0},   {7, 0},   {8, 8},   {10, 8},  {12, 8},  {16, 16},
                          {17, 16}, {20, 16}, {32, 32}, {36, 32}, {39, 32}, {40, 40},
                          {60, 56}, {64, 64}, {71, 64}, {100, 96}};
    const std::vector<std::uint8_t> key = Counting(16, 7);
    for (std::uint32_t mode : {kImagePackCipherChained, 0u}) {
        const ImagePackCipher cipher = Keyed(key, mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", length " << c.length);
            const std::vector<std::uint8_t> plain = Counting(c.length + 4);  // 4 guard bytes past the end
            std::vector<std::uint8_t> buffer = plain;
            ImagePackCipherEncipher(&cipher, buffer.data(), buffer.data(), c.length);
            // With nothing enciphered both ranges are empty and equal, so the inequality would
            // fail.
            if (c.enciphered > 0) {
                EXPECT_NE(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + c.enciphered),
                          std::vector<std::uint8_t>(plain.begin(), plain.begin() + c.enciphered));
            }
            EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin() + c.enciphered, buffer.end()),
                      std::vector<std::uint8_t>(plain.begin() + c.enciphered, plain.end()));

            std::vector<std::uint8_t> copy(buffer.size(), 0xAA);
            ImagePackCipherDecipher(&cipher, buffer.data(), copy.data(), c.length);
            // For length 39 this is 36: bytes 0 to 31 are deciphered, 32 to 35 are copied as they
            // are, and the rest of the destination keeps its 0xAA.
            const std::uint32_t words = c.length / 4 * 4;  // an odd last word is copied too
            EXPECT_EQ(std::vector<std::uint8_t>(copy.begin(), copy.begin() + words),
                      std::vector<std::uint8_t>(plain.begin(), plain.begin() + words));
            EXPECT_EQ(std::vector<std::uint8_t>(copy.begin() + words, copy.end()),
                      std::vector<std::uint8_t>(copy.size() - words, 0xAA))
                << "bytes past the last whole word are not written";

            // In place, a block's plaintext overwrites the ciphertext that the next block is
            // chained to, so the routine must keep that ciphertext aside. The comparison covers
            // the tail and the guard bytes too.
            ImagePackCipherDecipher(&cipher, buffer.data(), buffer.data(), c.length);
            EXPECT_EQ(buffer, plain) << "in place";
        }
    }
}

TEST(ImagePackCipherTest, EveryLengthDeciphersAsOneBlockAfterTheOtherWould)
{
    // The reference: each pair of words on its own, chained to the ciphertext before it.
    const auto reference = [](const ImagePackCipher& cipher, std::vector<std::uint8_t> data, std::uint32_t length) {
        std::uint32_t previous[2] = {0, 0};
        // Stops before an incomplete pair, so a tail of up to 7 bytes stays as it came in.
        for (std::uint32_t at = 0; at + 8 <= length; at += 8) {
            std::uint32_t word[2];
            for (int w = 0; w < 2; ++w) {
                const std::uint8_t* p = data.data() + at + 4 * w;
                word[w] = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                          (std::uint32_t{p[3]} << 24);
            }
            // Kept before the words are deciphered in place, since the next block needs the
            // ciphertext and not the result.
            const std::uint32_t ciphertext[2] = {word[0], word[1]};
            ImagePackCipherDecipherBlock(&cipher, &word[0], &word[1]);
            for (int w = 0; w < 2; ++w) {
                if (cipher.m_mode == kImagePackCipherChained) {
                    word[w] ^= previous[w];
                    previous[w] = ciphertext[w];
                }
                for (int b = 0; b < 4; ++b) {
                    data[at + 4 * w + b] = std::uint8_t(word[w] >> (8 * b));
                }
            }
        }
        return data;
    };
    for (std::uint32_t mode : {kImagePackCipherChained, 0u}) {
        const ImagePackCipher cipher = Keyed(Counting(16, 3), mode);
        // Every length up to a few groups of four blocks, and records as long as the large images,
        // which are deciphered in parts on several threads.
        std::vector<std::uint32_t> lengths;
        // Goes up to 92 in steps of one word, so every second length ends in an odd word. The
        // longest holds 11 blocks: two groups of four, three single blocks and one word over.
        for (std::uint32_t length = 0; length <= 8 * 11 + 4; length += 4) {
            lengths.push_back(length);
        }
        // The second length, 131100, is 16387 blocks and one word, so neither a group of four nor
        // a block ends evenly with it.
        lengths.insert(lengths.end(), {64 * 1024, 128 * 1024 + 8 * 3 + 4, 1000004});
        for (std::uint32_t length : lengths) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", length " << length);
            std::vector<std::uint8_t> data = Counting(length + 4, 11);
            for (std::size_t i = 0; i < data.size(); ++i) {
                // Counting alone repeats every 256 bytes, which could hide a block chained to the
                // wrong neighbour 256 bytes away. With this step the byte at 256 is 11 ^ 1 = 10,
                // while the byte at 0 is 11.
                data[i] = std::uint8_t(data[i] ^ (i >> 8));  // no period of 256 bytes
            }
            std::vector<std::uint8_t> inPlace = data;
            ImagePackCipherDecipher(&cipher, inPlace.data(), inPlace.data(), length);
            EXPECT_EQ(inPlace, reference(cipher, data, length));
            // Starts as a copy of the input, so the 4 guard bytes, which the call must not write,
            // match those that the reference leaves alone.
            std::vector<std::uint8_t> copy = data;
            ImagePackCipherDecipher(&cipher, data.data(), copy.data(), length);
            EXPECT_EQ(copy, reference(cipher, data, length));
        }
    }
}

// For a ciphertext block c that deciphers to d, the chained result is d, then d ^ c. The halves
// differ because c is not zero. Without chaining both halves are d.
TEST(ImagePackCipherTest, ChainingMakesEqualCiphertextBlocksDecipherDifferently)
{
    const ImagePackCipher chained = Keyed(Counting(16));
    const ImagePackCipher alone = Keyed(Counting(16), 0);
    const std::vector<std::uint8_t> block = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    std::vector<std::uint8_t> twice = block;
    twice.insert(twice.end(), block.begin(), block.end());

    std::vector<std::uint8_t> viaChain(16);
    std::vector<std::uint8_t> viaAlone(16);
    ImagePackCipherDecipher(&chained, twice.data(), viaChain.data(), 16);
    ImagePackCipherDecipher(&alone, twice.data(), viaAlone.data(), 16);
    EXPECT_NE(std::vector<std::uint8_t>(viaChain.begin(), viaChain.begin() + 8),
              std::vector<std::uint8_t>(viaChain.begin() + 8, viaChain.end()));
    EXPECT_EQ(std::vector<std::uint8_t>(viaChain.begin(), viaChain.begin() + 8),
              std::vector<std::uint8_t>(viaAlone.begin(), viaAlone.begin() + 8))
        << "the first block is chained from zero";
    EXPECT_EQ(std::vector<std::uint8_t>(viaAlone.begin(), viaAlone.begin() + 8),
              std::vector<std::uint8_t>(viaAlone.begin() + 8, viaAlone.end()))
        << "without chaining equal blocks decipher alike";
    // Second block: its own decipherment XOR the first ciphertext block.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(viaChain[8 + i], std::uint8_t(viaAlone[8 + i] ^ block[i])) << i;
    }
}

// Pack 0 has a key block of its own, and any other number, -1 included, uses the second block.
TEST(ImageResourceKeyTest, EachByteOfTheBlockIsMixedWithAByteOfTheId)
{
    struct Case {
        std::int32_t pack;
        std::uint32_t id;
        const std::array<std::uint8_t, 16>* block;
    };
    const Case cases[] = {
        {0, 0x00001234, &settings::kImageKeyFirstPack},  {0, 0xABCD0000, &settings::kImageKeyFirstPack},
        {1, 0x00001234, &settings::kImageKeyOtherPacks}, {7, 0x000000FF, &settings::kImageKeyOtherPacks},
        {-1, 0x00FF00, &settings::kImageKeyOtherPacks},
    };
    for (const Case& c : cases) {
        const std::array<std::uint8_t, 16> key = ImageResourceKey(c.pack, c.id);
        for (int i = 0; i < 16; ++i) {
            // Even positions take bits 8 to 15 of the id and odd ones bits 0 to 7. For 0x1234 the
            // block is XORed with 12, 34, 12, 34 and so on; for 0xABCD0000 both bytes are 0 and
            // the key is the block unchanged.
            const std::uint8_t idByte = i % 2 == 0 ? std::uint8_t((c.id >> 8) & 0xFF) : std::uint8_t(c.id & 0xFF);
            EXPECT_EQ(key[i], std::uint8_t((*c.block)[i] ^ idByte)) << "pack " << c.pack << " id " << c.id << " byte " << i;
        }
    }
}

TEST(DecipherImageResourceTest, ARecordDeciphersOnlyUnderItsIdAndItsKindOfPack)
{
    struct Case {
        const char* name;
        std::int32_t writtenPack;
        std::uint32_t writtenId;
        std::int32_t readPack;
        std::uint32_t readId;
        bool deciphers;
    };
    // Ids 300 and 301 are 0x012C and 0x012D, so their keys differ in the odd bytes alone, and that
    // must be enough. Packs 1 and 5 share a key block, so a record may move between them.
    const Case cases[] = {
        {"same place", 0, 300, 0, 300, true},
        {"first pack moved to another", 0, 300, 1, 300, false},
        {"another pack moved to the first", 2, 300, 0, 300, false},
        {"between two packs other than the first", 1, 300, 5, 300, true},
        {"stored under another id", 0, 300, 0, 301, false},
        {"the id's high bytes take no part in the key", 3, 0x00010203, 3, 0x55660203, true},
    };
    const std::vector<std::uint8_t> plain = Counting(54 + 40);
    for (const Case& c : cases) {
        std::vector<std::uint8_t> buffer = plain;
        EncipherImageResource(c.writtenPack, c.writtenId, buffer.data(), std::uint32_t(buffer.size()));
        EXPECT_NE(buffer, plain) << c.name;
        // A wrong key is not reported: the call just leaves other bytes in the buffer, so
        // comparing with the plain data is how the test tells the cases apart.
        DecipherImageResource(c.readPack, c.readId, buffer.data(), std::uint32_t(buffer.size()));
        EXPECT_EQ(buffer == plain, c.deciphers) << c.name;
    }
    DecipherImageResource(0, 1, nullptr, 0);  // an empty record: nothing to do
}

}  // namespace
