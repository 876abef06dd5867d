// Picture file names made from outside user identifiers stay inside "facebook-images/".
#include "services/FacebookKit.h"

// standard library
#include <set>
#include <string>

// libraries
#include <gtest/gtest.h>

namespace quorvex {
namespace {

// Checks how pictureFileName turns a user identifier into a path: a plain identifier stays as it
// is between the folder and ".png", while a hostile one must still give a printable, short name
// directly inside the folder. The hostile cases also share one set of results, so a mapping that
// keeps each name harmless but folds two identifiers together fails as well.
constexpr const char* kFolder = "facebook-images/";

TEST(PictureFileName, PlainIdentifiersKeepTheirName) {
    EXPECT_EQ(pictureFileName("100004213"), "facebook-images/100004213.png");
    EXPECT_EQ(pictureFileName("ann_lee-2"), "facebook-images/ann_lee-2.png");
}

TEST(PictureFileName, HostileIdentifiersNameOneDistinctFileInTheFolder) {
    const struct {
        const char* label;
        // A std::string, not a C string, so that the NUL case keeps all three bytes instead of
        // ending at "a".
        std::string id;
    } cases[] = {
        {"parent folder", "../../store"},
        {"absolute path", "/etc/passwd"},
        {"separators", "a/b\\c"},
        {"dot", "."},
        {"dots", ".."},
        {"NUL byte", std::string("a\0b", 3)},
        {"control characters", "a\nb\tc\x7f"},
        {"invalid UTF-8", "\xff\xfe"},
        {"empty", ""},
        {"10 000 characters", std::string(10000, 'x')},
        {"10 000 characters, one changed", std::string(9999, 'x') + "y"},
        {"a name like an escape", "%2F"},
    };
    std::set<std::string> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = pictureFileName(c.id);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. It is fatal because the substr below relies on the prefix.
        ASSERT_EQ(name.rfind(kFolder, 0), 0u);
        const std::string file = name.substr(std::string(kFolder).size());
        EXPECT_EQ(file.find('/'), std::string::npos);
        EXPECT_EQ(file.find('\\'), std::string::npos);
        EXPECT_EQ(file.find(".."), std::string::npos);
        EXPECT_EQ(file.find('.'), file.size() - 4) << "only the extension's dot";
        for (unsigned char ch : file) EXPECT_TRUE(ch > 0x20 && ch < 0x7f) << int(ch);
        // 64 bytes for the stem and 4 for ".png". The two 10 000 character identifiers differ only
        // in their last byte, so simply cutting them to length would make them collide in the set
        // below.
        EXPECT_LE(file.size(), 64u + 4u);
        EXPECT_TRUE(names.insert(name).second) << "two identifiers share " << name;
    }
}

}  // namespace
}  // namespace quorvex
