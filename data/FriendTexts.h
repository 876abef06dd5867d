// The game's words for befriending: the player's code, a friend's code and the answers, in the
// four languages of the string tables. They live apart from those tables, whose keys are fixed.
#pragma once

namespace quorvex {

enum class FriendText : int {
    AddFriend,     // the button and the dialog's title
    YourCode,      // the label over the player's own code
    GiveYourCode,  // what to do with it
    Copy,          // copies the code
    CopyLink,      // copies (and on the desktop prints) the friend link
    Copied,        // the toast of a copy
    CannotCopy,    // the toast of a clipboard that refused
    FriendsCode,   // the label over the field
    CodeHint,      // the field's hint while empty
    Add,           // sends the code
    Added,         // the answers, one each
    UnknownCode,
    OwnCode,
    AlreadyFriends,
    Unreachable,
    LookAlike,    // a typed 0, O, 1 or I
    NotInCodes,   // any other character a code does not hold
    WrongLength,  // Add with a code that is not 8 characters long
    Close,
    FriendsTitle,  // the friends screen's title
    Share,         // the words under the friends screen's buttons
    Invite,
    LogOut,
    NoFriendsYet,    // the empty friends list: how to get one
    NoFriendScores,  // a leaderboard without friends' scores: the same
    LinkQuestion,    // a friend link opened the page: %s the code
    NotNow,          // the question's no
    BadLinkCode,     // a link whose code is no code
    NeedsOnline,     // befriending without the online service
    Count,
};

// The text in the language in effect (UTF-8, static storage).
const char* friendText(FriendText key);

}  // namespace quorvex
