// The command line and the script grammar: what is accepted, and the message for what is not.
#include "host/automation/Script.h"
#include "host/run/Options.h"

// standard library
#include <sstream>
#include <vector>

// libraries
#include <gtest/gtest.h>

namespace quorvex::desktop {
namespace {

// Takes its words by value, since it adds one to the list. Unlike main's argv, the array has no
// null pointer after the last word, so the count is the only bound that parseOptions gets.
std::optional<Options> parse(std::vector<const char*> args, std::string& error) {
    // Stands in for the program name that argv holds first; the words under test start at index 1.
    args.insert(args.begin(), "quorvex");
    return parseOptions(static_cast<int>(args.size()), args.data(), error);
}

TEST(CommandLine, AcceptsEveryOption) {
    std::string error;
    auto o = parse({"--headless", "--frame", "768x1024", "--data", "/tmp/d", "--seed", "42",
                    "--lang", "zh_Hant_TW", "--script", "-", "--signin", "fail", "--gpu",
                    "--online", "http://127.0.0.1:8080/", "--log", "host"},
                   error);
    // Stops the test here on a refusal, as the lines below would otherwise read an empty optional.
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->mode, Options::Mode::Headless);
    EXPECT_EQ(o->frameWidth, 768);
    EXPECT_EQ(o->frameHeight, 1024);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->lang, "zh_Hant_TW");
    EXPECT_EQ(o->script, "-");
    EXPECT_EQ(o->signIn, SignInAnswer::Fail);
    // The address comes back as typed, with its closing slash.
    EXPECT_EQ(o->online, "http://127.0.0.1:8080/");
    EXPECT_TRUE(o->logHost);
    EXPECT_TRUE(o->gpu);

    // Options come before the command words, and the file name is the last word.
    o = parse({"--data", "/x", "save", "import", "rec.bin"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->mode, Options::Mode::SaveImport);
    EXPECT_EQ(o->saveFile, "rec.bin");
}

TEST(CommandLine, RejectsMistakesWithAMessage) {
    // The rows mix missing values ("--seed" at the end), malformed ones ("axb"), and too few or
    // too many words: "save export" lacks its file, "save export f extra" has one word left over.
    // "0x100" must fail whether it is taken for a hexadecimal number or for a width of 0.
    const std::vector<std::vector<const char*>> bad = {
        {"--frame", "100"},
        {"--frame", "0x100"},
        {"--frame", "axb"},
        {"--seed", "-1"},
        {"--seed"},
        {"--signin", "maybe"},
        {"--online", "ftp://example.org"},
        {"--online", "127.0.0.1:8080"},
        {"--log", "everything"},
        {"friend", "code"},
        {"--online", "http://127.0.0.1:1", "friend", "remove", "ABCDEFGH"},
        {"--online", "http://127.0.0.1:1", "friend", "add"},
        {"--bogus"},
        {"save", "export"},
        {"save", "copy", "f"},
        {"save", "export", "f", "extra"},
    };
    for (const auto& args : bad) {
        // A fresh string for each row, or a message left by the row before would pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(Script, ParsesCommandsSkippingCommentsAndBlankLines) {
    // Thirteen lines, of which the comment and the blank one give no command, so 11 remain. The
    // tap line ends in a carriage return, and the press line has a doubled blank and a trailing
    // one.
    std::istringstream in(
        "# a comment\n\nwait 0.5\ntap 100 200\r\ndrag 1 2 3 4\nplace 2 9 9\nkey back\n"
        "version\nversion 1.2 beta\ndump -\nscreenshot /tmp/a b.png\npress  Button_settings \n"
        "quit\n");
    std::string error;
    auto script = parseScript(in, error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->size(), 11u);
    EXPECT_EQ((*script)[0].line, 3);
    EXPECT_EQ((*script)[0].numbers, std::vector<double>{0.5});
    // The carriage return must be gone before the numbers are read, or the last word would be
    // "200\r".
    EXPECT_EQ((*script)[1].numbers, (std::vector<double>{100, 200}));
    EXPECT_EQ((*script)[3].numbers, (std::vector<double>{2, 9, 9})) << "the far corner is on";
    // version may stand without an argument, and its text is then empty; dump may not, as the next
    // test shows.
    EXPECT_EQ((*script)[5].text, "");
    EXPECT_EQ((*script)[6].text, "1.2 beta");
    // A blank inside the argument is kept, while those around it are trimmed, as for the button's
    // name below.
    EXPECT_EQ((*script)[8].text, "/tmp/a b.png");
    EXPECT_EQ((*script)[9].text, "Button_settings");
    for (const ScriptCommand& c : *script) {
        // An assertion, because the next line reads through the pointer.
        ASSERT_NE(c.verb, nullptr) << c.name;
        EXPECT_EQ(c.verb->name, c.name) << "each command carries its own table entry";
    }
}

struct BadLine {
    const char* script;
    const char* expected;
};

// The whole message is compared here, so a change of wording in the parser has to be made in this
// table too.
TEST(Script, ABadLineIsNamed) {
    const BadLine cases[] = {
        {"wait 1\nfly 2\n", "script line 2: unknown command 'fly'"},
        {"tap 1\n", "script line 1: tap takes 2 numbers, got 1"},
        {"\n\nwait x\n", "script line 3: wait: 'x' is not a number"},
        {"place 0 1.5 2\n", "script line 1: place: '1.5' is not a whole number"},
        {"key home\n", "script line 1: key knows 'back', 'enter' and 'backspace', got 'home'"},
        {"quit now\n", "script line 1: quit takes no arguments"},
        {"dump\n", "script line 1: dump needs an argument"},
        {"wait -1\n", "script line 1: wait wants seconds of 0 or more"},
        {"press\n", "script line 1: press needs an argument"},
        {"place 0 1\n", "script line 1: place takes 3 numbers, got 2"},
        {"place 3 0 0\n", "script line 1: place: slot 3 is not in 0 to 2"},
        {"place -1 0 0\n", "script line 1: place: slot -1 is not in 0 to 2"},
        {"place 0 10 0\n", "script line 1: place: column 10 is not in 0 to 9"},
        {"wait 0\nplace 1 4 -1\n", "script line 2: place: row -1 is not in 0 to 9"},
    };
    for (const BadLine& c : cases) {
        std::istringstream in(c.script);
        std::string error;
        EXPECT_FALSE(parseScript(in, error));
        EXPECT_EQ(error, c.expected);
    }
}

}  // namespace
}  // namespace quorvex::desktop
