// Builds the social sections from the desktop kit, the board's race panel and the friends screen.
#include "host/automation/SocialDump.h"

// game
#include "screens/FacebookLayer.h"
#include "screens/FriendCodeLayer.h"
#include "screens/board/GameLayer.h"

// host
#include "host/platform/HostSocialKit.h"
#include "host/platform/SocialNetworkRecord.h"

namespace quorvex::desktop {

namespace {

// Turns the live social state into jansson trees for the dump: the kit's session and records, the
// friend race on the board, the friends screen and the befriending dialog. The small helpers each
// return a new reference, and the setters and packs that receive it take it over, so nothing here
// is released by hand. The section for the kit always yields an object, even without a kit, while
// the two screen sections return nullptr when their layer does not live, so the caller can leave
// the key out. Everything is read from the kit passed in or from static state of the game's
// layers.
json_t* text(const std::string& s) {
    return json_stringn(s.data(), s.size());
}

json_t* profileOf(const FacebookProfile& p) {
    json_t* o = json_object();
    json_object_set_new(o, "id", text(p.id));
    json_object_set_new(o, "name", text(p.name));
    json_object_set_new(o, "first_name", text(p.firstName));
    json_object_set_new(o, "score", json_integer(p.score));
    return o;
}

// Reads static board state, so it also works with no board on screen: the flags are then false,
// and the text is empty when there is no panel.
json_t* race() {
    json_t* r = json_object();
    kiln::Sprite* panel = GameLayer::pfSprNextHigh;
    GameLayer* board = GameLayer::pfinstance;
    json_object_set_new(r, "visible", json_boolean(panel && panel->isShownInTree()));
    json_object_set_new(r, "trophy_visible",
                        json_boolean(board && board->trophyWidget()->isShownInTree()));
    const auto shown = GameLayer::shownRaceProfile();
    json_object_set_new(r, "id", shown ? text(shown->id) : json_null());
    // The info box must exist whenever the panel does, since the first lookup is dereferenced
    // unchecked. The second may find nothing or another kind of node: the cast then gives null and
    // the text becomes "".
    const auto* label =
        panel ? dynamic_cast<const kiln::Label*>(
                    panel->childByTag(GameLayer::kInfoBoxTag)->childByTag(GameLayer::kRaceScoreTag))
              : nullptr;
    json_object_set_new(r, "text", text(label ? label->text() : ""));
    json_t* ids = json_array();
    for (const FacebookProfile& f : GameLayer::flstNextUser) json_array_append_new(ids, text(f.id));
    json_object_set_new(r, "to_beat", ids);
    return r;
}

json_t* color(kiln::Rgb c) {
    return json_pack("[iii]", c.r, c.g, c.b);
}

}  // namespace

// A null kit still gives every key: "open" false, empty lists, a null player and an empty friend
// code. Readers need not test for missing keys.
json_t* socialSection(const HostSocialKit* kit) {
    json_t* s = json_object();
    json_object_set_new(s, "open", json_boolean(kit && kit->isOpen()));
    json_t* permissions = json_array();
    if (kit)
        for (const std::string& p : kit->grantedPermissions())
            json_array_append_new(permissions, text(p));
    json_object_set_new(s, "permissions", permissions);
    const auto player = kit ? kit->currentUser() : std::nullopt;
    json_object_set_new(s, "player", player ? profileOf(*player) : json_null());
    json_object_set_new(s, "friend_code", text(kit ? kit->friendCode() : ""));
    json_t* posted = json_array();
    json_t* dialogs = json_array();
    // The record is optional even when there is a kit; without one both lists stay empty.
    if (const SocialNetworkRecord* record = kit ? kit->record() : nullptr) {
        for (std::int64_t score : record->postedScores())
            json_array_append_new(posted, json_integer(score));
        for (const SocialDialogRecord& d : record->dialogs()) {
            json_t* params = json_object();
            for (const auto& [key, value] : d.params)
                json_object_set_new(params, key.c_str(), text(value));
            // The "o" in the format hands params over to the new object, so it must not be
            // released or used for another entry afterwards.
            json_array_append_new(dialogs,
                                  json_pack("{s:s,s:o}", "kind", d.kind.c_str(), "params", params));
        }
    }
    json_object_set_new(s, "posted_scores", posted);
    json_object_set_new(s, "dialogs", dialogs);
    // The race comes from the board, not the kit, so it is reported with a null kit too.
    json_object_set_new(s, "race", race());
    return s;
}

json_t* facebookScreenSection() {
    const FacebookLayer* screen = FacebookLayer::sharedSettingsLayer();
    if (!screen) return nullptr;
    json_t* f = json_object();
    json_object_set_new(f, "greeting", text(screen->greeting()->text()));
    json_object_set_new(f, "avatar_visible", json_boolean(screen->avatar()->isVisible()));
    json_t* rows = json_array();
    // Rows follow the sorted friend list rather than the table's cells, so friends scrolled out of
    // view are included. The cast matters: "I" reads a json_int_t from the variable arguments, and
    // a narrower type there would be misread.
    for (const FacebookProfile& p : FacebookLayer::fsortedFriends)
        json_array_append_new(
            rows, json_pack("{s:o,s:o,s:I,s:o}", "id", text(p.id), "name", text(displayName(p)),
                            "score", static_cast<json_int_t>(p.score), "color",
                            color(RequestCell::rowColor(p.id))));
    json_object_set_new(f, "rows", rows);
    return f;
}

json_t* friendDialogSection() {
    const FriendCodeLayer* dialog = FriendCodeLayer::sharedSettingsLayer();
    if (!dialog) return nullptr;
    const kiln::TextField* field = dialog->field();
    json_t* d = json_object();
    json_object_set_new(d, "title", text(dialog->titleLabel()->text()));
    json_object_set_new(d, "code", text(dialog->codeLabel()->text()));
    // The typed text and the hint are separate keys, so an empty field is not mistaken for one
    // holding its hint.
    json_object_set_new(d, "field", text(field->text()));
    json_object_set_new(d, "hint", text(field->hint()));
    json_object_set_new(d, "focused", json_boolean(field->isFocused()));
    json_object_set_new(d, "caret", json_boolean(field->isCaretShown()));
    json_object_set_new(d, "message", text(dialog->messageLabel()->text()));
    json_object_set_new(d, "sending", json_boolean(dialog->isSending()));
    return d;
}

}  // namespace quorvex::desktop
