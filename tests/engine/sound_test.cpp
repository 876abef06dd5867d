// The silent player's record of requests, the keeper that lets a quiet device go on the game's
// clock, and the SDL_mixer player on the dummy audio driver.
#include "engine/io/SoundDeviceKeeper.h"
#include "engine/io/SoundPlayer.h"
#include "engine/io/sdl/MixerSoundPlayer.h"

// standard library
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

// test framework
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// tests
#include "EngineFixture.h"
#include "TestSupport.h"

// SDL (to see whether the audio subsystem runs)
#include <SDL.h>

// engine
#include "engine/app/FramePacing.h"
#include "engine/io/Files.h"

namespace fs = std::filesystem;

namespace {

using kiln::testing::ScopedEnv;
using kiln::testing::TempDir;

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(SoundRecorder, SilentRecordsPlaysInOrderWithTheirParameters) {
    kiln::SoundRecorder player;
    player.preload("click.mp3");
    const unsigned first = player.play("click.mp3");
    const unsigned second = player.play("whoosh.mp3", true, 1.5f, -0.5f, 0.25f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(player.requests(),
              (std::vector<kiln::SoundRequest>{{"click.mp3", false, 1.0f, 0.0f, 1.0f, first},
                                               {"whoosh.mp3", true, 1.5f, -0.5f, 0.25f, second}}));
    EXPECT_EQ(player.preloads(), std::vector<std::string>{"click.mp3"});

    player.clearRequests();
    EXPECT_TRUE(player.requests().empty());
    EXPECT_TRUE(player.preloads().empty());
    EXPECT_GT(player.play("chime.mp3"), second);  // ids are not reused after clearing
}

// In front of a real player the recorder passes everything on and hands back that player's ids.
TEST(SoundRecorder, InFrontOfAPlayerPassesEveryRequestOnAndKeepsItsIds) {
    auto inner = std::make_unique<kiln::SoundRecorder>();
    kiln::SoundRecorder* device = inner.get();
    device->play("warm-up.mp3");  // the device's ids differ from a fresh recorder's
    kiln::SoundRecorder recorder(std::move(inner));
    recorder.preload("click.mp3");
    const unsigned id = recorder.play("click.mp3", false, 2.0f);
    EXPECT_EQ(id, device->requests().back().id);
    EXPECT_EQ(recorder.requests(), std::vector<kiln::SoundRequest>{device->requests().back()});
    EXPECT_EQ(device->preloads(), std::vector<std::string>{"click.mp3"});
    EXPECT_EQ(recorder.playedFiles(), std::vector<std::string>{"click.mp3"});
}

// A device that the test switches between sounding and quiet, and that writes down what was
// asked of it: each open, play and close.
class RecordingDevice : public kiln::SoundPlayer {
  public:
    explicit RecordingDevice(std::vector<std::string>& log) : log_(log) {}
    void preload(std::string_view) override {}
    unsigned play(std::string_view file, bool, float, float, float) override {
        if (!open_) log_.push_back("open");
        open_ = true;
        log_.push_back("play " + std::string(file));
        return ++lastId_;
    }
    void stop(unsigned) override {}
    void stopAll() override {}
    bool holdsDevice() const override { return open_; }
    bool isSounding() const override { return open_ && sounding; }
    void releaseDevice() override {
        log_.push_back("close");
        open_ = false;
    }

    bool sounding = false;

  private:
    std::vector<std::string>& log_;
    bool open_ = false;
    unsigned lastId_ = 0;
};

// The engine's sound, with a recording device behind it, stepped on the game's clock.
class SoundDeviceKeeperTest : public kiln::testing::EngineTest {
  protected:
    SoundDeviceKeeperTest() {
        auto owned = std::make_unique<RecordingDevice>(log);
        device = owned.get();
        engine.setSoundPlayer(std::move(owned));
    }
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }

    std::vector<std::string> log;
    RecordingDevice* device = nullptr;
};

// An effect opens the device; it stays open while anything sounds and for a second of quiet
// after, then closes; the next effect opens it again and plays at once.
TEST_F(SoundDeviceKeeperTest, TheDeviceClosesAfterASecondOfQuietAndReopensForTheNextEffect) {
    EXPECT_NE(engine.sound().play("click.mp3"), 0u);
    device->sounding = true;
    seconds(3);  // a long effect
    EXPECT_TRUE(device->holdsDevice()) << "closed while sounding";
    device->sounding = false;
    seconds(0.9);
    EXPECT_TRUE(device->holdsDevice()) << "closed before a second of quiet";
    seconds(0.2);
    EXPECT_FALSE(device->holdsDevice());

    seconds(5);
    EXPECT_NE(engine.sound().play("whoosh.mp3"), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"open", "play click.mp3", "close", "open",
                                             "play whoosh.mp3"}));

    // Effects a moment apart keep it open: the quiet counts from the last one.
    seconds(0.8);
    engine.sound().play("chime.mp3");
    seconds(0.8);
    EXPECT_TRUE(device->holdsDevice());
    seconds(0.3);
    EXPECT_FALSE(device->holdsDevice());
}

TEST_F(SoundDeviceKeeperTest, GoingToTheBackgroundClosesTheDeviceAtOnce) {
    engine.sound().play("click.mp3");
    device->sounding = true;
    engine.enterBackground();
    EXPECT_FALSE(device->holdsDevice());
    engine.enterForeground();
    EXPECT_FALSE(device->holdsDevice()) << "coming back opens nothing before an effect";
}

// A frame loop at rest wakes for the release, and after it rests until the next event: the
// quiet second runs on the game's clock even where nothing else asks for a frame.
TEST_F(SoundDeviceKeeperTest, AFrameLoopRestsUntilTheReleaseAndThenUntilTheNextEvent) {
    EXPECT_FALSE(kiln::restIsTimed(engine));
    engine.sound().play("click.mp3");
    seconds(0.25);
    ASSERT_TRUE(kiln::restIsTimed(engine));
    const std::optional<double> rest = kiln::restBeforeNextFrame(engine, false);
    ASSERT_TRUE(rest.has_value());
    EXPECT_NEAR(*rest, 0.75, 1e-6);

    engine.frame(*rest);  // the loop's one frame after its rest
    EXPECT_FALSE(device->holdsDevice());
    EXPECT_FALSE(kiln::restIsTimed(engine));
    EXPECT_EQ(kiln::restBeforeNextFrame(engine, false), kiln::kLongestRest);
}

void putLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A tenth of a second of a 440 Hz tone: 16-bit mono PCM at 22050 Hz.
void writeToneWav(const fs::path& path) {
    constexpr std::uint32_t kRate = 22050, kFrames = kRate / 10;
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    putLittleEndian(out, 36 + kFrames * 2, 4);
    out << "WAVEfmt ";
    putLittleEndian(out, 16, 4);         // format block size
    putLittleEndian(out, 1, 2);          // PCM
    putLittleEndian(out, 1, 2);          // mono
    putLittleEndian(out, kRate, 4);      // frames per second
    putLittleEndian(out, kRate * 2, 4);  // bytes per second
    putLittleEndian(out, 2, 2);          // bytes per frame
    putLittleEndian(out, 16, 2);         // bits per sample
    out << "data";
    putLittleEndian(out, kFrames * 2, 4);
    for (std::uint32_t i = 0; i < kFrames; ++i) {
        const double sample = 8000 * std::sin(2 * M_PI * 440 * i / kRate);
        putLittleEndian(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(sample)), 2);
    }
}

// A mixer player on SDL's dummy driver, with a real tone and a file that is not audio.
class MixerSoundPlayerTest : public ::testing::Test {
  protected:
    MixerSoundPlayerTest() {
        writeToneWav(temp.path() / "tone.wav");
        std::ofstream(temp.path() / "noise.wav") << "this is not a sound file";
        files.setSearchPaths({temp.path()});
    }

    TempDir temp;
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    kiln::Files files;
};

TEST_F(MixerSoundPlayerTest, PlaysAndStopsARealEffect) {
    kiln::MixerSoundPlayer player(files);
    player.preload("tone.wav");
    const unsigned looped = player.play("tone.wav", true);
    const unsigned shaped = player.play("tone.wav", true, 2.0f, -1.0f, 0.5f);
    const unsigned slow = player.play("tone.wav", true, 0.5f, 1.0f, 0.0f);
    EXPECT_NE(looped, 0u);
    EXPECT_NE(shaped, 0u);
    EXPECT_NE(slow, 0u);
    EXPECT_NE(looped, shaped);
    EXPECT_TRUE(player.holdsDevice());
    EXPECT_TRUE(player.isPlaying(looped));
    EXPECT_TRUE(player.isPlaying(shaped));
    EXPECT_TRUE(player.isSounding());

    player.stop(looped);
    EXPECT_FALSE(player.isPlaying(looped));
    EXPECT_TRUE(player.isPlaying(shaped));
    player.stopAll();
    EXPECT_FALSE(player.isPlaying(shaped));
    EXPECT_FALSE(player.isPlaying(slow));
    EXPECT_FALSE(player.isSounding());
}

TEST_F(MixerSoundPlayerTest, UnusableFilesPlayNothingAndAreReportedOncePerName) {
    kiln::MixerSoundPlayer player(files);
    kiln::testing::ScopedProgramName program("quorvex");
    ::testing::internal::CaptureStderr();
    player.preload("missing.mp3");
    EXPECT_EQ(player.play("missing.mp3"), 0u);
    EXPECT_EQ(player.play("missing.mp3", false, 2.0f), 0u);
    EXPECT_EQ(player.play("noise.wav"), 0u);
    EXPECT_EQ(player.play("noise.wav"), 0u);
    const std::string errors = ::testing::internal::GetCapturedStderr();

    EXPECT_THAT(errors, StartsWith("quorvex: sound file not found: missing.mp3\n"));
    EXPECT_THAT(errors,
                HasSubstr("cannot decode sound file " + (temp.path() / "noise.wav").string()));
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2);
    EXPECT_NE(player.play("tone.wav"), 0u);  // the player still works
}

// No device (and no audio thread mixing silence) before the first effect, preloads included,
// and none once it is let go; the next effect opens it again and sounds, and what was decoded
// before is not decoded again (nor reported again when unusable).
TEST_F(MixerSoundPlayerTest, TheDeviceOpensForAnEffectAndClosesWhenLetGo) {
    kiln::testing::ScopedProgramName program("quorvex");
    kiln::MixerSoundPlayer player(files);
    player.preload("tone.wav");
    EXPECT_FALSE(player.holdsDevice()) << "a preload opens nothing";
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    ::testing::internal::CaptureStderr();
    const unsigned tone = player.play("tone.wav");
    ASSERT_NE(tone, 0u);
    EXPECT_TRUE(player.holdsDevice());
    EXPECT_TRUE(player.isPlaying(tone));
    EXPECT_EQ(player.play("missing.mp3"), 0u);

    player.releaseDevice();
    EXPECT_FALSE(player.holdsDevice());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio subsystem is shut down too";
    EXPECT_FALSE(player.isPlaying(tone));
    EXPECT_FALSE(player.isSounding());

    const unsigned again = player.play("tone.wav");
    EXPECT_NE(again, 0u);
    EXPECT_TRUE(player.holdsDevice());
    EXPECT_TRUE(player.isPlaying(again));
    EXPECT_EQ(player.play("missing.mp3"), 0u);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "reported once: " << errors;
    player.releaseDevice();
}

TEST_F(MixerSoundPlayerTest, WithoutAnAudioDeviceItSaysSoOnceAndPlaysNothing) {
    struct Case {
        const char* driver;
        const char* device;  // ALSA writes lines of its own errors for a device it cannot find
    };
    for (const Case& c : {Case{"no-such-driver", ""}, Case{"alsa", "no-such-device"}}) {
        SCOPED_TRACE(c.driver);
        ScopedEnv absent{"SDL_AUDIODRIVER", c.driver};
        ScopedEnv device{"AUDIODEV", c.device};
        ::testing::internal::CaptureStderr();
        kiln::MixerSoundPlayer player(files);
        player.preload("tone.wav");
        EXPECT_EQ(player.play("tone.wav"), 0u);
        player.stopAll();
        const std::string errors = ::testing::internal::GetCapturedStderr();

        EXPECT_FALSE(player.holdsDevice());
        EXPECT_THAT(errors, HasSubstr("sound is off: no audio device"));
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
}

}  // namespace
