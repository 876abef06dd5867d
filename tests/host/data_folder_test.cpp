// The data folder through the quorvex binary: one game process at a time, a folder that takes no
// file, pipes planted where the game reads, and the bot's recorded games on a full disk.
// standard library
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// libraries
#include <gtest/gtest.h>

// tests
#include "ScenarioFixture.h"

namespace quorvex::testing {
namespace {

int linesHolding(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) count += line.find(part) != line.npos;
    return count;
}

// A folder and its files made read-only, as on a read-only disk; writable() undoes it. Root
// writes anywhere, so as root the binary runs without the capabilities that let it: the
// permissions then hold for it too.
void setWritable(const fs::path& folder, bool writable) {
    const auto perms = writable ? fs::perm_options::add : fs::perm_options::remove;
    fs::permissions(
        folder, (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write), perms);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        fs::permissions(entry.path(),
                        (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
                        perms);
}
std::string readOnly(const fs::path& folder) {
    fs::create_directories(folder);
    setWritable(folder, false);
    return geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search " : "";
}

std::vector<std::string> toastsOf(const std::string& out) {
    std::vector<std::string> texts;
    for (const Json& dump : parseDumps(out)) {
        json_t* toasts = json_object_get(dump.get(), "toasts");
        for (std::size_t i = 0; i < json_array_size(toasts); ++i)
            texts.emplace_back(
                json_string_value(json_object_get(json_array_get(toasts, i), "text")));
    }
    return texts;
}

// A game that holds its data folder while it waits for its script on standard input: the
// script's pipe is kept open until the game is killed.
class WaitingGame {
  public:
    WaitingGame(const fs::path& data, const fs::path& errors) {
        int script[2];
        if (pipe(script) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(script[0], STDIN_FILENO);
            const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, STDERR_FILENO);
            close(script[1]);
            execl(QX_BINARY, QX_BINARY, "--headless", "--data", data.c_str(), "--script", "-",
                  nullptr);
            _exit(127);
        }
        close(script[0]);
        script_ = script[1];
    }
    ~WaitingGame() { kill(); }
    // Whether the game took the folder's lock within a few seconds.
    static bool locks(const fs::path& data) {
        for (int tries = 0; tries < 500; ++tries) {
            const int fd = open((data / "game.lock").c_str(), O_RDONLY | O_CLOEXEC);
            const bool held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (fd >= 0) close(fd);
            if (held) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        close(script_);
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int script_ = -1;
};

TEST_F(ScenarioTest, ASecondGameOnTheDataFolderSaysSoAndWritesNothingAndAKilledOneBlocksNothing) {
    const fs::path folder = dir / "data";
    ASSERT_EQ(quorvex(headless(), "wait 0.5\n").status, 0);
    const std::string record = (dir / "record.bin").string();
    ASSERT_EQ(quorvex(data() + " save export '" + record + "'").status, 0);
    const std::string storeBefore = contentOf(folder / "store.sqlite");

    WaitingGame first(folder, dir / "first-stderr.txt");
    ASSERT_TRUE(WaitingGame::locks(folder));
    const std::string another =
        "another quorvex is playing on the data folder '" + folder.string() + "'";
    for (const std::string& args :
         {headless(), "--headless --data '" + folder.string() + "' --autoplay 1 --seed 3",
          data() + " save import '" + record + "'"}) {
        SCOPED_TRACE(args);
        const Outcome second = quorvex(args, "wait 1\n");
        EXPECT_EQ(second.status, 1) << second.err;
        EXPECT_EQ(linesHolding(second.err, another), 1) << second.err;
        EXPECT_EQ(second.out, "");
        EXPECT_TRUE(contentOf(folder / "store.sqlite") == storeBefore) << "nothing written";
    }
    // What only reads the folder runs beside the game.
    const Outcome exported =
        quorvex(data() + " save export '" + (dir / "again.bin").string() + "'");
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_TRUE(contentOf(dir / "again.bin") == contentOf(record));

    first.kill();
    const Outcome after = quorvex(headless(), "wait 0.5\n");
    EXPECT_EQ(after.status, 0) << "the lock of a killed game is gone: " << after.err;
}

TEST_F(ScenarioTest, AReadOnlyDataFolderIsToldToThePlayerAndStillExports) {
    // The store is made while the folder can be written, then the folder is made read-only.
    const fs::path home = dir / "home", data = home / "quorvex";
    launcher = "XDG_DATA_HOME='" + home.string() + "' ";
    ASSERT_EQ(quorvex("--headless --lang en_US --script -", "wait 0.5\n").status, 0);
    ASSERT_TRUE(fs::exists(data / "store.sqlite"));
    const std::string record = (dir / "record.bin").string();
    ASSERT_EQ(quorvex("save export '" + record + "'").status, 0);

    launcher += readOnly(data);
    const Outcome played = quorvex("--headless --lang en_US --script -", "wait 0.5\ndump -\n");
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(toastsOf(played.out),
              std::vector<std::string>{"Progress can't be saved: the game's folder is read-only"})
        << played.out;
    const fs::path exported = dir / "exported.bin";
    for (const std::string& where : {std::string(), "--data '" + data.string() + "' "}) {
        SCOPED_TRACE(where);
        const Outcome run = quorvex(where + "save export '" + exported.string() + "'");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(contentOf(exported) == contentOf(record));
        fs::remove(exported);
    }
    setWritable(data, true);
}

TEST_F(ScenarioTest, APipeWhereTheGameReadsIsPassedOverNotWaitedOn) {
    const fs::path data = dir / "data";
    fs::create_directories(data / "service-keys");
    ASSERT_EQ(mkfifo((data / "service-keys" / "in-process.key").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((data / "social-network.json").c_str(), 0600), 0);
    launcher = "timeout 60 ";  // a hang fails the test instead of holding it
    const std::string network = std::string(QX_TEST_DIR) + "/host/networks/race.json";
    for (const std::string& extra : {std::string(), "--social '" + network + "'"}) {
        SCOPED_TRACE(extra);
        const Outcome run = quorvex(headless(extra), "wait 0.5\npress Button_connect\nwait 0.5\n");
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

// The bot's recorded games: a folder that takes no file is found before the first game; on a
// full disk (a file size limit stands in for one) no game is left cut short.
TEST_F(ScenarioTest, RecordedGamesAreWrittenWholeOrNotAtAll) {
    const fs::path closed = dir / "closed";
    launcher = readOnly(closed);
    const Outcome refused =
        quorvex("--headless --data '" + (dir / "data").string() +
                "' --autoplay 50 --seed 8 --record-games '" + closed.string() + "'");
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_EQ(linesHolding(refused.err, "--record-games '" + closed.string() +
                                            "': cannot write into the folder: Permission denied"),
              1)
        << refused.err;
    EXPECT_EQ(refused.out, "") << "no game played";
    setWritable(closed, true);

    const fs::path games = dir / "games";
    launcher = "trap '' XFSZ; exec prlimit --fsize=3000 ";
    const Outcome full = quorvex("--headless --data '" + (dir / "data").string() +
                                 "' --autoplay 4 --seed 8 --record-games '" + games.string() + "'");
    EXPECT_NE(linesHolding(full.err, ".json: File too large"), 0) << full.err;
    for (const auto& entry : fs::directory_iterator(games)) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(entry.path().filename().string().rfind("game-", 0), 0u) << "no temporary file";
        Json game(parseJson(contentOf(entry.path())));
        EXPECT_TRUE(json_is_object(game.get()));
    }
}

}  // namespace
}  // namespace quorvex::testing
