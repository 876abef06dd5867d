// Scenarios through the quorvex binary: options, scripts, the state dump, save tools, relaunch.
// standard library
#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// libraries
#include <gtest/gtest.h>
#include <jansson.h>
#include <zlib.h>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

class ScenarioTest : public ::testing::Test {
  protected:
    ScenarioTest() {
        dir = fs::temp_directory_path() /
              ("quorvex-scenario-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    ~ScenarioTest() override { fs::remove_all(dir); }

    // Runs quorvex with arguments (already shell-quoted by the test) and an optional script.
    Outcome quorvex(const std::string& args, const std::string& script = "") {
        fs::path scriptFile = dir / "script.txt", errFile = dir / "stderr.txt";
        std::ofstream(scriptFile) << script;
        std::string command = std::string("'") + QX_BINARY + "' " + args + " < '" +
                              scriptFile.string() + "' 2> '" + errFile.string() + "'";
        Outcome run;
        std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
            run.out.append(buffer, n);
        int raw = pclose(pipe.release());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream err(errFile);
        run.err.assign(std::istreambuf_iterator<char>(err), {});
        return run;
    }
    std::string headless(const std::string& extra = "") {
        return "--headless --data '" + (dir / "data").string() + "' --lang en_US --script - " +
               extra;
    }
    std::string data() { return "--data '" + (dir / "data").string() + "'"; }

    fs::path dir;
};

json_t* parseJson(const std::string& text) {
    json_error_t error;
    json_t* root = json_loads(text.c_str(), 0, &error);
    EXPECT_NE(root, nullptr) << error.text << "\n" << text;
    return root;
}

TEST_F(ScenarioTest, HelpVersionAndABadCommandLine) {
    Outcome help = quorvex("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    Outcome version = quorvex("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("quorvex ", 0), 0u);
    Outcome bad = quorvex("--frame 12");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--frame"), std::string::npos);
}

TEST_F(ScenarioTest, ABadScriptStopsBeforeAnythingRunsAndNamesTheLine) {
    Outcome run = quorvex(headless(), "wait 1\ndump -\ntap 1\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("script line 3"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << "nothing ran";
}

TEST_F(ScenarioTest, TheDumpDescribesAFreshLaunch) {
    Outcome run = quorvex(headless(), "wait 0.1\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    json_t* root = parseJson(run.out);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(json_integer_value(json_object_get(root, "screen")), 0);
    EXPECT_STREQ(json_string_value(json_object_get(root, "scene")), "HomeScene");
    json_t* design = json_object_get(root, "design");
    ASSERT_TRUE(json_is_array(design)) << "the host's first orientation call sets it";
    EXPECT_EQ(json_real_value(json_array_get(design, 0)), 1080);
    json_t* metrics = json_object_get(root, "metrics");
    EXPECT_NEAR(json_real_value(json_object_get(metrics, "fdynBoxWidth")), 100.2, 1e-4);
    EXPECT_STRNE(json_string_value(json_object_get(metrics, "fCFBundleVersion")), "");
    json_t* settings = json_object_get(root, "settings");
    EXPECT_EQ(json_integer_value(json_object_get(settings, "version")), 0x1002);
    EXPECT_EQ(json_array_size(json_object_get(settings, "restoreGroupID")), 100u);
    EXPECT_EQ(json_is_false(json_object_get(settings, "dirty")), true);
    EXPECT_EQ(std::string(json_string_value(json_object_get(root, "stored_record"))).size(), 2040u);
    EXPECT_TRUE(json_is_null(json_object_get(root, "board")));
    EXPECT_EQ(json_integer_value(json_object_get(json_object_get(root, "menu"), "front")), 1);
    for (const char* field : {"tray", "slots", "dialogs", "host_messages", "sounds", "toasts"})
        EXPECT_TRUE(json_is_array(json_object_get(root, field))) << field;
    json_decref(root);
}

TEST_F(ScenarioTest, HostEntryPointsFromTheScript) {
    Outcome run =
        quorvex(headless(), "orientation 3\nversion 9.9 beta\nsignin 1\nreward 0\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    json_t* root = parseJson(run.out);
    ASSERT_NE(root, nullptr);
    json_t* frame = json_object_get(root, "frame");
    EXPECT_EQ(json_real_value(json_array_get(frame, 0)), 1920);
    EXPECT_STREQ(
        json_string_value(json_object_get(json_object_get(root, "metrics"), "fCFBundleVersion")),
        "9.9 beta");
    json_decref(root);
}

std::string storedRecordOf(const std::string& dump) {
    json_t* root = parseJson(dump);
    if (!root) return "";
    json_t* record = json_object_get(root, "stored_record");
    std::string hex = json_is_string(record) ? json_string_value(record) : "";
    json_decref(root);
    return hex;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ScenarioTest, TheRecordSurvivesRelaunchesDamageIsReplacedAndSaveToolsRoundTrip) {
    // first launch on an empty folder: a sealed 1020-byte record
    Outcome first = quorvex(headless(), "dump -\n");
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string created = storedRecordOf(first.out);
    ASSERT_EQ(created.size(), 2040u);
    EXPECT_EQ(created.substr(0, 8), "02100000") << "version 0x1002, little-endian";

    // a second launch keeps it byte for byte
    Outcome second = quorvex(headless(), "dump -\n");
    EXPECT_EQ(storedRecordOf(second.out), created);

    // export, then import the same bytes: nothing changes
    const fs::path exported = dir / "rec.bin";
    ASSERT_EQ(quorvex(data() + " save export '" + exported.string() + "'").status, 0);
    std::string bytes = readFile(exported);
    ASSERT_EQ(bytes.size(), 1020u);
    ASSERT_EQ(quorvex(data() + " save import '" + exported.string() + "'").status, 0);
    EXPECT_EQ(storedRecordOf(quorvex(headless(), "dump -\n").out), created);

    // one flipped bit in the best scores: the next launch stores the defaults instead
    bytes[9] = static_cast<char>(bytes[9] ^ 0x04);
    std::ofstream(dir / "flipped.bin", std::ios::binary) << bytes;
    ASSERT_EQ(quorvex(data() + " save import '" + (dir / "flipped.bin").string() + "'").status, 0);
    Outcome damaged = quorvex(headless(), "dump -\n");
    const std::string replaced = storedRecordOf(damaged.out);
    ASSERT_EQ(replaced.size(), 2040u);
    EXPECT_EQ(replaced.substr(16, 8), "00000000") << "the flipped best score is gone";

    // the back key on the menu ends the run at once
    Outcome back = quorvex(headless(), "key back\ndump -\n");
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(back.out.empty()) << "the script stops when the game ends";

    Outcome exportMissing = quorvex("--data '" + (dir / "empty").string() + "' save export '" +
                                    (dir / "x").string() + "'");
    EXPECT_EQ(exportMissing.status, 1);
    EXPECT_NE(exportMissing.err.find("no settings record"), std::string::npos);
}

// Writes a best score into an exported record and seals it again with its CRC rule.
std::string withBestScore(std::string record, int playType, std::uint32_t score,
                          std::uint32_t crcFill) {
    auto put = [&record](std::size_t offset, std::uint32_t v) {
        for (int k = 0; k < 4; ++k) record[offset + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    put(8 + 4 * static_cast<std::size_t>(playType), score);
    put(204, crcFill);
    put(204,
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(record.data()), 1020)));
    return record;
}

TEST_F(ScenarioTest, TheHostAnswersSignInAsToldAndTheMenuReportsTheBestScores) {
    ASSERT_EQ(quorvex(headless(), "wait 0\n").status, 0);
    ASSERT_EQ(quorvex(data() + " save export '" + (dir / "rec.bin").string() + "'").status, 0);
    std::string record = withBestScore(readFile(dir / "rec.bin"), 1, 500, 0xC0DEC0DE);
    std::ofstream(dir / "best.bin", std::ios::binary) << record;
    ASSERT_EQ(quorvex(data() + " save import '" + (dir / "best.bin").string() + "'").status, 0);

    for (const char* answer : {"ok", "fail"}) {
        Outcome run = quorvex(headless(std::string("--signin ") + answer), "wait 0.1\ndump -\n");
        ASSERT_EQ(run.status, 0) << run.err;
        json_t* root = parseJson(run.out);
        ASSERT_NE(root, nullptr);
        json_t* messages = json_object_get(root, "host_messages");
        std::string all;
        for (std::size_t k = 0; k < json_array_size(messages); ++k)
            all += json_string_value(json_array_get(messages, k));
        EXPECT_NE(all.find("NDKlogin"), std::string::npos) << answer;
        EXPECT_EQ(all.find(R"("NDKupdateLeaderboard_score":"500")") != std::string::npos,
                  std::string(answer) == "ok")
            << answer << ": " << all;
        json_t* best = json_object_get(json_object_get(root, "settings"), "highestScores");
        EXPECT_EQ(json_integer_value(json_array_get(best, 1)), 500);
        json_decref(root);
    }
}

TEST_F(ScenarioTest, ACommandForAScreenNotBuiltYetSaysSo) {
    Outcome run = quorvex(headless(), "place 0 1 1\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("script line 1: place"), std::string::npos) << run.err;
}

TEST_F(ScenarioTest, SwipeTheCarouselStartAModeAndKeepTheModeAcrossARelaunch) {
    // at 1080 x 1920 the front card is centred near (540, 726); a right swipe brings time play
    Outcome run =
        quorvex(headless(), "drag 400 1000 700 1000\nwait 0.5\ndump -\ntap 540 726\ndump -\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::size_t split = run.out.find("\n}\n") + 3;
    json_t* afterSwipe = parseJson(run.out.substr(0, split));
    json_t* afterTap = parseJson(run.out.substr(split));
    ASSERT_NE(afterSwipe, nullptr);
    ASSERT_NE(afterTap, nullptr);
    EXPECT_EQ(json_integer_value(json_object_get(json_object_get(afterSwipe, "menu"), "front")), 0);
    EXPECT_EQ(
        json_integer_value(json_object_get(json_object_get(afterSwipe, "settings"), "playType")),
        0);
    EXPECT_STREQ(
        json_string_value(json_object_get(json_object_get(afterSwipe, "menu"), "best_label")), "0");
    EXPECT_EQ(json_integer_value(json_object_get(afterSwipe, "screen")), 0);
    EXPECT_EQ(json_integer_value(json_object_get(afterTap, "screen")), 1)
        << "the front card started its mode";
    EXPECT_EQ(
        json_integer_value(json_object_get(json_object_get(afterTap, "settings"), "playType")), 0);
    json_decref(afterSwipe);
    json_decref(afterTap);

    Outcome relaunch = quorvex(headless(), "dump -\nkey back\n");
    ASSERT_EQ(relaunch.status, 0) << relaunch.err;
    json_t* root = parseJson(relaunch.out);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(json_integer_value(json_object_get(json_object_get(root, "settings"), "playType")), 1)
        << "the carousel starts with one player in front and stores it";
    json_decref(root);
}

}  // namespace
