// The quorvex binary run as a black box: a fixture with its own data folder, and readers of the
// JSON dumps it writes.
#pragma once

// standard library
#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

// libraries
#include <gtest/gtest.h>
#include <jansson.h>

namespace quorvex::testing {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

// An empty folder of the running test's own, named after the process and the test.
inline fs::path freshTestFolder(const std::string& prefix) {
    const fs::path dir = fs::temp_directory_path() /
                         (prefix + std::to_string(::getpid()) + "-" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

class ScenarioTest : public ::testing::Test {
  protected:
    ScenarioTest() : dir(freshTestFolder("quorvex-scenario-")) {
        fs::create_directories(dir / "data");
    }
    ~ScenarioTest() override { fs::remove_all(dir); }

    // Runs quorvex with arguments (already shell-quoted by the test) and an optional script.
    Outcome quorvex(const std::string& args, const std::string& script = "") {
        fs::path scriptFile = dir / "script.txt", errFile = dir / "stderr.txt";
        std::ofstream(scriptFile) << script;
        std::string command = launcher + "'" + QX_BINARY + "' " + args + " < '" +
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
    std::string launcher;  // shell words run before the binary (a limit on its files, say)
};

// The whole content of a file, empty when it cannot be read.
inline std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline json_t* parseJson(const std::string& text) {
    json_error_t error;
    json_t* root = json_loads(text.c_str(), 0, &error);
    EXPECT_NE(root, nullptr) << error.text << "\n" << text;
    return root;
}

struct JsonRelease {
    void operator()(json_t* value) const { json_decref(value); }
};
using Json = std::unique_ptr<json_t, JsonRelease>;

// Every dump a run wrote to standard output, in order.
inline std::vector<Json> parseDumps(const std::string& out) {
    std::vector<Json> dumps;
    for (std::size_t at = out.find_first_not_of(" \n"); at != std::string::npos;
         at = out.find_first_not_of(" \n", at)) {
        json_error_t error;
        json_t* root = json_loadb(out.data() + at, out.size() - at, JSON_DISABLE_EOF_CHECK, &error);
        EXPECT_NE(root, nullptr) << error.text << "\n" << out.substr(at);
        if (!root) break;
        dumps.emplace_back(root);
        at += static_cast<std::size_t>(error.position);
    }
    return dumps;
}

// The score of a run that wrote exactly one dump (its game's fcurScore), or -1 when it did not.
inline json_int_t scoreOfOneDump(const std::string& out) {
    std::vector<Json> dumps = parseDumps(out);
    EXPECT_EQ(dumps.size(), 1u);
    if (dumps.size() != 1) return -1;
    return json_integer_value(
        json_object_get(json_object_get(dumps[0].get(), "game"), "fcurScore"));
}

// How many of the dump's host messages call method.
inline int hostCalls(json_t* dump, const std::string& method) {
    json_t* messages = json_object_get(dump, "host_messages");
    const std::string call = R"("calling_method_name":")" + method + '"';
    int count = 0;
    for (std::size_t k = 0; k < json_array_size(messages); ++k)
        count += std::string(json_string_value(json_array_get(messages, k))).find(call) !=
                 std::string::npos;
    return count;
}

// The dump's "widgets" entries of one owner, by name.
inline std::map<std::string, json_t*> widgetsOf(json_t* dump, const std::string& owner) {
    std::map<std::string, json_t*> found;
    json_t* widgets = json_object_get(dump, "widgets");
    for (std::size_t k = 0; k < json_array_size(widgets); ++k) {
        json_t* w = json_array_get(widgets, k);
        if (json_string_value(json_object_get(w, "owner")) == owner)
            found[json_string_value(json_object_get(w, "name"))] = w;
    }
    return found;
}

inline double number(json_t* object, const char* key) {
    return json_number_value(json_object_get(object, key));
}

}  // namespace quorvex::testing
