// One run of the game on a host: the host stand-ins it talks to and the records they keep.
#pragma once

// standard library
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// host
#include "host/automation/StateDump.h"
#include "host/online/ServiceSession.h"
#include "host/platform/HostSocialKit.h"
#include "host/platform/OpenedUrls.h"
#include "host/platform/SocialNetwork.h"
#include "host/recording/PlayRecorder.h"
#include "host/run/DesktopHostChannel.h"
#include "host/run/Options.h"

namespace kiln {
class Engine;
class Offscreen;
class SoundPlayer;
class SoundRecorder;
}  // namespace kiln

namespace quorvex::desktop {

// Everything one run of the game needs besides the engine: host stand-ins and their records.
struct Session {
    // seed: the random source's, which the board's games are replayed from. openLinks: links are
    // handed on to the system (a window or a page), not only recorded. wake: called from another
    // thread when a network answer has come. journal: how the in-process service commits.
    Session(const Options& o, std::uint32_t seed, std::optional<SocialNetwork> network,
            bool openLinks, std::function<void()> wake = {},
            server::SqliteJournal journal = server::SqliteJournal::writeAheadLog);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    DumpSources dumpSources() const {
        return {&channel.messages(), sounds, kit.get(), &urls.opened()};
    }
    // The host's, the service's and the social network's answers owed so far, between two
    // frames; true when there were any.
    bool deliverAnswers();
    // The local network's answers come after delays counted on clock.
    void setKitClock(std::function<double()> clock);

    ServiceSession service;
    PlayRecorder recorder;
    DesktopHostChannel channel;
    std::unique_ptr<HostSocialKit> kit;
    OpenedUrls urls;                        // links the game handed to the system
    kiln::SoundRecorder* sounds = nullptr;  // owned by the engine
};

// The folder of the game's pictures, layouts and sounds: QUORVEX_ASSETS, else the build's own.
std::filesystem::path assetRoot();

// Launches the game on the engine. player: the sound device, or null for silence; either way
// every sound is recorded for the dump.
bool launch(kiln::Engine& engine, Session& session, std::unique_ptr<kiln::SoundPlayer> player);

// Screenshots of one run share a picture while the frame keeps its size, so that the pictures
// drawn in it are uploaded (and, held once, decoded again) once, not for every screenshot.
class Screenshots {
  public:
    explicit Screenshots(kiln::Engine& engine);
    ~Screenshots();
    // Draws the stage into a PNG file; false when it cannot be written.
    bool take(const std::string& path);

  private:
    kiln::Engine& engine_;
    std::unique_ptr<kiln::Offscreen> picture_;
};

}  // namespace quorvex::desktop
