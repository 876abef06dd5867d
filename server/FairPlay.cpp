// The timing checks of a dealt game's report.
#include "server/FairPlay.h"

// standard library
#include <algorithm>
#include <limits>

namespace quorvex::server {

std::optional<std::string> tooFastForAHand(const model::GameRecord& record,
                                           std::int64_t elapsedMs) {
    // Moves i < j need (j - i) * kFastestMoveMs between them, of which the clock may show
    // kClockStepMs less: t[j] - j * F + step >= t[i] - i * F for every earlier i, so the
    // greatest t[i] - i * F so far is all that needs keeping.
    std::int64_t ahead = std::numeric_limits<std::int64_t>::min();
    for (std::size_t j = 0; j < record.moves.size(); ++j) {
        const std::int64_t paced =
            record.moves[j].timeMs - static_cast<std::int64_t>(j) * kFastestMoveMs;
        if (paced + kClockStepMs < ahead)
            return "move " + std::to_string(j + 1) + " comes faster than a hand plays (at most " +
                   std::to_string(1000 / kFastestMoveMs) + " moves a second)";
        ahead = std::max(ahead, paced);
    }
    if (!record.moves.empty())
        if (auto tooSoon = endsTooSoon(record.moves.back().timeMs, elapsedMs)) return tooSoon;
    return std::nullopt;
}

std::optional<std::string> endsTooSoon(std::int64_t endMs, std::int64_t elapsedMs) {
    if (endMs <= elapsedMs + kClockSlackMs) return std::nullopt;
    return "the game's clock ran " + std::to_string(endMs / 1000) + " s, but its deal is " +
           std::to_string(std::max<std::int64_t>(elapsedMs, 0) / 1000) + " s old";
}

}  // namespace quorvex::server
