// The files the runner writes where the user asks (screenshots, dumps, exported records) arrive
// whole or not at all: a full disk fails the run and leaves the name as it was.
// standard library
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>

// tests
#include "ScenarioFixture.h"

namespace {

using namespace quorvex::testing;

struct OutputCase {
    const char* label;
    std::string command;  // the script line that writes the file, before its name
    std::string message;  // what standard error says about it
};

const std::vector<OutputCase> kOutputs = {
    {"screenshot", "screenshot", "screenshot: cannot write"},
    {"dump", "dump", "dump: cannot write"},
};

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ScenarioTest, AFileWrittenToAFullDiskFailsTheRun) {
    for (const OutputCase& c : kOutputs) {
        SCOPED_TRACE(c.label);
        const Outcome run = quorvex(headless(), "wait 0.1\n" + c.command + " /dev/full\n");
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.message + " '/dev/full'"), std::string::npos) << run.err;
    }
}

// A file size limit stands in for a disk that fills up midway: writes past it fail as they
// would on a full disk, and the file that was there before stays as it was.
TEST_F(ScenarioTest, AFileCutShortByAFullDiskLeavesTheOldFileAndNoPartOfTheNewOne) {
    launcher = "trap '' XFSZ; exec prlimit --fsize=6000 ";
    const fs::path folder = dir / "out";
    for (const OutputCase& c : kOutputs) {
        SCOPED_TRACE(c.label);
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path file = folder / "kept";
        std::ofstream(file) << "the file from before";
        const Outcome run =
            quorvex(headless(), "wait 0.1\n" + c.command + " " + file.string() + "\n");
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(contentOf(file), "the file from before");
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"kept"}) << "no temporary file left";
    }
}

TEST_F(ScenarioTest, AFileWrittenWholeReplacesTheOldOneAndALinkKeepsPointingAtIt) {
    const fs::path folder = dir / "out";
    fs::create_directories(folder);
    std::ofstream(folder / "target.json") << "old";
    fs::create_symlink(folder / "target.json", folder / "link.json");
    const Outcome run = quorvex(headless(), "dump " + (folder / "link.json").string() + "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(folder / "link.json"));
    Json dump(parseJson(contentOf(folder / "target.json")));
    EXPECT_NE(json_object_get(dump.get(), "screen"), nullptr);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"link.json", "target.json"}));
}

}  // namespace
