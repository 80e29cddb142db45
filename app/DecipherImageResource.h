#pragma once

#include <array>
#include <cstdint>

// The key of one image record: the key block of its pack (one for the first pack, number 0, one
// for every other), each byte XORed with a byte of the resource id, the id's second-lowest byte
// at even positions and its lowest byte at odd ones.
std::array<std::uint8_t, 16> ImageResourceKey(std::int32_t packNumber, std::uint32_t resourceId);

// Toolkit hook 0: deciphers an image record in place, chained from a zero value, under its key.
void DecipherImageResource(std::int32_t packNumber, std::uint32_t resourceId, std::uint8_t* buffer,
                           std::uint32_t length);

// The inverse, with which the image-pack tool writes each record.
void EncipherImageResource(std::int32_t packNumber, std::uint32_t resourceId, std::uint8_t* buffer,
                           std::uint32_t length);
