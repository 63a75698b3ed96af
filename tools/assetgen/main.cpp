// Generates the game's whole assets tree (images, music, sounds, voice lines, intro video)
// deterministically from fixed seeds. Usage:
//   nebulock_assetgen --out DIR [--font-dir DIR] [--jobs N] [--no-encode] [--contact-sheet FILE] [--stamp FILE]
//   [--verbose] [--only PREFIX]
// --only limits the run to the files whose relative path starts with PREFIX.
// --no-encode skips the ffmpeg steps: music is written as WAV and the video is left out.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SDL_ttf.h>

#include "Art.h"
#include "Process.h"
#include "Sfx.h"
#include "Synth.h"
#include "Video.h"

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// Settings for one run, filled by main. Before a Generator gets them, main has made sure that out
// is not empty and jobs is at least 1. An empty contactSheet or stamp turns that output off, and
// an empty fontDir selects the fallback fonts.
struct Options
{
    fs::path out;
    fs::path fontDir;
    fs::path contactSheet;
    fs::path stamp;
    int jobs = 0;
    bool encode = true;
    bool verbose = false;
    std::string only; // job-name prefix filter (the logo is always drawn)
};

constexpr int kVoiceCost = 2;

// One output file waiting to be made. The name is its path relative to the output directory, which
// is what --only is matched against and what the log prints.
struct Job
{
    std::string name;
    int cost; // rough relative cost: expensive jobs start first
    // Runs on a worker thread, so it may only read the generator's fonts, logo and options, and
    // must change shared state through an atomic or under a mutex. False counts as a failure.
    std::function<bool()> run;
};

// Queues one job per file and then runs the queue on a thread pool. The jobs capture `this`, so
// the object has to outlive them; run ensures it by joining its threads before it returns. Fonts,
// logo and the job list are complete before the first thread starts and are only read after that.
class Generator
{
public:
    explicit Generator(const Options& o) : opt(o) {}

    int run();

private:
    void addImage(const std::string& rel, std::function<Image()> make, bool jpeg = false, int cost = 1);
    void addSound(const std::string& base, std::function<Stereo()> make, int cost = 1);
    void addVoice(const std::string& base, const std::string& text, uint32_t seed);
    void addMusic(const std::string& base, TrackSpec spec);
    bool encodeMp3(const fs::path& wav, const fs::path& mp3);
    void keepThumbnail(const std::string& name, const Image& img);

    Options opt;
    Fonts fonts;
    Image logo;
    std::vector<Job> jobs;
    std::mutex thumbsMutex;
    // Ordered by name, so the contact sheet has the same layout whichever worker finishes first.
    std::map<std::string, Image> thumbs;
    std::atomic<int> files{0};
    std::atomic<int> voicesSpoken{0};
};

void Generator::keepThumbnail(const std::string& name, const Image& img)
{
    if (opt.contactSheet.empty())
        return;
    // The tighter of the two limits wins and nothing is enlarged: 1920x1080 gives min(0.292,
    // 0.370), so about 560x315, while a 300x200 image is kept as it is.
    float s = std::min(1.0f, std::min(560.0f / img.width(), 400.0f / img.height()));
    // The lower bound of 1 matters for very thin images, whose short side would otherwise truncate
    // to 0.
    Image t = s < 1.0f ? img.resized(std::max(1, static_cast<int>(img.width() * s)),
                                     std::max(1, static_cast<int>(img.height() * s)))
                       : img;
    // Locked only after the resize, so workers scale in parallel and wait for each other just for
    // the map insert.
    std::lock_guard<std::mutex> lock(thumbsMutex);
    thumbs[name] = std::move(t);
}

// Only queues the work; nothing is drawn here. The lambda copies rel and make because the caller's
// temporaries are gone by the time a worker runs it.
void Generator::addImage(const std::string& rel, std::function<Image()> make, bool jpeg, int cost)
{
    jobs.push_back({rel, cost, [this, rel, make, jpeg] {
                        Image img = make();
                        fs::path path = opt.out / rel;
                        uint32_t seed = 2166136261U; // FNV-1a of the name: a fixed dither seed per file
                        // Hashing the name, not a job index, means that adding or reordering
                        // images leaves the dither of the others unchanged. The cast stops bytes
                        // above 127 from being sign-extended where char is signed, which would
                        // give another hash.
                        for (char c : rel)
                            seed = (seed ^ static_cast<uint8_t>(c)) * 16777619U;
                        bool ok =
                            jpeg ? writeJpeg(path.string(), img, 92, seed) : writePng(path.string(), img, true, seed);
                        if (ok) {
                            ++files;
                            keepThumbnail(rel, img);
                        }
                        return ok;
                    }});
}

// Effects share the fixed dither seed 17, so the noise does not depend on the order in which the
// jobs run.
void Generator::addSound(const std::string& base, std::function<Stereo()> make, int cost)
{
    jobs.push_back({"music/" + base + ".wav", cost, [this, base, make] {
                        Stereo s = make();
                        bool ok = writeWav((opt.out / "music" / (base + ".wav")).string(), s, 17);
                        if (ok)
                            ++files;
                        return ok;
                    }});
}

// The seed drives both the voice line and its dither. The result depends on the write alone: a
// line that could not be spoken still produces a file and counts as a success.
void Generator::addVoice(const std::string& base, const std::string& text, uint32_t seed)
{
    jobs.push_back({"music/" + base + ".wav", kVoiceCost, [this, base, text, seed] {
                        bool spoken = false;
                        // The base name is part of the scratch file's name, so voice jobs running
                        // at the same time do not overwrite each other's.
                        fs::path scratch = opt.out / "music" / ("." + base + ".espeak.wav");
                        Stereo s = makeVoiceLine(text, scratch.string(), seed, spoken);
                        if (spoken)
                            ++voicesSpoken;
                        bool ok = writeWav((opt.out / "music" / (base + ".wav")).string(), s, seed);
                        if (ok)
                            ++files;
                        return ok;
                    }});
}

// Succeeds only on exit code 0. -nostdin keeps ffmpeg off the terminal and -y replaces an existing
// file without asking. Dropping the metadata and the bitexact flags keep tags and encoder version
// strings out of the file, which repeatable output needs.
bool Generator::encodeMp3(const fs::path& wav, const fs::path& mp3)
{
    int rc =
        runProgram({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i", wav.string(), "-c:a", "libmp3lame", "-b:a",
                    "192k", "-map_metadata", "-1", "-fflags", "+bitexact", "-flags:a", "+bitexact", mp3.string()});
    return rc == 0;
}

// The job name takes the extension that is really written, so --only matches the actual file in
// both modes. Cost 20 puts tracks behind the video (40) and ahead of the level backgrounds (8).
void Generator::addMusic(const std::string& base, TrackSpec spec)
{
    jobs.push_back({"music/" + base + (opt.encode ? ".mp3" : ".wav"), 20, [this, base, spec] {
                        Stereo s = renderTrack(spec);
                        fs::path dir = opt.out / "music";
                        if (!opt.encode) {
                            bool ok = writeWav((dir / (base + ".wav")).string(), s, spec.seed);
                            if (ok)
                                ++files;
                            return ok;
                        }
                        fs::path wav = dir / ("." + base + ".tmp.wav");
                        // A failed WAV write skips the encoder through the short circuit. The
                        // temporary file is removed on both outcomes, and the error code overload
                        // keeps a missing file from throwing or failing the job.
                        bool ok = writeWav(wav.string(), s, spec.seed) && encodeMp3(wav, dir / (base + ".mp3"));
                        std::error_code ec;
                        fs::remove(wav, ec);
                        if (ok)
                            ++files;
                        return ok;
                    }});
}

// Prepares everything the jobs share, queues them all, filters and sorts the queue, runs it and
// then does the work that needs the finished images. Failed jobs do not stop the others; they are
// counted, and one is enough to make the result 1.
int Generator::run()
{
    const auto started = std::chrono::steady_clock::now();
    std::error_code ec;
    for (const char* sub : {"images/levels", "music", "videos"})
        fs::create_directories(opt.out / sub, ec);
    if (ec) {
        std::fprintf(stderr, "[assetgen] cannot create %s: %s\n", opt.out.c_str(), ec.message().c_str());
        return 1;
    }
    // Numbered tracks are found by counting up from 001, so a stale higher number must not linger.
    if (opt.only.empty()) {
        // Skipped under --only, since a limited run may not write the tracks again.
        for (const auto& entry : fs::directory_iterator(opt.out / "music", ec)) {
            std::string n = entry.path().filename().string();
            // "music001.mp3" is 5 + 3 + 4 = 12 characters, so the length test picks
            // three-character numbers and leaves tracks with other names alone.
            if (n.size() == 12 && n.rfind("music", 0) == 0 && entry.path().extension() == ".mp3")
                fs::remove(entry.path(), ec);
        }
    }
    // Returns the path in fontDir if the file exists there, otherwise the fallback with a warning.
    // An empty fontDir goes straight to the fallback, without looking for the bare file name in
    // the working directory.
    auto pickFont = [&](const char* file, const char* fallback) {
        fs::path p = opt.fontDir / file;
        if (!opt.fontDir.empty() && fs::exists(p))
            return p.string();
        std::fprintf(stderr, "[assetgen] warning: %s not found, drawing with %s\n", p.c_str(), fallback);
        return std::string(fallback);
    };
    fonts.title = pickFont("Orbitron.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    fonts.text = pickFont("Exo2.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

    // The logo is also the video's, so it is drawn before the jobs start.
    logo = makeLogo(fonts);
    // A failed write does not end the run: ok is kept and added to the failures once the pool is
    // done.
    bool ok = writePng((opt.out / "images/nebulock.png").string(), logo, true, 1);
    if (ok) {
        ++files;
        keepThumbnail("images/nebulock.png", logo);
    }

    if (opt.encode) {
        // The last argument is half the job count but at least 2: 16 jobs give 8, and 3 give 2.
        jobs.push_back({"videos/nebulock_intro.mp4", 40, [this] {
                            bool done = makeIntroVideo((opt.out / "videos/nebulock_intro.mp4").string(),
                                                       (opt.out / "videos/.intro.tmp.wav").string(), logo, fonts,
                                                       IntroSpec{}, std::max(2, opt.jobs / 2));
                            if (done)
                                ++files;
                            return done;
                        }});
    }
    // Music: each piece in its own key and tempo; the menu track is calmer.
    addMusic("music001", {11, 118, 45, false, {0, 5, 2, 6}, 0, 72});
    addMusic("music002", {22, 96, 38, false, {0, 3, 6, 2}, 1, 75});
    addMusic("music003", {33, 124, 42, false, {0, 6, 5, 6}, 0, 70});
    addMusic("music004", {44, 108, 36, true, {0, 4, 5, 3}, 2, 76});
    addMusic("Ravuv Ozovu Zed Erad", {55, 84, 47, false, {0, 5, 3, 4}, 3, 70});

    addImage("images/main_screen.png", makeMainScreen, false, 3);
    addImage("images/blocks90px_003.png", makeBlockAtlas);
    addImage("images/asteroids_001.png", makeAsteroidAtlas);
    addImage("images/panel_score.png", [] { return makePanel(PanelStyle::Score); });
    addImage(
        "images/statistics_panel.png", [] { return makePanel(PanelStyle::Statistics); }, false, 2);
    addImage("images/next_panel.png", [] { return makePanel(PanelStyle::Next); });
    addImage("images/hold_panel.png", [] { return makePanel(PanelStyle::Hold); });
    addImage("images/cooperate_info.png", [this] { return makeCoopInfo(fonts); });
    addImage("images/halvix_logo.png", [this] { return makeHalvixLogo(fonts); });
    // Both ends are included, so this queues 33 backgrounds. The level is captured by value
    // because the loop variable no longer exists when the job runs.
    for (int level = 0; level <= 32; ++level)
        addImage(
            "images/levels/level" + std::to_string(level) + ".jpg",
            [level] { return makeLevelBackground(level, 1920, 1080); }, true, 8);

    addSound("clear_line", makeClearLine);
    addSound("hard_drop_001", makeHardDrop);
    addSound("new_level", makeNewLevel);
    addSound("asteroid-destroy", makeAsteroidDestroy);
    addSound("GONG0", makeGong, 3);
    const std::pair<const char*, const char*> voices[] = {
        {"nice_combo", "Nice combo!"},
        {"you_fire", "You're on fire!"},
        {"well_played", "Well played!"},
        {"keep_that_ryhtm", "Keep that rhythm!"},
        {"great_move", "Great move!"},
        {"smooth_clear", "Smooth clear!"},
        {"impressive", "Impressive!"},
        {"triple_strike", "Triple strike!"},
        {"amazing", "Amazing!"},
        {"you_re_unstoppable", "You're unstoppable!"},
        {"boom_quadrix", "Boom! Quadrix!"},
        {"wonderful", "Wonderful!"},
        {"lets_go", "Let's go!"},
    };
    // Seeds follow the table's order, 100 for the first line up to 112 for the last. A line
    // inserted in the middle shifts the seeds of those after it and changes their audio; one added
    // at the end does not.
    uint32_t seed = 100;
    for (const auto& [base, text] : voices)
        addVoice(base, text, seed++);

    // Filtering comes after everything is queued, so the voice seeds are the same in a limited run
    // as in a full one. The prefix "music/music00" keeps just the four numbered tracks.
    if (!opt.only.empty())
        jobs.erase(
            std::remove_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.name.rfind(opt.only, 0) != 0; }),
            jobs.end());
    const auto voiceJobs = std::count_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.cost == kVoiceCost; });
    // Long jobs go first so that the pool does not end with one thread on a big job and the rest
    // idle. Equal costs keep their queue order.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.cost > b.cost; });
    std::atomic<size_t> next{0};
    std::atomic<int> failed{0};
    std::mutex logMutex;
    auto worker = [&] {
        // The atomic increment hands each index to exactly one worker, so the jobs themselves need
        // no lock. A worker leaves when its index is past the end, which also covers an empty
        // queue.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            auto t0 = std::chrono::steady_clock::now();
            bool done = jobs[i].run();
            if (opt.verbose) {
                std::lock_guard<std::mutex> lock(logMutex);
                std::printf("[assetgen] %-36s %6.2f s\n", jobs[i].name.c_str(),
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            }
            if (!done) {
                ++failed;
                std::lock_guard<std::mutex> lock(logMutex);
                std::fprintf(stderr, "[assetgen] failed: %s\n", jobs[i].name.c_str());
            }
        }
    };
    int threads = std::max(1, opt.jobs);
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(worker);
    // The workers hold references to locals of this function, so they must end before it returns.
    // After the join, thumbs can be read without its mutex.
    for (std::thread& t : pool)
        t.join();
    if (!ok)
        ++failed;

    if (voicesSpoken.load() == 0 && voiceJobs > 0)
        std::fprintf(stderr, "[assetgen] warning: espeak-ng unavailable, voice lines are chimes\n");

    if (!opt.contactSheet.empty()) {
        // The entries point at images inside thumbs, so the map must not change until the sheet is
        // drawn.
        std::vector<Named> named;
        for (const auto& [name, img] : thumbs)
            named.push_back({name, &img});
        Image sheet = makeContactSheet(named, fonts);
        if (!writePng(opt.contactSheet.string(), sheet, false, 3))
            ++failed;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[assetgen] wrote %d files to %s in %.1f s (%d threads)\n", files.load(), opt.out.c_str(), secs,
                threads);
    // Leaves before the stamp is written, so a new stamp means that every step succeeded. One from
    // an earlier run stays as it was.
    if (failed.load() > 0)
        return 1;
    if (!opt.stamp.empty()) {
        std::ofstream stamp(opt.stamp);
        stamp << files.load() << " files\n";
    }
    return 0;
}

} // namespace

// Exit codes: 0 for success or a help request, 1 when set-up or generation fails, 2 for a wrong
// command line.
int main(int argc, char** argv)
{
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. Call it once per option.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "[assetgen] %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out")
            opt.out = value();
        else if (a == "--font-dir")
            opt.fontDir = value();
        else if (a == "--contact-sheet")
            opt.contactSheet = value();
        else if (a == "--stamp")
            opt.stamp = value();
        else if (a == "--jobs")
            opt.jobs = std::atoi(value().c_str());
        else if (a == "--no-encode")
            opt.encode = false;
        else if (a == "--verbose")
            opt.verbose = true;
        else if (a == "--only")
            opt.only = value();
        else {
            bool help = a == "--help" || a == "-h";
            std::fprintf(help ? stdout : stderr,
                         "usage: %s --out DIR [--font-dir DIR] [--jobs N] [--no-encode] [--contact-sheet FILE] "
                         "[--stamp FILE] [--verbose] [--only PREFIX]\n",
                         argv[0]);
            return help ? 0 : 2;
        }
    }
    if (opt.out.empty()) {
        std::fprintf(stderr, "[assetgen] --out is required\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number, so "--jobs abc" also means one job per hardware
    // thread. hardware_concurrency may report 0, hence the minimum of 1.
    if (opt.jobs <= 0)
        opt.jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    // Checked up front, so a missing encoder shows at once and not after minutes of rendering.
    if (opt.encode && !programAvailable("ffmpeg")) {
        std::fprintf(stderr, "[assetgen] ffmpeg not found (scripts/setup.sh installs it)\n");
        return 1;
    }
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "[assetgen] TTF_Init failed: %s\n", TTF_GetError());
        return 1;
    }
    // The temporary Generator is destroyed at the end of this statement, so nothing it holds
    // outlives TTF_Quit.
    int rc = Generator(opt).run();
    TTF_Quit();
    return rc;
}
