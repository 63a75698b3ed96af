// Image files that could hang the loading screen or exhaust memory are refused before decoding.
#include "graphics/ImageFile.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "GraphicsTestSupport.h"
#include "graphics/AssetPaths.h"
#include "graphics/ImageHeader.h"
#include "graphics/TextureLoader.h"

namespace {

using namespace graphics_test;
namespace fs = std::filesystem;

// CRC-32 as PNG chunks carry it, computed bit by bit without a table. It starts from all ones and
// is inverted at the end; both steps are needed to match the checksum a PNG reader computes.
std::uint32_t crc32(const std::string& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Through unsigned char, because a negative char would be sign-extended and disturb the
        // upper 24 bits.
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) {
            // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied only when a one is shifted out, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Most significant byte first, as PNG stores its numbers: 13 becomes the bytes 0, 0, 0, 13.
std::string be32(std::uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

std::string pngChunk(const std::string& type, const std::string& data)
{
    // The length counts the data alone, while the checksum covers type and data; an empty IEND
    // chunk therefore still has a checksum over its four type letters.
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32(type + data));
}

// A well-formed PNG start (signature, IHDR with a correct CRC) declaring width x height, followed
// by about 12 KB of image data: small on disk, enormous once decoded.
std::string declaredPng(std::uint32_t width, std::uint32_t height)
{
    // Four bytes of width, four of height and five of format settings make the 13 bytes of IHDR.
    // The explicit length 5 is required because the literal contains zero bytes.
    const std::string ihdr = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1A\n", 8) + pngChunk("IHDR", ihdr) +
           pngChunk("IDAT", std::string("\x78\x9C", 2) + std::string(12 * 1024, '\0')) + pngChunk("IEND", "");
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the bytes are on file before a
    // caller reads them back.
    std::ofstream(path, std::ios::binary) << bytes;
}

struct HeaderCase
{
    const char* name;
    std::string bytes;
    // Without a value, the bytes must be reported as having no readable size.
    std::optional<ImageSize> size;
};

TEST(ImageHeader, DeclaredSizeTable)
{
    TempWorkDir dir;
    writeImage("img/a.png", 13, 7);
    writeImage("img/a.jpg", 21, 9);
    writeImage("img/a.bmp", 5, 11);
    std::string topDownBmp = readBytes("img/a.bmp");
    const std::int32_t negative = -11;
    // A BMP keeps its height as a signed 32-bit number at offset 22; a negative one means the rows
    // run from top to bottom. The expected size is still 11, not -11.
    std::memcpy(topDownBmp.data() + 22, &negative, 4); // little-endian machine, as the file is
    // Twenty bytes of container and chunk header, a three-byte frame tag and the start code come
    // before the size, which is little-endian: 0x0140 = 320 and 0x00F0 = 240.
    std::string webpLossy =
        "RIFF____WEBPVP8 ____" + std::string(3, '\0') + "\x9D\x01\x2A" + std::string("\x40\x01\xF0\x00", 4);
    // Both sides are packed as 14-bit values minus one. The four bytes read as 0x0071C03F: the low
    // 14 bits are 63, giving 64, and the next 14 are 455, giving 456.
    std::string webpLossless = "RIFF____WEBPVP8L____\x2F" + std::string("\x3F\xC0\x71\x00", 4) + std::string(5, '\0');
    // The extended form stores each side minus one in three little-endian bytes: 0x00EA5F is
    // 59999, giving 60000.
    std::string webpExtended =
        "RIFF____WEBPVP8X____" + std::string(4, '\0') + std::string("\x5F\xEA\x00\x5F\xEA\x00", 6);
    // The cut PNG keeps 20 bytes: 8 of signature, 8 of chunk length and type, 4 of width, so its
    // height is missing. A JPEG segment length counts its own two bytes, so a length of zero must
    // end the scan instead of leaving it on the same spot.
    const std::vector<HeaderCase> cases = {
        {"PNG", readBytes("img/a.png"), ImageSize{13, 7}},
        {"JPEG behind its JFIF segment", readBytes("img/a.jpg"), ImageSize{21, 9}},
        {"BMP", readBytes("img/a.bmp"), ImageSize{5, 11}},
        {"top-down BMP", topDownBmp, ImageSize{5, 11}},
        {"GIF", std::string("GIF89a\x2C\x01\x64\x00", 10) + std::string(20, '\0'), ImageSize{300, 100}},
        {"lossy WebP", webpLossy, ImageSize{320, 240}},
        {"lossless WebP", webpLossless, ImageSize{64, 456}},
        {"extended WebP", webpExtended, ImageSize{60000, 60000}},
        {"PNG declaring 60000 x 60000", declaredPng(60000, 60000), ImageSize{60000, 60000}},
        {"PNG declaring 2^31 - 1", declaredPng(0x7FFFFFFF, 1), ImageSize{0x7FFFFFFF, 1}},
        {"PNG cut inside its header", declaredPng(10, 10).substr(0, 20), std::nullopt},
        {"JPEG without a frame header", std::string("\xFF\xD8\xFF\xD9", 4), std::nullopt},
        {"JPEG with a zero-length segment", std::string("\xFF\xD8\xFF\xE0\x00\x00\x00\x00", 8), std::nullopt},
        {"text", "hello, world, not an image", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(declaredImageSize(c.bytes), c.size);
    }
}

class ImageFileTest : public ::testing::Test
{
protected:
    TempWorkDir dir;
    SoftwareTarget target{8, 8};
};

TEST_F(ImageFileTest, DeclaredHugePngIsRefusedBeforeDecoding)
{
    writeBytes("assets/images/huge.png", declaredPng(60000, 60000));
    // About 12 KB on disk, yet 60000 x 60000 pixels at four bytes each would need 14.4 GB, so the
    // file size gives no warning and the header has to.
    ASSERT_LT(fs::file_size("assets/images/huge.png"), 13000u);
    const auto start = std::chrono::steady_clock::now();
    SurfacePtr surface = loadImageSurface("assets/images/huge.png", textureLimitOf(target.get()));
    EXPECT_EQ(surface, nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("declares 60000 x 60000"), std::string::npos) << SDL_GetError();
    // The time bound would expose a decoder that started on the declared size before refusing.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    // Through the loader: counted, recorded and logged like any failed image.
    std::atomic<int> loaded{0};
    std::vector<std::string> errors;
    std::mutex errorsMutex;
    TextureLoader loader(&loaded, nullptr, nullptr, &errors, &errorsMutex, nullptr);
    // Installed before the load, since only lines logged while it is alive are collected.
    LogCapture log;
    EXPECT_EQ(loader.loadFromImage(target.get(), "assets/images/huge.png"), nullptr);
    // The counter advances for a failed image too, so code waiting for the count to reach its
    // total does not wait forever.
    EXPECT_EQ(loaded.load(), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("beyond the renderer's limit"), std::string::npos) << errors[0];
    EXPECT_TRUE(log.contains("Failed to load image assets/images/huge.png", SDL_LOG_PRIORITY_ERROR));
}

TEST_F(ImageFileTest, LimitAppliesToEachSide)
{
    writeImage("img/wide.png", 9, 4);
    writeImage("img/fits.png", 8, 8);
    // One pixel too wide is enough for refusal although the height fits; the next line shows that
    // a side equal to its limit is accepted.
    EXPECT_EQ(loadImageSurface("img/wide.png", TextureLimit{8, 8}), nullptr);
    EXPECT_NE(loadImageSurface("img/wide.png", TextureLimit{9, 4}), nullptr);
    SurfacePtr fits = loadImageSurface("img/fits.png", TextureLimit{8, 8});
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->w, 8);
    const TextureLimit limit = textureLimitOf(target.get());
    EXPECT_GT(limit.maxWidth, 0);
    EXPECT_GT(limit.maxHeight, 0);
    // Without a renderer to ask, the limit comes from a constant.
    EXPECT_EQ(textureLimitOf(nullptr).maxWidth, kFallbackMaxTextureSide);
}

TEST_F(ImageFileTest, FifoAndEndlessDevicesAreRefusedWithoutBlocking)
{
    fs::create_directories("assets/images");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so the file type has to be settled without a blocking open.
    ASSERT_EQ(::mkfifo("assets/images/fifo.png", 0600), 0);
    // A link to a device that delivers bytes without end: the type of the link's target must be
    // checked, not that of the link.
    fs::create_symlink("/dev/zero", "assets/images/zero.png");
    fs::create_directory("assets/images/folder.png");
    for (const char* file : {"assets/images/fifo.png", "assets/images/zero.png", "assets/images/folder.png"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(loadImageSurface(file, TextureLimit{}), nullptr);
        EXPECT_NE(std::string(SDL_GetError()).find("Refusing to load"), std::string::npos) << SDL_GetError();

        std::atomic<int> loaded{0};
        TextureLoader loader(&loaded, nullptr, nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(loader.loadFromImage(target.get(), file), nullptr);
        EXPECT_EQ(loaded.load(), 1);
    }
}

TEST_F(ImageFileTest, AFifoDoesNotCountAsAnAssetAndTheNextExtensionWins)
{
    fs::create_directories("assets/images/levels");
    ASSERT_EQ(::mkfifo("assets/images/levels/level3.jpg", 0600), 0);
    writeImage("assets/images/levels/level3.png", 4, 4);
    // The name exists on disk but is not a usable file, so the search goes on to the .png as if
    // the .jpg were absent.
    EXPECT_EQ(resolveImagePath("assets/images/levels/level3.jpg"), "assets/images/levels/level3.png");
    EXPECT_FALSE(assetExists("assets/images/levels/level3.jpg"));
    EXPECT_EQ(resolveAssetPath("assets/images/levels/level3.jpg"), "assets/images/levels/level3.jpg");
}

TEST_F(ImageFileTest, FontThatIsAFifoDoesNotBlock)
{
    ASSERT_EQ(::mkfifo("font.ttf", 0600), 0);
    Font font;
    font.init("font.ttf", 20);
    // A blocking open would show as a hanging test rather than a failed expectation.
    EXPECT_EQ(font.getFont(20), nullptr);
}

} // namespace
