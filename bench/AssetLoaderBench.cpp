// Loading-frame cost: one queued image per frame, and the path lookups around it.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include "graphics/AssetLoader.h"
#include "graphics/AssetPaths.h"
#include "graphics/SdlHandles.h"
#include "graphics/TextureCache.h"

namespace {

// A scratch folder holding one 512 x 512 PNG, as large as the game's panels.
struct ImageFolder
{
    std::filesystem::path root;
    std::string png;

    ImageFolder()
    {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string,
        // which then holds the folder's real name.
        std::string pattern = (std::filesystem::temp_directory_path() / "nebulock-bench-XXXXXX").string();
        root = mkdtemp(pattern.data()) ? pattern : std::filesystem::temp_directory_path().string();
        png = (root / "panel.png").string();
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_RGBA32));
        for (int y = 0; y < 512; ++y) {
            // The pitch counts bytes and may exceed 512 * 4, so the row offset is added to a byte
            // pointer before the cast to 32-bit pixels.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < 512; ++x) {
                // The Uint8 casts wrap at 256, so the pattern repeats: x = 300, y = 5 gives red
                // 44, green 5 and blue 41 (300 ^ 5 = 297).
                row[x] = SDL_MapRGBA(surface->format, Uint8(x), Uint8(y), Uint8(x ^ y), 255);
            }
        }
        IMG_SavePNG(surface.get(), png.c_str());
    }
    ~ImageFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

void BM_LoadNextImage(benchmark::State& state)
{
    ImageFolder folder;
    // Declared before the renderer that draws into it, so it is destroyed after it.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32));
    RendererPtr renderer(SDL_CreateSoftwareRenderer(surface.get()));
    for (auto _ : state) {
        // A new cache and loader per iteration keep an image from an earlier round from being
        // reused. The loader holds the cache's address, so the cache is declared first and
        // outlives it.
        TextureCache cache;
        AssetLoader loader;
        loader.setRenderer(renderer.get());
        loader.setCache(&cache);
        loader.enqueue(folder.png);
        benchmark::DoNotOptimize(loader.loadNext());
        loader.clear();
    }
}
BENCHMARK(BM_LoadNextImage)->Unit(benchmark::kMillisecond);

void BM_ResolveImagePathFallback(benchmark::State& state)
{
    ImageFolder folder;
    const std::string asked = (folder.root / "panel.bmp").string(); // found as .png after .jpg, .jpeg
    for (auto _ : state) {
        benchmark::DoNotOptimize(resolveImagePath(asked));
    }
}
BENCHMARK(BM_ResolveImagePathFallback);

} // namespace
