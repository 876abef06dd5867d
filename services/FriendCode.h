// Friend codes as players type and pass them: the service's alphabet, which leaves out the
// look-alikes 0, O, 1 and I, in any case; and the friend link that carries a code.
#pragma once

// standard library
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quorvex {

inline constexpr std::string_view kFriendCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t kFriendCodeLength = 8;

// Why a text is not (or not yet) a code.
enum class CodeProblem { None, LookAlike, NotInCodes, WrongLength };

// Typed text as a code takes it: letters upper-case, spaces and dashes (as codes are written out)
// dropped quietly, every other character outside the alphabet dropped with the reason for the
// first of them.
struct TypedCode {
    std::string kept;
    CodeProblem refused = CodeProblem::None;
};
TypedCode typedCode(std::string_view typed);

// Whether text, in any case, is a whole code: None, or the first problem.
CodeProblem codeProblem(std::string_view text);
// The code in the service's form (upper-case); only meaningful without a problem.
std::string normalCode(std::string_view text);

// "PAGE?friend=CODE", the link that opens the game's page asking to befriend the code's player.
// The page is configured; the page itself gives its own address.
std::string friendLink(std::string_view code);
void setFriendLinkPage(std::string page);
// The code of a friend link's "friend" value as the page was opened with it: upper-cased; the
// caller checks it with codeProblem.
inline constexpr const char* kFriendLinkParameter = "friend";

// Hands a friend link to the player: by default onto the system's clipboard; the desktop also
// prints it. Returns whether it reached the player.
using FriendLinkSharer = std::function<bool(const std::string& link)>;
void setFriendLinkSharer(FriendLinkSharer sharer);
bool shareFriendLink(const std::string& link);

}  // namespace quorvex
