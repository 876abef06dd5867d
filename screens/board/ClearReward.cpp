// The points and praise of a clearing move: placed over the cleared lines, kept on the board,
// rising and fading together, removed at the end.
#include "screens/board/ClearReward.h"

// standard library
#include <algorithm>
#include <string>

// engine
#include "engine/action/Action.h"
#include "engine/scene/Label.h"

// game
#include "data/LanguageManager.h"
#include "data/PlayTexts.h"
#include "screens/GameData.h"

namespace quorvex {

namespace {

constexpr const char* kPointsFont = "Optima-BoldItalic";
constexpr float kPointsSize = 96, kPraiseSize = 80;  // design units at the 768-wide screen
constexpr float kPraiseGrowth = 0.15f;               // larger by this for each line beyond two
constexpr double kPopSeconds = 0.12, kFadeAfter = 0.5;
constexpr float kPopScale = 0.6f;
constexpr float kRiseCells = 1.5f;  // how far the texts rise, in cell pitches
constexpr kiln::Rgb kPointsColour{70, 160, 255}, kPraiseColour{255, 190, 20};
constexpr kiln::Rgb kPointsShadow{20, 50, 120}, kPraiseShadow{120, 60, 0};

kiln::Label* addText(kiln::Node* parent, const std::string& text, const char* font, float size,
                     kiln::Rgb colour, kiln::Rgb shadow, const char* name) {
    kiln::Label* label = kiln::Label::create(text, font, size * GameData::fScaleFactorW);
    label->setTextColor(colour);
    label->enableShadow({shadow, {3, -3}, 255});
    parent->addChild(label, 0, name);
    return label;
}

// Across, the middle of the cleared columns (of the board without any); up, that of the rows.
kiln::Point middleOf(const rules::FullLines& lines, const ClearReward::CellCentre& cellCentre) {
    kiln::Point middle = (cellCentre(0) + cellCentre(rules::kCellCount - 1)) / 2;
    if (!lines.columns.empty()) {
        middle.x = 0;
        for (int column : lines.columns) middle.x += cellCentre(column * rules::kRows).x;
        middle.x /= static_cast<float>(lines.columns.size());
    }
    if (!lines.rows.empty()) {
        middle.y = 0;
        for (int row : lines.rows) middle.y += cellCentre(row).y;
        middle.y /= static_cast<float>(lines.rows.size());
    }
    return middle;
}

}  // namespace

const char* ClearReward::praiseFor(int lines) {
    if (lines < 2) return nullptr;
    switch (lines) {
        case 2:
            return playText(PlayText::PraiseTwoLines);
        case 3:
            return playText(PlayText::PraiseThreeLines);
        case 4:
            return playText(PlayText::PraiseFourLines);
        default:
            return playText(PlayText::PraiseFiveLinesOrMore);
    }
}

void ClearReward::show(kiln::Node* layer, const rules::FullLines& lines, std::uint32_t points,
                       const CellCentre& cellCentre) {
    if (lines.count() == 0) return;
    kiln::Node* reward = kiln::Node::create();
    reward->setCascadeOpacity(true);
    const kiln::Label* score = addText(reward, "+" + std::to_string(points), kPointsFont,
                                       kPointsSize, kPointsColour, kPointsShadow, kPointsName);
    float width = score->contentSize().width, above = score->contentSize().height / 2;
    if (const char* praise = praiseFor(lines.count())) {
        const float growth = 1 + kPraiseGrowth * static_cast<float>(std::min(lines.count(), 5) - 2);
        kiln::Label* word =
            addText(reward, praise, LanguageManager::getFont(), kPraiseSize * growth, kPraiseColour,
                    kPraiseShadow, kPraiseName);
        word->setPosition(0, (score->contentSize().height + word->contentSize().height) / 2);
        width = std::max(width, word->contentSize().width);
        above += word->contentSize().height;
    }
    // Kept within the board, risen too, so that a word over an edge column stays whole and the
    // score above the board stays in sight.
    const float pitch = cellCentre(rules::kRows).x - cellCentre(0).x;
    const float rise = kRiseCells * pitch;
    const float left = cellCentre(0).x - pitch / 2 + width / 2;
    const float right = cellCentre(rules::kCellCount - 1).x + pitch / 2 - width / 2;
    const float top = cellCentre(rules::kRows - 1).y + pitch / 2 - rise - above;
    kiln::Point at = middleOf(lines, cellCentre);
    at.x = left < right ? std::clamp(at.x, left, right) : (left + right) / 2;
    at.y = std::min(at.y, top);
    reward->setPosition(at);
    reward->setScale(kPopScale);
    layer->addChild(reward, kZ, kName);
    namespace act = kiln::act;
    reward->runAction(act::sequence(
        {act::spawn({act::scaleTo(kPopSeconds, 1.f), act::moveBy(kSeconds, {0, rise}),
                     act::sequence({act::delay(kFadeAfter), act::fadeOut(kSeconds - kFadeAfter)})}),
         act::callWithNode([](kiln::Node* node) { node->removeFromParent(); })}));
}

std::vector<ClearReward::Shown> ClearReward::shownOn(const kiln::Node* layer) {
    std::vector<Shown> shown;
    for (const kiln::Node* child : layer->children())
        if (child->name() == kName)
            shown.push_back({child,
                             dynamic_cast<const kiln::Label*>(child->childByName(kPointsName)),
                             dynamic_cast<const kiln::Label*>(child->childByName(kPraiseName))});
    return shown;
}

}  // namespace quorvex
