// Checks the generated assets tree beside the executable: every file the game loads is there,
// decodes and has the size and layout the game draws it with; and the generator is deterministic.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "media/AudioDecoder.h"

namespace fs = std::filesystem;

namespace {

// Root of the generated tree, fixed at compile time. Asset paths are joined to it, so the checks
// do not depend on the working directory.
const fs::path kTree = NEBULOCK_ASSETS_DIR;

struct SurfaceFree
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Loads a picture and converts it to RGBA32, whose bytes lie in memory as R, G, B, A on either
// byte order, so that pixel can index them directly. Returns null when loading or conversion
// fails, which callers must check before they read pixels.
SurfacePtr loadRgba(const fs::path& path)
{
    SurfacePtr raw(IMG_Load(path.c_str()));
    if (!raw)
        return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Expects a surface from loadRgba and a point inside it. Rows are pitch bytes apart, which may be
// more than width * 4, so the row offset uses the pitch: with a pitch of 2520, the point (45, 60)
// starts at byte 60 * 2520 + 180 = 151380.
std::array<uint8_t, 4> pixel(const SDL_Surface* s, int x, int y)
{
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// A file that cannot be opened gives the same empty string as an empty file, which is why the
// determinism test checks that a file exists before it compares contents.
std::string readFile(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// ffprobe's answer for one field of one stream kind, e.g. ("a", "codec_name").
std::string probe(const fs::path& file, const std::string& stream, const std::string& field)
{
    // The quotes keep a path with spaces one argument, as the track "Ravuv Ozovu Zed Erad.mp3"
    // needs. The output options drop the section wrappers and the key, so only the bare value is
    // printed.
    std::string cmd = "ffprobe -v error -select_streams " + stream + ":0 -show_entries stream=" + field +
                      " -of default=noprint_wrappers=1:nokey=1 '" + file.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe)
        return {};
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe.get()))
        out += buf;
    // The answer ends with a line break, which has to go before the text is compared with a plain
    // word such as h264.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// Length in seconds of the whole container rather than of one stream. Returns -1 when the command
// cannot be started or prints nothing, which then fails the caller's lower bound.
double probeDuration(const fs::path& file)
{
    std::string cmd =
        "ffprobe -v error -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 '" + file.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    char buf[64] = {0};
    if (!pipe || !std::fgets(buf, sizeof buf, pipe.get()))
        return -1;
    return std::atof(buf);
}

// Starts the libraries once for the suite. SDL gets no subsystem, because pictures are decoded
// into plain memory and WAV files are only loaded, so neither a display nor a sound device is
// needed. The teardown closes them in reverse order, SDL last.
class AssetTreeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        SDL_Init(0);
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        TTF_Init();
    }
    static void TearDownTestSuite()
    {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
};

struct ImageRow
{
    const char* path;
    int width, height; // 0: checked separately
    bool transparent;  // has pixels with alpha below 255
};

TEST_F(AssetTreeTest, ImagesDecodeWithTheirSizes)
{
    const ImageRow rows[] = {
        {"images/nebulock.png", 1200, 376, true},     {"images/main_screen.png", 1200, 1000, true},
        {"images/blocks90px_003.png", 630, 90, true}, {"images/asteroids_001.png", 360, 270, true},
        {"images/panel_score.png", 0, 0, true},       {"images/statistics_panel.png", 0, 0, true},
        {"images/next_panel.png", 0, 0, true},        {"images/hold_panel.png", 0, 0, true},
        {"images/cooperate_info.png", 0, 0, true},    {"images/halvix_logo.png", 0, 0, true},
    };
    for (const ImageRow& row : rows) {
        SCOPED_TRACE(row.path);
        SurfacePtr s = loadRgba(kTree / row.path);
        ASSERT_TRUE(s) << IMG_GetError();
        if (row.width > 0) {
            EXPECT_EQ(s->w, row.width);
            EXPECT_EQ(s->h, row.height);
        }
        bool seeThrough = false;
        // Samples every third pixel both ways and stops at the first one below 255, so a picture
        // is scanned to its end only when no sampled pixel is transparent.
        for (int y = 0; y < s->h && !seeThrough; y += 3)
            for (int x = 0; x < s->w && !seeThrough; x += 3)
                seeThrough = pixel(s.get(), x, y)[3] < 255;
        EXPECT_EQ(seeThrough, row.transparent);
    }
}

TEST_F(AssetTreeTest, LogoAndMenuPicturesFitWhereTheyAreDrawn)
{
    // At 1200 x 376 the logo's ratio is 3.191 against 3.194 for the box it is drawn in, inside the
    // tolerance of 0.02.
    SurfacePtr logo = loadRgba(kTree / "images/nebulock.png");
    ASSERT_TRUE(logo);
    // Drawn stretched into 600 x 187.844.
    EXPECT_NEAR(static_cast<double>(logo->w) / logo->h, 600.0 / 187.844, 0.02);
    EXPECT_EQ(pixel(logo.get(), 0, 0)[3], 0);

    SurfacePtr menu = loadRgba(kTree / "images/main_screen.png");
    ASSERT_TRUE(menu);
    // The menu shows through the middle of the overlay.
    for (int y = menu->h / 4; y < menu->h * 3 / 4; y += 10)
        for (int x = menu->w / 4; x < menu->w * 3 / 4; x += 10)
            ASSERT_EQ(pixel(menu.get(), x, y)[3], 0) << x << "," << y;

    SurfacePtr coop = loadRgba(kTree / "images/cooperate_info.png");
    SurfacePtr about = loadRgba(kTree / "images/halvix_logo.png");
    ASSERT_TRUE(coop && about);
    EXPECT_LE(coop->w, 590);
    EXPECT_LE(about->w, 416);
    EXPECT_GT(coop->h, 100);
    EXPECT_GT(about->h, 60);
}

// The menu's sign-in line stands at the canvas point (1080 - its width, 10), over this picture
// drawn 1:1 on the canvas: behind it, and a few units around it, the picture stays clear.
TEST_F(AssetTreeTest, MenuPictureLeavesTheSignInLineClear)
{
    SurfacePtr menu = loadRgba(kTree / "images/main_screen.png");
    ASSERT_TRUE(menu);
    // The size is asserted first because the loops use fixed canvas coordinates, which are picture
    // coordinates only at this size and could lie outside a smaller picture.
    ASSERT_EQ(menu->w, 1200);
    ASSERT_EQ(menu->h, 1000);
    // Keeps the strongest alpha and its position instead of checking each pixel, so a failure is
    // one message that names the worst spot.
    int worst = 0;
    int worstX = 0;
    int worstY = 0;
    // Room for "Logged in: " and a long address, ending a little past 1080.
    for (int y = 4; y < 36; ++y)
        for (int x = 1080 - 440; x < 1090; ++x) {
            const int a = pixel(menu.get(), x, y)[3];
            if (a > worst) {
                worst = a;
                worstX = x;
                worstY = y;
            }
        }
    EXPECT_LE(worst, 24) << "alpha " << worst << " at " << worstX << "," << worstY;
}

// The menu opens its SETTINGS pop-up from a click in the canvas box 1140-1190 x 10-40; the
// picture, drawn 1:1 on the canvas, marks it.
TEST_F(AssetTreeTest, MenuPictureMarksTheSettingsBox)
{
    SurfacePtr menu = loadRgba(kTree / "images/main_screen.png");
    ASSERT_TRUE(menu);
    // Nearly opaque and bright in at least one channel, so a coloured mark counts as well as a
    // white one.
    const auto lit = [&](int x, int y) {
        const auto p = pixel(menu.get(), x, y);
        return p[3] >= 200 && std::max({p[0], p[1], p[2]}) >= 150;
    };
    // The box holds 50 x 30 = 1500 pixels, so more than a tenth of them must be lit.
    int inside = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 1140; x < 1190; ++x)
            inside += lit(x, y) ? 1 : 0;
    EXPECT_GT(inside, 150) << "a mark a player can see";
    // Counts lit pixels in the surroundings of the box. A margin of two pixels is left out, x 1138
    // to 1191 and y 8 to 41, so a mark that softly spills over the edge does not fail.
    int around = 0;
    for (int y = 0; y < 48; ++y) // the corner's rail starts below
        for (int x = 1100; x < 1200; ++x)
            if (x < 1138 || x >= 1192 || y < 8 || y >= 42)
                around += lit(x, y) ? 1 : 0;
    EXPECT_EQ(around, 0) << "the mark stays inside the box the click hits";
}

// The menu draws the co-op picture 1:1, 82 above its mode cards, which with their glow (and the
// HOST and JOIN buttons of the later steps) cover the band 66 to 162 below its top: no text there.
TEST_F(AssetTreeTest, CoopPictureKeepsItsTextOutOfTheCardBand)
{
    SurfacePtr coop = loadRgba(kTree / "images/cooperate_info.png");
    ASSERT_TRUE(coop);
    // The band ends at row 162 and the scan stops 8 rows above the bottom, so this height makes
    // sure that the whole band is scanned with some rows left below it.
    ASSERT_GE(coop->h, 200);
    // Looser than the test for the settings mark: alpha from 100 and a channel from 140 are
    // enough, so half-transparent text is caught too.
    const auto bright = [&](int x, int y) {
        const auto p = pixel(coop.get(), x, y);
        return p[3] >= 100 && std::max({p[0], p[1], p[2]}) >= 140;
    };
    int inBand = 0;
    int elsewhere = 0;
    // Leaves out a frame of 8 pixels, so whatever is drawn along the edges counts neither for the
    // band nor for the rest.
    for (int y = 8; y < coop->h - 8; ++y)
        for (int x = 8; x < coop->w - 8; ++x) {
            const bool band = y >= 66 && y < 162;
            (band ? inBand : elsewhere) += bright(x, y) ? 1 : 0;
        }
    EXPECT_EQ(inBand, 0) << "bright text or art under the cards";
    EXPECT_GT(elsewhere, 2000) << "the captions and the well show above and below them";
}

TEST_F(AssetTreeTest, PanelsAreTranslucent)
{
    struct Row
    {
        const char* path;
        double aspect; // of the box the panel fills on the canvas
    };
    const Row rows[] = {{"images/panel_score.png", 200.0 / 382.0},
                        {"images/statistics_panel.png", 224.0 / 812.0},
                        {"images/next_panel.png", 304.0 / 114.0},
                        {"images/hold_panel.png", 200.0 / 149.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        SurfacePtr s = loadRgba(kTree / row.path);
        ASSERT_TRUE(s);
        // The tolerance is a tenth of the ratio itself, so narrow and wide panels are held equally
        // tight: 224 / 812 = 0.276 allows 0.248 to 0.303, and 304 / 114 = 2.667 allows 2.4 to
        // 2.933.
        EXPECT_NEAR(static_cast<double>(s->w) / s->h, row.aspect, row.aspect * 0.1);
        auto centre = pixel(s.get(), s->w / 2, s->h / 2);
        EXPECT_GT(centre[3], 100);
        EXPECT_LT(centre[3], 250);
    }
}

TEST_F(AssetTreeTest, BlockTilesCarryThePieceColoursInsideTheirInset)
{
    SurfacePtr s = loadRgba(kTree / "images/blocks90px_003.png");
    ASSERT_TRUE(s);
    struct Row
    {
        const char* kind;
        int r, g, b;
    };
    const Row colours[7] = {{"I", 0, 255, 255}, {"O", 255, 255, 0}, {"T", 128, 0, 128}, {"S", 0, 255, 0},
                            {"Z", 255, 0, 0},   {"J", 0, 0, 255},   {"L", 255, 165, 0}};
    // Tile k starts at x = k * 90, in the order of the table above; for T, with k = 2, the face is
    // sampled at (225, 60).
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(colours[k].kind);
        // The two-pixel margin around each tile stays empty.
        for (int i = 0; i < 90; ++i) {
            EXPECT_EQ(pixel(s.get(), k * 90, i)[3], 0);
            EXPECT_EQ(pixel(s.get(), k * 90 + i, 0)[3], 0);
            EXPECT_EQ(pixel(s.get(), k * 90 + 89, i)[3], 0);
        }
        // The face, sampled below the gloss, is opaque and near the table colour.
        auto p = pixel(s.get(), k * 90 + 45, 60);
        EXPECT_EQ(p[3], 255);
        // Shading may move each channel by up to 70, so the T tile, with 128 for red in the table,
        // passes with red from 58 to 198.
        EXPECT_NEAR(p[0], colours[k].r, 70);
        EXPECT_NEAR(p[1], colours[k].g, 70);
        EXPECT_NEAR(p[2], colours[k].b, 70);
    }
}

TEST_F(AssetTreeTest, AsteroidCellsAreFilledAndDamageChangesThem)
{
    SurfacePtr s = loadRgba(kTree / "images/asteroids_001.png");
    ASSERT_TRUE(s);
    // The sheet is a grid with the type across and the damage stage down: 4 x 90 = 360 wide and 3
    // x 90 = 270 high. Each cell must be opaque at its centre and empty near its top left corner.
    for (int type = 0; type < 4; ++type) {
        std::vector<std::string> stages;
        for (int stage = 0; stage < 3; ++stage) {
            SCOPED_TRACE(testing::Message() << "type " << type << " stage " << stage);
            EXPECT_EQ(pixel(s.get(), type * 90 + 45, stage * 90 + 45)[3], 255);
            EXPECT_EQ(pixel(s.get(), type * 90 + 1, stage * 90 + 1)[3], 0);
            std::string cell;
            // Copied row by row, because the rows of one cell are a whole sheet pitch apart in
            // memory. A full cell comes to 90 * 90 * 4 = 32400 bytes.
            for (int y = 0; y < 90; ++y)
                cell.append(static_cast<const char*>(s->pixels) + (stage * 90 + y) * s->pitch + type * 90 * 4, 90 * 4);
            stages.push_back(cell);
        }
        EXPECT_NE(stages[0], stages[1]);
        EXPECT_NE(stages[1], stages[2]);
    }
}

TEST_F(AssetTreeTest, ThirtyThreeDistinctLevelBackgrounds)
{
    std::set<std::string> seen;
    for (int level = 0; level <= 32; ++level) {
        fs::path p = kTree / ("images/levels/level" + std::to_string(level) + ".jpg");
        SCOPED_TRACE(p.string());
        SurfacePtr s = loadRgba(p);
        ASSERT_TRUE(s) << IMG_GetError();
        EXPECT_EQ(s->w, 1920);
        EXPECT_EQ(s->h, 1080);
        // A coarse fingerprint: the pictures differ in content, not just in noise.
        std::string print;
        // Takes 9 rows of 16 points and keeps red in 32 steps, so 200 is stored as 25. Two levels
        // count as the same picture only when all 144 steps agree.
        for (int y = 60; y < 1080; y += 120)
            for (int x = 60; x < 1920; x += 120)
                print += static_cast<char>(pixel(s.get(), x, y)[0] / 8);
        EXPECT_TRUE(seen.insert(print).second);
    }
    EXPECT_FALSE(fs::exists(kTree / "images/levels/level33.jpg"));
}

TEST_F(AssetTreeTest, SoundEffectsAreCleanWavs)
{
    const char* names[] = {"clear_line",         "nice_combo",       "you_fire",   "well_played",   "keep_that_ryhtm",
                           "great_move",         "smooth_clear",     "impressive", "triple_strike", "amazing",
                           "you_re_unstoppable", "boom_quadrix",     "wonderful",  "lets_go",       "hard_drop_001",
                           "new_level",          "asteroid-destroy", "GONG0"};
    for (const char* name : names) {
        fs::path p = kTree / "music" / (std::string(name) + ".wav");
        SCOPED_TRACE(p.string());
        SDL_AudioSpec spec{};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        ASSERT_TRUE(SDL_LoadWAV(p.c_str(), &spec, &buf, &len)) << SDL_GetError();
        // Takes over the buffer at once, so it is released with SDL_FreeWAV at the end of each
        // pass, also when a check fails.
        std::unique_ptr<Uint8, void (*)(Uint8*)> owner(buf, SDL_FreeWAV);
        EXPECT_EQ(spec.format, AUDIO_S16SYS);
        EXPECT_EQ(spec.freq, 44100);
        EXPECT_EQ(spec.channels, 2);
        const auto* samples = reinterpret_cast<const int16_t*>(buf);
        // len counts bytes and a sample takes two, so one second of stereo is 88200 samples or
        // 176400 bytes.
        size_t n = len / 2;
        double seconds = static_cast<double>(n) / 2 / 44100;
        EXPECT_GT(seconds, 0.1);
        EXPECT_LT(seconds, 5.0);
        // No clicks: both ends start and finish at (near) silence; and it is not silent.
        int peak = 0;
        // Each sample is widened to int first, because the absolute value of -32768 does not fit
        // into int16_t.
        for (size_t i = 0; i < n; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        EXPECT_GT(peak, 16000);
        EXPECT_LT(std::abs(samples[0]), 200);
        EXPECT_LT(std::abs(samples[n - 1]), 200);
    }
}

TEST_F(AssetTreeTest, MusicTracksAreNumberedWithoutGaps)
{
    int tracks = 0;
    // Counts up to the first missing number, so a gap shortens the count: with 001, 002 and 004
    // present, tracks stays at 2 and the check for four fails.
    while (fs::exists(kTree / "music" / [&] {
        char name[32];
        std::snprintf(name, sizeof name, "music%03d.mp3", tracks + 1);
        return std::string(name);
    }()))
        ++tracks;
    EXPECT_GE(tracks, 4);
    std::vector<fs::path> files;
    for (int i = 1; i <= tracks; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "music%03d.mp3", i);
        files.push_back(kTree / "music" / name);
    }
    // This track has no number, so the count cannot find it; it is added by name and held to the
    // same rules.
    files.push_back(kTree / "music/Ravuv Ozovu Zed Erad.mp3");
    ASSERT_TRUE(startAudioDecoder());
    for (const fs::path& p : files) {
        SCOPED_TRACE(p.string());
        EXPECT_EQ(probe(p, "a", "codec_name"), "mp3");
        // The game's own decoder takes the whole track.
        std::vector<int16_t> pcm;
        ASSERT_TRUE(decodeAudioFile(p.string(), pcm));
        double seconds = static_cast<double>(pcm.size()) / kDecoderChannels / kDecoderSampleRate;
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 90.0);
        // The root mean square of all samples measures loudness over the whole track, so a few
        // loud clicks in near silence would not pass as they could with a peak check.
        double energy = 0;
        for (int16_t v : pcm)
            energy += static_cast<double>(v) * v;
        EXPECT_GT(std::sqrt(energy / static_cast<double>(pcm.size())), 1000.0);
        // The end runs on into the start: no jump at the loop point.
        ASSERT_GE(pcm.size(), 4u);
        // The samples are interleaved, so the last pair is compared with the first pair channel by
        // channel: size - 2 with 0, then size - 1 with 1.
        EXPECT_LT(std::abs(pcm[pcm.size() - 2] - pcm[0]), 6000);
        EXPECT_LT(std::abs(pcm[pcm.size() - 1] - pcm[1]), 6000);
    }
    stopAudioDecoder();
}

TEST_F(AssetTreeTest, IntroVideoIsH264WithAacSound)
{
    fs::path p = kTree / "videos/nebulock_intro.mp4";
    EXPECT_EQ(probe(p, "v", "codec_name"), "h264");
    EXPECT_EQ(probe(p, "a", "codec_name"), "aac");
    double d = probeDuration(p);
    EXPECT_GE(d, 4.0);
    EXPECT_LE(d, 8.0);
    // An empty answer from probe turns into 0 here and fails the lower bounds below.
    int w = std::atoi(probe(p, "v", "width").c_str()), h = std::atoi(probe(p, "v", "height").c_str());
    EXPECT_GE(w, 640);
    EXPECT_GE(h, 360);
    // Compares the shape 1200 : 1000 by cross-multiplying, which avoids rounding: 720 x 600 gives
    // 720000 on both sides.
    EXPECT_EQ(w * 1000, h * 1200) << "the canvas's shape";
}

TEST_F(AssetTreeTest, FontsAndTheirLicenceAreCopiedIn)
{
    for (const char* f : {"fonts/Orbitron.ttf", "fonts/Exo2.ttf"}) {
        SCOPED_TRACE(f);
        std::unique_ptr<TTF_Font, void (*)(TTF_Font*)> font(TTF_OpenFont((kTree / f).c_str(), 22), TTF_CloseFont);
        EXPECT_TRUE(font) << TTF_GetError();
    }
    EXPECT_GT(fs::file_size(kTree / "fonts/OFL.txt"), 0u);
}

// Runs the generator into a fresh folder; true on success.
bool generate(const fs::path& out, const std::string& extra)
{
    // Paths are quoted so that spaces survive, while extra goes in unquoted and may therefore hold
    // several arguments or none.
    std::string cmd = std::string("'") + NEBULOCK_ASSETGEN + "' --out '" + out.string() + "' --font-dir '" +
                      NEBULOCK_FONT_DIR + "' --no-encode " + extra + " >/dev/null";
    return std::system(cmd.c_str()) == 0;
}

TEST_F(AssetTreeTest, GeneratorIsDeterministic)
{
    fs::path base = fs::current_path() / "determinism";
    fs::remove_all(base);
    ASSERT_TRUE(generate(base / "a", ""));
    // The second run is limited to music. Without encoding the tracks come out as WAV files, which
    // have no counterpart in the build's tree, so the two runs are compared with each other
    // instead.
    ASSERT_TRUE(generate(base / "b", "--only music/music00"));
    // Every image and sound effect of the build's tree comes out byte for byte again.
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kTree)) {
        if (!entry.is_regular_file())
            continue;
        fs::path rel = fs::relative(entry.path(), kTree);
        std::string ext = rel.extension().string();
        if (ext != ".png" && ext != ".jpg" && ext != ".wav")
            continue;
        SCOPED_TRACE(rel.string());
        ASSERT_TRUE(fs::exists(base / "a" / rel));
        // Compared inside EXPECT_TRUE rather than with EXPECT_EQ, so a mismatch does not print the
        // contents of two binary files.
        EXPECT_TRUE(readFile(entry.path()) == readFile(base / "a" / rel));
        ++compared;
    }
    // The 10 pictures, 33 level backgrounds and 18 sound effects listed in the tests above.
    // Without the count an empty tree would pass, and an added file has to be counted here too.
    EXPECT_EQ(compared, 10 + 33 + 18);
    // The music, rendered twice, gives the same samples.
    for (int i = 1; i <= 4; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "music/music%03d.wav", i);
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(base / "b" / name));
        EXPECT_TRUE(readFile(base / "a" / name) == readFile(base / "b" / name));
    }
    fs::remove_all(base);
}

// The first voice program start on a new machine: the user's home holds no PulseAudio folders
// yet and no runtime folder is set. The line must still match the build's tree.
TEST_F(AssetTreeTest, VoiceLineIsTheSameOnAFreshHome)
{
    if (std::system("command -v espeak-ng >/dev/null") != 0)
        GTEST_SKIP() << "espeak-ng is not installed";
    fs::path base = fs::current_path() / "fresh-home";
    fs::remove_all(base);
    fs::create_directories(base / "home");
    // The variables are removed and HOME is set for the child command only; the test process keeps
    // its own environment.
    std::string env =
        "env -u XDG_RUNTIME_DIR -u XDG_CONFIG_HOME -u PULSE_SERVER HOME='" + (base / "home").string() + "' ";
    std::string cmd = env + "'" + NEBULOCK_ASSETGEN + "' --out '" + (base / "out").string() + "' --font-dir '" +
                      NEBULOCK_FONT_DIR + "' --no-encode --only music/nice_combo >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(readFile(kTree / "music/nice_combo.wav") == readFile(base / "out/music/nice_combo.wav"));
    fs::remove_all(base);
}

} // namespace
