// One row per text: English, Chinese in simplified characters, Russian, Chinese in traditional
// characters, as the host's other texts.
#include "screens/OwnScoreTexts.h"

// standard library
#include <array>

// game
#include "data/LanguageManager.h"

namespace quorvex::desktop {

namespace {
using Row = std::array<const char*, 4>;

constexpr Row kUnverifiedBest = {"Unverified best on this device: ", "本机未验证的最高分：",
                                 "Непроверенный рекорд на устройстве: ", "本機未驗證的最高分："};
constexpr Row kOwnScores = {"Your scores stay on this device", "你的成绩只保存在这台设备上",
                            "Ваши результаты остаются на этом устройстве",
                            "你的成績只保存在這台裝置上"};

const char* inLanguage(const Row& row) {
    return row[LanguageManager::textColumn()];
}
}  // namespace

std::string unverifiedBestLine(std::int64_t best) {
    return inLanguage(kUnverifiedBest) + std::to_string(best);
}

const char* ownScoresLine() {
    return inLanguage(kOwnScores);
}

}  // namespace quorvex::desktop
