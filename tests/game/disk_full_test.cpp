// A disk that fills up during play: the player is told once, standard error says it once, every
// save tries again, and what was saved before the disk filled stays saved.
#include "data/NonVolSettings.h"

// standard library
#include <string>
#include <vector>

// game
#include "data/LanguageManager.h"
#include "screens/Notification.h"

// tests
#include "BoardFixture.h"
#include "FullDisk.h"

namespace quorvex::testing {
namespace {

constexpr const char* kDiskFull = "Progress can't be saved: the disk is full";

class DiskFullTest : public BoardTest {
  protected:
    DiskFullTest() { FullDisk::install(); }
    ~DiskFullTest() override { FullDisk::setFull(false); }

    // The score saved on the disk, as the next launch would find it.
    std::int32_t scoreOnDisk() {
        kiln::KeyValueStore reader(dataDir / kiln::Engine::kStoreFileName);
        return storedRecord(reader).currentScores;
    }
    // Places single squares along the bottom row, one move each.
    void playSingles(int moves, int firstColumn) {
        for (int k = 0; k < moves; ++k) {
            offer({0, -1, -1});
            place(0, firstColumn + k, 0);
            seconds(0.5);
        }
    }
    static int diskFullToasts() {
        int count = 0;
        for (const NotificationMessage& m : Notification::_instance->history())
            if (m.text == kDiskFull) {
                ++count;
                EXPECT_EQ(m.color, (kiln::Rgb{255, 0, 0})) << "a failure is red";
            }
        return count;
    }
};

TEST_F(DiskFullTest, ThePlayerIsToldOnceEverySaveRetriesAndNothingSavedIsLost) {
    launch();
    start(kOnePlayer);
    playSingles(1, 0);
    const std::int32_t savedBefore = scoreOnDisk();
    ASSERT_GT(savedBefore, 0);

    FullDisk::setFull(true);
    ::testing::internal::CaptureStderr();
    playSingles(3, 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesHolding(err, "flush failed"), 1) << err;
    EXPECT_EQ(diskFullToasts(), 1);
    EXPECT_EQ(scoreOnDisk(), savedBefore) << "what was saved stays saved";

    FullDisk::setFull(false);
    playSingles(1, 4);
    EXPECT_EQ(scoreOnDisk(), static_cast<std::int32_t>(GameLayer::score()))
        << "the next save after the disk has room again stores the game";
    EXPECT_EQ(diskFullToasts(), 1);
}

TEST(DiskFullText, EveryLanguageSaysItInItsOwnWords) {
    const std::vector<std::pair<int, std::string>> texts = {
        {0, kDiskFull},
        {1, "无法保存进度：磁盘已满"},
        {7, "Не удаётся сохранить прогресс: диск заполнен"},
        {19, "無法儲存進度：磁碟已滿"},
    };
    kiln::Engine engine;
    for (const auto& [language, text] : texts) {
        NonVolSettings::getInstance()->setLanguageType(language);
        EXPECT_EQ(LanguageManager::getStrByKey(LANG_DISK_FULL), text) << language;
    }
}

}  // namespace
}  // namespace quorvex::testing
