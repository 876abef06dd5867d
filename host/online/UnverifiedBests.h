// The bests made online on a local seed (the service had dealt no game in time): the device keeps
// them as unverified bests, never sends them to be verified, and a verified best at least as high
// replaces them. One small JSON file per service: {"BOARD": score, ...}.
#pragma once

// standard library
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace quorvex::desktop {

class UnverifiedBests {
  public:
    // A file that is missing or damaged holds none.
    explicit UnverifiedBests(std::filesystem::path file);

    std::optional<std::uint32_t> best(const std::string& board) const;
    // Keeps score when it is above the board's unverified best.
    void keep(const std::string& board, std::uint32_t score);
    // The service verified score on board: an unverified best not above it goes.
    void verified(const std::string& board, std::uint32_t score);

  private:
    void save() const;

    std::filesystem::path file_;
    std::map<std::string, std::uint32_t> bests_;
};

}  // namespace quorvex::desktop
