#pragma once

#include <cstddef>
#include <cstdint>

// The image packs' 64-bit block cipher, built like the published Blowfish cipher, with its
// initial tables and key blocks taken from the build settings. Words of the data are read and
// written least significant byte first on every machine.

inline constexpr std::uint32_t kImagePackCipherChained = 1;  // chaining from a zero value; else each block alone

struct ImagePackCipher {
    std::uint32_t m_mode = kImagePackCipherChained;
    std::uint32_t m_p[18] = {};
    std::uint32_t m_s[4][256] = {};
};

// The key schedule: the initial tables, the key folded into P cyclically (the first byte most
// significant in each word), then P and S replaced by 521 successive encipherments of a zero
// block. A key of length 0 leaves the tables unkeyed.
void ImagePackCipherSetKey(ImagePackCipher* cipher, const std::uint8_t* key, std::size_t keyLength);

void ImagePackCipherEncipherBlock(const ImagePackCipher* cipher, std::uint32_t* left, std::uint32_t* right);
void ImagePackCipherDecipherBlock(const ImagePackCipher* cipher, std::uint32_t* left, std::uint32_t* right);

// Length bytes from source to destination (which may be the same buffer), in whole pairs of
// 32-bit words; a last odd word is copied as it is and the bytes past the last whole word are not
// touched.
void ImagePackCipherDecipher(const ImagePackCipher* cipher, const std::uint8_t* source, std::uint8_t* destination,
                             std::uint32_t length);
// The inverse, with which the image-pack tool writes the records.
void ImagePackCipherEncipher(const ImagePackCipher* cipher, const std::uint8_t* source, std::uint8_t* destination,
                             std::uint32_t length);
