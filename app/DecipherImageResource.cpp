/*
 * Gives the toolkit its way to read enciphered image records, and the pack tool the inverse. Both
 * directions build the same per-record key and cipher context, then work on the buffer in place; a
 * null buffer or zero length leaves everything untouched.
 */
#include "app/DecipherImageResource.h"

#include "app/ImagePackCipher.h"
#include "kalmor/Settings.h"

std::array<std::uint8_t, 16> ImageResourceKey(std::int32_t packNumber, std::uint32_t resourceId)
{
    const std::array<std::uint8_t, 16>& block =
        packNumber == 0 ? settings::kImageKeyFirstPack : settings::kImageKeyOtherPacks;
    std::array<std::uint8_t, 16> key{};
    for (std::size_t i = 0; i < key.size(); ++i) {
        // Only the low 16 bits of the id take part: id 300 is 0x012C, so even positions are XORed
        // with 0x01 and odd ones with 0x2C. Reader and writer must agree on this.
        const std::uint8_t idByte = i % 2 == 0 ? std::uint8_t(resourceId >> 8) : std::uint8_t(resourceId);
        key[i] = block[i] ^ idByte;
    }
    return key;
}

namespace {

// The context is large (4 KiB) but lives only for the one call, as each record has its own key.
void PrepareCipher(ImagePackCipher* cipher, std::int32_t packNumber, std::uint32_t resourceId)
{
    const std::array<std::uint8_t, 16> key = ImageResourceKey(packNumber, resourceId);
    // Both directions set the mode here, so a record is always read back the way it was written.
    cipher->m_mode = kImagePackCipherChained;
    ImagePackCipherSetKey(cipher, key.data(), key.size());
}

}  // namespace

void DecipherImageResource(std::int32_t packNumber, std::uint32_t resourceId, std::uint8_t* buffer,
                           std::uint32_t length)
{
    if (!buffer || length == 0) {
        return;
    }
    ImagePackCipher cipher;
    PrepareCipher(&cipher, packNumber, resourceId);
    ImagePackCipherDecipher(&cipher, buffer, buffer, length);
}

void EncipherImageResource(std::int32_t packNumber, std::uint32_t resourceId, std::uint8_t* buffer,
                           std::uint32_t length)
{
    if (!buffer || length == 0) {
        return;
    }
    ImagePackCipher cipher;
    PrepareCipher(&cipher, packNumber, resourceId);
    ImagePackCipherEncipher(&cipher, buffer, buffer, length);
}
