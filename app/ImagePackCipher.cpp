/*
 * Implements a 16-round block cipher with Blowfish's structure over pairs of 32-bit words,
 * optionally chaining each block with the ciphertext before it. ImagePackCipherSetKey must fill a
 * context first; after that the block functions only read it, which lets several threads share
 * one. Enciphering runs strictly in order, while deciphering needs only ciphertext for its chain
 * and so is split into parts and, within a part, into groups of four blocks.
 */
#include "app/ImagePackCipher.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "kalmor/Settings.h"

namespace {

constexpr int kRounds = 16;

std::uint32_t F(const ImagePackCipher* c, std::uint32_t x)
{
    // The additions wrap at 32 bits by design, and the order add, XOR, add is part of the format.
    // DecipherRun repeats this expression, so the two must change together.
    return ((c->m_s[0][x >> 24] + c->m_s[1][(x >> 16) & 0xFF]) ^ c->m_s[2][(x >> 8) & 0xFF]) + c->m_s[3][x & 0xFF];
}

std::uint32_t LoadLittle(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

void StoreLittle(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// The pairs of words of the buffer and, when their number is odd, the last word copied as it is.
template <typename Block>
void ForEachPair(const std::uint8_t* source, std::uint8_t* destination, std::uint32_t length, const Block& block)
{
    // A length of 23 gives 5 words and 2 pairs: bytes 0 to 15 go through the block function, bytes
    // 16 to 19 are only copied, and the last 3 are left alone. Both words are loaded before either
    // is stored, so source and destination may be the same buffer.
    const std::uint32_t words = length / 4;
    const std::uint32_t pairs = words / 2;
    for (std::uint32_t i = 0; i < pairs; ++i) {
        std::uint32_t l = LoadLittle(source + i * 8);
        std::uint32_t r = LoadLittle(source + i * 8 + 4);
        block(&l, &r);
        StoreLittle(destination + i * 8, l);
        StoreLittle(destination + i * 8 + 4, r);
    }
    if (words % 2 != 0 && source != destination) {
        std::memmove(destination + (words - 1) * 4, source + (words - 1) * 4, 4);
    }
}

}  // namespace

void ImagePackCipherEncipherBlock(const ImagePackCipher* c, std::uint32_t* left, std::uint32_t* right)
{
    std::uint32_t l = *left;
    std::uint32_t r = *right;
    for (int i = 0; i < kRounds; ++i) {
        l ^= c->m_p[i];
        r ^= F(c, l);
        std::swap(l, r);
    }
    // The loop swaps after the last round too, so that swap is taken back before the two remaining
    // subkeys go in.
    std::swap(l, r);
    r ^= c->m_p[16];
    l ^= c->m_p[17];
    *left = l;
    *right = r;
}

void ImagePackCipherDecipherBlock(const ImagePackCipher* c, std::uint32_t* left, std::uint32_t* right)
{
    std::uint32_t l = *left;
    std::uint32_t r = *right;
    // The same rounds with the subkeys in reverse, 17 down to 2, leaving 1 and 0 for the end. F
    // itself needs no inverse, because each round only XORs its result in.
    for (int i = 17; i > 1; --i) {
        l ^= c->m_p[i];
        r ^= F(c, l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= c->m_p[1];
    l ^= c->m_p[0];
    *left = l;
    *right = r;
}

void ImagePackCipherSetKey(ImagePackCipher* c, const std::uint8_t* key, std::size_t keyLength)
{
    const auto& tables = settings::kImageCipherMaskedTables;
    const std::uint32_t mask = settings::kImageCipherTableMask;
    std::size_t t = 0;
    for (std::uint32_t& p : c->m_p) {
        // The start tables are stored masked as one run of words, the 18 subkeys first and then
        // the four boxes, so the fill order here must follow that layout.
        p = tables[t++] ^ mask;
    }
    for (auto& box : c->m_s) {
        for (std::uint32_t& s : box) {
            s = tables[t++] ^ mask;
        }
    }

    if (keyLength > 0) {
        std::size_t k = 0;
        for (std::uint32_t& p : c->m_p) {
            std::uint32_t word = 0;
            for (int b = 0; b < 4; ++b) {
                // Key bytes are packed high byte first, unlike the data words, and the key repeats
                // as needed: 18 words take 72 bytes, so a 16-byte key is used four and a half
                // times and word 16 starts again at byte 0.
                word = (word << 8) | key[k];
                k = (k + 1) % keyLength;
            }
            p ^= word;
        }
    }

    // Each result replaces two table words and is also the input of the next pass, which already
    // runs on the changed tables. The order is therefore fixed, and a key costs 9 passes for the
    // subkeys and 512 for the boxes.
    std::uint32_t l = 0;
    std::uint32_t r = 0;
    for (int i = 0; i < 18; i += 2) {
        ImagePackCipherEncipherBlock(c, &l, &r);
        c->m_p[i] = l;
        c->m_p[i + 1] = r;
    }
    for (auto& box : c->m_s) {
        for (int j = 0; j < 256; j += 2) {
            ImagePackCipherEncipherBlock(c, &l, &r);
            box[j] = l;
            box[j + 1] = r;
        }
    }
}

namespace {

// Deciphers `length` bytes chained from the ciphertext pair (previousLeft, previousRight).
void DecipherRun(const ImagePackCipher* c, const std::uint8_t* source, std::uint8_t* destination,
                 std::uint32_t length, std::uint32_t previousLeft, std::uint32_t previousRight)
{
    // Deciphering never chains one block's result into the next, so four blocks go through the
    // rounds side by side: their table look-ups overlap instead of waiting on each other.
    constexpr std::uint32_t kLanes = 4;
    const bool chained = c->m_mode == kImagePackCipherChained;
    const std::uint32_t pairs = length / 8;
    std::uint32_t i = 0;
    const std::uint32_t* p = c->m_p;
    const std::uint32_t* s0 = c->m_s[0];
    const std::uint32_t* s1 = c->m_s[1];
    const std::uint32_t* s2 = c->m_s[2];
    const std::uint32_t* s3 = c->m_s[3];
    const auto f = [&](std::uint32_t x) {
        return ((s0[x >> 24] + s1[(x >> 16) & 0xFF]) ^ s2[(x >> 8) & 0xFF]) + s3[x & 0xFF];
    };
    for (; i + kLanes <= pairs; i += kLanes) {
        const std::uint8_t* in = source + i * 8;
        const std::uint32_t c0l = LoadLittle(in), c0r = LoadLittle(in + 4);
        const std::uint32_t c1l = LoadLittle(in + 8), c1r = LoadLittle(in + 12);
        const std::uint32_t c2l = LoadLittle(in + 16), c2r = LoadLittle(in + 20);
        const std::uint32_t c3l = LoadLittle(in + 24), c3r = LoadLittle(in + 28);
        std::uint32_t l0 = c0l, r0 = c0r, l1 = c1l, r1 = c1r, l2 = c2l, r2 = c2r, l3 = c3l, r3 = c3r;
        // Two rounds a step, so the halves need no swapping.
        for (int round = 17; round > 1; round -= 2) {
            l0 ^= p[round];
            l1 ^= p[round];
            l2 ^= p[round];
            l3 ^= p[round];
            r0 ^= f(l0) ^ p[round - 1];
            r1 ^= f(l1) ^ p[round - 1];
            r2 ^= f(l2) ^ p[round - 1];
            r3 ^= f(l3) ^ p[round - 1];
            l0 ^= f(r0);
            l1 ^= f(r1);
            l2 ^= f(r2);
            l3 ^= f(r3);
        }
        // The last swap undone: the left half is now in r.
        std::uint32_t out[8] = {r0 ^ p[0], l0 ^ p[1], r1 ^ p[0], l1 ^ p[1], r2 ^ p[0], l2 ^ p[1], r3 ^ p[0], l3 ^ p[1]};
        if (chained) {
            // Each block is XORed with the ciphertext before it, taken from the copies loaded
            // above, since in place the buffer's own ciphertext is about to be overwritten.
            const std::uint32_t before[8] = {previousLeft, previousRight, c0l, c0r, c1l, c1r, c2l, c2r};
            for (int w = 0; w < 8; ++w) {
                out[w] ^= before[w];
            }
        }
        for (int w = 0; w < 8; ++w) {
            StoreLittle(destination + i * 8 + w * 4, out[w]);
        }
        previousLeft = c3l;
        previousRight = c3r;
    }
    // Fewer than four pairs remain: of 10 pairs, 8 went through the loop and the last 2 start at
    // byte 64.
    const std::uint32_t done = i * 8;
    ForEachPair(source + done, destination + done, length - done, [&](std::uint32_t* l, std::uint32_t* r) {
        // The ciphertext is kept before the block is deciphered over it, as the next block needs
        // it.
        const std::uint32_t cl = *l;
        const std::uint32_t cr = *r;
        ImagePackCipherDecipherBlock(c, l, r);
        if (chained) {
            *l ^= previousLeft;
            *r ^= previousRight;
            previousLeft = cl;
            previousRight = cr;
        }
    });
}

// Records are deciphered in parts of at least this length on several threads: start-up deciphers
// every image of the page before its first frame, and the large panels are most of those bytes.
constexpr std::uint32_t kPartLength = 64 * 1024;
constexpr std::uint32_t kMaxParts = 8;

}  // namespace

void ImagePackCipherDecipher(const ImagePackCipher* c, const std::uint8_t* source, std::uint8_t* destination,
                             std::uint32_t length)
{
    const std::uint32_t hardware = std::thread::hardware_concurrency();
    // A hardware count of 0, meaning unknown, and a short record both clamp to one part. With 8
    // hardware threads, 200000 bytes give 3 parts of 8333 pairs, starting at 0, 66664 and 133328,
    // the last running to the end.
    const std::uint32_t parts = std::clamp<std::uint32_t>(std::min(hardware, length / kPartLength), 1, kMaxParts);
    if (parts == 1) {
        DecipherRun(c, source, destination, length, 0, 0);
        return;
    }
    // Each part starts from the ciphertext pair before it, read before any part overwrites it in
    // place; the last part also takes the bytes after the last whole pair.
    const std::uint32_t pairsPerPart = length / 8 / parts;
    std::uint32_t start[kMaxParts + 1];
    std::uint32_t chainLeft[kMaxParts] = {};
    std::uint32_t chainRight[kMaxParts] = {};
    for (std::uint32_t k = 0; k < parts; ++k) {
        start[k] = k * pairsPerPart * 8;
        if (k > 0) {
            chainLeft[k] = LoadLittle(source + start[k] - 8);
            chainRight[k] = LoadLittle(source + start[k] - 4);
        }
    }
    start[parts] = length;
    const auto run = [&](std::uint32_t k) {
        DecipherRun(c, source + start[k], destination + start[k], start[k + 1] - start[k], chainLeft[k],
                    chainRight[k]);
    };
    std::vector<std::thread> helpers;
    // Room is made before any thread starts, so adding a helper never has to reallocate while
    // others are running.
    helpers.reserve(parts - 1);
    for (std::uint32_t k = 1; k < parts; ++k) {
        try {
            helpers.emplace_back(run, k);
        } catch (const std::system_error&) {
            // No thread to spare: this one does the part itself.
            run(k);
        }
    }
    // The calling thread does the first part, then must join every helper before returning,
    // because they use the arrays of this call by reference.
    run(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

void ImagePackCipherEncipher(const ImagePackCipher* c, const std::uint8_t* source, std::uint8_t* destination,
                             std::uint32_t length)
{
    // The chain starts from zero, as the first part does in deciphering. Each block needs the
    // finished ciphertext of the one before, so this direction cannot be split.
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    ForEachPair(source, destination, length, [&](std::uint32_t* l, std::uint32_t* r) {
        if (c->m_mode == kImagePackCipherChained) {
            *l ^= a;
            *r ^= b;
        }
        ImagePackCipherEncipherBlock(c, l, r);
        a = *l;
        b = *r;
    });
}
