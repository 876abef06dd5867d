// The quorvex command line: play in a window, run headless, or export and import the settings
// record.
#pragma once

// standard library
#include <cstdint>
#include <optional>
#include <string>

namespace quorvex::desktop {

// Who answers the game's sign-in requests: the play services, a fixed answer, or nobody.
enum class SignInAnswer { Service, Ok, Fail, None };

struct Options {
    enum class Mode {
        Window,
        Headless,
        SaveExport,
        SaveImport,
        Replay,
        FriendCode,
        AddFriend,
        Help,
        Version
    };
    Mode mode = Mode::Window;
    int frameWidth = 0, frameHeight = 0;  // 0: the mode's default
    std::string dataDir;                  // empty: the user's data folder
    std::optional<std::uint32_t> seed;
    std::string lang;    // empty: the environment's locale
    std::string script;  // "-" for standard input
    SignInAnswer signIn = SignInAnswer::Service;
    bool gpu = false;           // the window draws with the GPU, not SDL's software renderer
    std::string saveFile;       // save export / import; replay: the recorded game
    std::string friendCode;     // friend add CODE
    std::string socialNetwork;  // the local social network's file; empty: no account
    int autoplay = 0;           // headless: games for the bot to play; 0: run the script
    bool chaos = false;         // with autoplay: mix in what real players do wrong
    std::string saveJournal;    // a file to append every settings record saved to; empty: none
    std::string recordGames;    // with autoplay: a folder to write each game into; empty: none
    std::string online;         // the online service's URL; empty: the service runs in-process
    bool logHost = false;       // host messages also on standard error
};

// Parses argv; on a bad command line returns nullopt and sets error to a one-line message.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error);

extern const char* const kUsage;

}  // namespace quorvex::desktop
