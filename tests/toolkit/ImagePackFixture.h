#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "toolkit/AppStringTable.h"
#include "toolkit/Toolkit.h"
#include "tools/imagepack/ImagePackWriter.h"
#include "tools/imagepack/PackImage.h"

// A folder of image packs written by the pack writer, with a stand-in cipher: each record is
// XORed with a byte stream seeded by its pack number and id, so a record only parses when the
// loader passes the right pack number and id to the hook. The hook records every call.
class ImagePackFixture : public ::testing::Test {
public:
    struct HookCall {
        std::int32_t pack;
        std::uint32_t id;
        std::uint32_t length;
    };

    static std::vector<HookCall>& Calls()
    {
        static std::vector<HookCall> calls;
        return calls;
    }

    static void Scramble(std::int32_t pack, std::uint32_t id, std::uint8_t* bytes, std::uint32_t length)
    {
        std::uint32_t state = 0x9E3779B9u ^ (std::uint32_t(pack) * 0x85EBCA6Bu) ^ (id * 0xC2B2AE35u);
        for (std::uint32_t i = 0; i < length; ++i) {
            state = state * 1664525u + 1013904223u;
            bytes[i] ^= std::uint8_t(state >> 24);
        }
    }

    static void RecordingHook(std::int32_t pack, std::uint32_t id, std::uint8_t* bytes, std::uint32_t length)
    {
        Calls().push_back({pack, id, length});
        Scramble(pack, id, bytes, length);
    }

protected:
    void SetUp() override
    {
        static int serial = 0;
        m_folder = std::filesystem::temp_directory_path() /
                   ("kalmor-packs-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        Calls().clear();
        RegisterToolkitCallback(kToolkitHookImageDecipher, &RecordingHook);
    }

    void TearDown() override
    {
        if (m_usesDataFolder) {
            if (m_hadDataFolder) {
                setenv("KALMOR_DATA_DIR", m_previousDataFolder.c_str(), 1);
            } else {
                unsetenv("KALMOR_DATA_DIR");
            }
        }
        RegisterToolkitCallback(kToolkitHookImageDecipher, ImageDecipherHook{nullptr});
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

public:
    std::string Folder() const { return m_folder.string(); }
    std::string PathOf(const std::string& name) const { return (m_folder / name).string(); }

    // A small image whose bytes tell where they came from.
    static PackImage Image(std::int32_t width, std::int32_t height, bool alpha, std::uint8_t seed = 1)
    {
        PackImage image{width, height, alpha, {}};
        image.pixels.resize(std::size_t(image.RowBytes()) * std::size_t(height));
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            image.pixels[i] = std::uint8_t(seed + i * 7);
        }
        return image;
    }

    static PackRecord Record(std::uint32_t id, const PackImage& image) { return {id, EncodeImageRecord(image)}; }

    // The pack as the writer makes it, enciphered for its pack number.
    static std::vector<std::uint8_t> Pack(const std::vector<PackRecord>& records, std::int32_t packNumber,
                                          bool enciphered = true)
    {
        return EncodeImagePack(records, packNumber, enciphered ? RecordCipher(&Scramble) : RecordCipher());
    }

    void WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    static void PutBig32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v)
    {
        bytes[at] = std::uint8_t(v >> 24);
        bytes[at + 1] = std::uint8_t(v >> 16);
        bytes[at + 2] = std::uint8_t(v >> 8);
        bytes[at + 3] = std::uint8_t(v);
    }

    // Field positions in a pack written by the writer.
    static std::size_t EntryOffsetField(std::size_t entry) { return 4 + entry * 16 + 4; }
    static std::size_t EntryLengthField(std::size_t entry) { return 4 + entry * 16 + 8; }

    // Makes the folder the program's data folder for the rest of the test, with the bundle and
    // first pack named as the application names them.
    void UseAsDataFolder()
    {
        SetAppString(kAppStringBundleId, "com.brevan");
        SetAppString(kAppStringImageFile, "Kalmor.dat");
        ASSERT_STREQ(GetAppString(kAppStringImageFile), "Kalmor.dat");
        if (!m_usesDataFolder) {
            const char* previous = std::getenv("KALMOR_DATA_DIR");
            m_hadDataFolder = previous != nullptr;
            m_previousDataFolder = previous ? previous : "";
            m_usesDataFolder = true;
        }
        setenv("KALMOR_DATA_DIR", Folder().c_str(), 1);
    }

private:
    std::filesystem::path m_folder;
    bool m_usesDataFolder = false;
    bool m_hadDataFolder = false;
    std::string m_previousDataFolder;
};
