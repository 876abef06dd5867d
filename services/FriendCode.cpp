// Friend codes: what typing keeps, whole codes, and the friend link.
#include "services/FriendCode.h"

// engine
#include "engine/app/Engine.h"

namespace quorvex {

namespace {

// Checks friend codes one character at a time through a shared classifier, and builds and shares
// links from a page and a sharer that can be replaced at run time. Both settings are
// function-local statics, built on first use.
std::string& linkPage() {
    static std::string page = "https://quorvex.app/play/";
    return page;
}

FriendLinkSharer& linkSharer() {
    static FriendLinkSharer sharer;
    return sharer;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Look-alikes are listed in both cases because only the alphabet test folds case.
CodeProblem problemOf(char c) {
    if (kFriendCodeAlphabet.find(upper(c)) != std::string_view::npos) return CodeProblem::None;
    return c == '0' || c == 'O' || c == 'o' || c == '1' || c == 'I' || c == 'i'
               ? CodeProblem::LookAlike
               : CodeProblem::NotInCodes;
}

}  // namespace

// "ab-0c!" keeps "ABC" and refuses with LookAlike, the first reason; length is not checked.
TypedCode typedCode(std::string_view typed) {
    TypedCode code;
    for (char c : typed) {
        if (c == ' ' || c == '-') continue;
        const CodeProblem problem = problemOf(c);
        if (problem == CodeProblem::None)
            code.kept += upper(c);
        else if (code.refused == CodeProblem::None)
            code.refused = problem;
    }
    return code;
}

// Dashes and spaces count as problems here, so "ABCD-EFGH" gives NotInCodes; a bad character is
// reported before a wrong length, and empty text gives WrongLength.
CodeProblem codeProblem(std::string_view text) {
    for (char c : text)
        if (const CodeProblem problem = problemOf(c); problem != CodeProblem::None) return problem;
    return text.size() == kFriendCodeLength ? CodeProblem::None : CodeProblem::WrongLength;
}

std::string normalCode(std::string_view text) {
    std::string code(text);
    for (char& c : code) c = upper(c);
    return code;
}

std::string friendLink(std::string_view code) {
    return linkPage() + "?" + kFriendLinkParameter + "=" + std::string(code);
}

void setFriendLinkPage(std::string page) {
    linkPage() = std::move(page);
}

void setFriendLinkSharer(FriendLinkSharer sharer) {
    linkSharer() = std::move(sharer);
}

bool shareFriendLink(const std::string& link) {
    // An empty sharer means the clipboard, so setting one restores the default.
    if (linkSharer()) return linkSharer()(link);
    return kiln::Engine::get().device().copyText(link);
}

}  // namespace quorvex
