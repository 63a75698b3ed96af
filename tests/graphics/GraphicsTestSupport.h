#pragma once

// Shared helpers for the graphics tests: the software drawing target, test image files and
// captured SDL log lines.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "graphics/Font.h"
#include "graphics/SdlHandles.h"
#include "graphics/SoftwareTarget.h"
#include "support/TempWorkDir.h"

namespace graphics_test {

inline const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline Uint32 rgba(Uint8 r, Uint8 g, Uint8 b, Uint8 a = 255)
{
    return (Uint32(r) << 24) | (Uint32(g) << 16) | (Uint32(b) << 8) | Uint32(a);
}

using ::TempWorkDir;

inline void touchFile(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    file << 'x';
}

// Writes a w x h image filled with one colour; the format follows the extension (.png, .jpg, .bmp).
inline void writeImage(const std::filesystem::path& path, int w, int h, SDL_Color color = {200, 40, 90, 255})
{
    std::filesystem::create_directories(path.parent_path());
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, color.r, color.g, color.b, color.a));
    const std::string ext = path.extension().string();
    int rc = -1;
    if (ext == ".png") {
        rc = IMG_SavePNG(surface.get(), path.string().c_str());
    } else if (ext == ".jpg" || ext == ".jpeg") {
        rc = IMG_SaveJPG(surface.get(), path.string().c_str(), 90);
    } else {
        rc = SDL_SaveBMP(surface.get(), path.string().c_str());
    }
    ASSERT_EQ(rc, 0) << path << ": " << SDL_GetError();
}

// Collects SDL log lines while alive; restores the previous output function afterwards.
class LogCapture
{
public:
    LogCapture()
    {
        SDL_LogGetOutputFunction(&previous_, &previousData_);
        SDL_LogSetOutputFunction(&LogCapture::collect, this);
    }
    ~LogCapture() { SDL_LogSetOutputFunction(previous_, previousData_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line
    {
        SDL_LogPriority priority;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    bool contains(const std::string& needle, SDL_LogPriority priority) const
    {
        for (const Line& line : lines_) {
            if (line.priority == priority && line.text.find(needle) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    static void collect(void* self, int, SDL_LogPriority priority, const char* message)
    {
        static_cast<LogCapture*>(self)->lines_.push_back({priority, message ? message : ""});
    }

    SDL_LogOutputFunction previous_ = nullptr;
    void* previousData_ = nullptr;
    std::vector<Line> lines_;
};

// Pixel tests of text drawing: SDL video and SDL_ttf started, DejaVu Sans at one point size, and
// a black software target of the given size; everything closed again in reverse order.
class FontCanvasTest : public ::testing::Test
{
protected:
    FontCanvasTest(int width, int height, int pointSize) : width_(width), height_(height), pointSize_(pointSize) {}

    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0);
        font.init(kDejaVuSans, pointSize_);
        target = std::make_unique<SoftwareTarget>(width_, height_);
        target->clear(0, 0, 0);
    }
    void TearDown() override
    {
        target.reset();
        font.close();
        TTF_Quit();
        SDL_Quit();
    }

    Font font;
    std::unique_ptr<SoftwareTarget> target;

private:
    int width_;
    int height_;
    int pointSize_;
};

} // namespace graphics_test
