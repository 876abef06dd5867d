// Builds the dump with jansson from the engine, the game data and the settings record.
#include "host/automation/StateDump.h"

// standard library
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <utility>

// libraries
#include <jansson.h>

// engine
#include "engine/app/Engine.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/SoundPlayer.h"

// game
#include "app/HomeScene.h"
#include "data/NonVolSettings.h"
#include "screens/CombineScene.h"
#include "screens/GameData.h"
#include "screens/GameOverLayer.h"
#include "screens/LanguageLayer.h"
#include "screens/LeaderboardScreen.h"
#include "screens/Notification.h"
#include "screens/ResumeGameLayer.h"
#include "screens/SettingCells.h"
#include "screens/board/FrozenBoardVeil.h"
#include "screens/board/GameLayer.h"

// host
#include "host/automation/NamedWidgets.h"
#include "host/automation/PlayFeedbackDump.h"
#include "host/automation/SocialDump.h"

namespace quorvex::desktop {

namespace {

// Gathers the state of the engine, the game's static data, the settings and the live screens into
// one JSON object and returns it as text. Each section has its own helper that reads live objects
// and returns a new jansson reference; dumpState attaches them all to a root, which then owns
// them. Absence is told in two ways: a helper returning a JSON null keeps its key with the value
// null, while one returning nullptr makes dumpState leave the key out. Mixing the two up changes
// what readers of the dump see.
json_t* pair(float a, float b) {
    return json_pack("[ff]", static_cast<double>(a), static_cast<double>(b));
}

// The caller vouches for the count, as the pointer carries no length. A count of 0 gives an empty
// array and never touches the pointer.
json_t* intArray(const std::int32_t* values, int count) {
    json_t* array = json_array();
    for (int i = 0; i < count; ++i) json_array_append_new(array, json_integer(values[i]));
    return array;
}

// Passing int data to the std::int32_t overload compiles only where the two are the same type.
json_t* intArray(const std::vector<int>& values) {
    return intArray(values.data(), static_cast<int>(values.size()));
}

// A null pointer stands for a source that was not supplied and gives the same empty array as an
// empty list. Each text ends at its first NUL, and one that is not valid UTF-8 is refused by
// jansson and so missing from the array.
json_t* textArray(const std::vector<std::string>* texts) {
    json_t* array = json_array();
    if (texts)
        for (const std::string& t : *texts) json_array_append_new(array, json_string(t.c_str()));
    return array;
}

json_t* metrics() {
    json_t* m = json_object();
    // The lambda copies only the pointer, so m keeps its single owner. json_real refuses NaN and
    // infinity by returning null, and the setter then adds nothing: a metric missing from the dump
    // means its value was not finite.
    auto put = [m](const char* name, double v) { json_object_set_new(m, name, json_real(v)); };
    put("SCREEN_WIDTH", GameData::SCREEN_WIDTH);
    put("SCREEN_HEIGHT", GameData::SCREEN_HEIGHT);
    put("fScaleFactorW", GameData::fScaleFactorW);
    put("fScaleFactorH", GameData::fScaleFactorH);
    put("fretinaFactor", GameData::fretinaFactor);
    put("fdynScreenGap", GameData::fdynScreenGap);
    put("fdynBoxWidth", GameData::fdynBoxWidth);
    put("fdynScale", GameData::fdynScale);
    put("fboxReducedScale", GameData::fboxReducedScale);
    put("fgroupBoxReduceScale", GameData::fgroupBoxReduceScale);
    put("fdynNextPos", GameData::fdynNextPos);
    put("fdynPosY", GameData::fdynPosY);
    put("fgap", GameData::fgap);
    put("fshiftY", GameData::fshiftY);
    put("fjumpY", GameData::fjumpY);
    json_object_set_new(m, "forientation", json_integer(GameData::forientation));
    json_object_set_new(m, "fCFBundleVersion", json_string(GameData::fCFBundleVersion.c_str()));
    return m;
}

// Shows the settings as they stand in memory. The stored_record section shows the bytes in the
// store, so the two can differ while changes are unsaved; "dirty" helps to tell.
json_t* settings() {
    const NonVolSettings& s = *NonVolSettings::getInstance();
    json_t* o = json_object();
    auto put = [o](const char* name, std::int64_t v) {
        json_object_set_new(o, name, json_integer(v));
    };
    put("version", s.version);
    put("gamePlayType", s.gamePlayType);
    // The 4 here and the 3 for groupBox must not exceed the lengths of those arrays, because
    // intArray gets a bare pointer.
    json_object_set_new(o, "highestScores", intArray(s.highestScores, 4));
    put("currentScores", s.currentScores);
    json_object_set_new(o, "groupBox", intArray(s.groupBox, 3));
    put("restoreGame", s.restoreGame);
    // One number per cell, in stored order; the bytes are widened to integers so they do not come
    // out as characters.
    json_t* cells = json_array();
    for (std::uint8_t cell : s.restoreGroupID) json_array_append_new(cells, json_integer(cell));
    json_object_set_new(o, "restoreGroupID", cells);
    put("orientation", s.orientation);
    put("musicEnable", s.musicEnable);
    put("musicVolumn", s.musicVolumn);
    put("voiceEnable", s.voiceEnable);
    put("voiceVolumn", s.voiceVolumn);
    put("iAdDisabled", s.iAdDisabled);
    put("darkBright", s.darkBright);
    put("playType", s.playType);
    put("winTimes", s.winTimes);
    put("playTimes", s.playTimes);
    put("languageType", s.languageType);
    put("hearts", s.hearts);
    put("tickTime", s.tickTime);
    put("crc", s.crc);
    put("showAd", s.showAd);
    json_object_set_new(o, "dirty", json_boolean(s.isDirty()));
    return o;
}

// Gives the raw record as lower-case hex, two digits a byte. No record under the key gives null,
// while a record of no bytes gives "", so the two can be told apart.
json_t* storedRecord() {
    auto bytes = kiln::Engine::get().store().bytes(NonVolSettings::kStoreKey);
    if (!bytes) return json_null();
    std::string hex;
    hex.reserve(bytes->size() * 2);
    for (std::uint8_t b : *bytes) {
        // Two digits and the terminating NUL. A byte never needs more than two, and the zero
        // padding keeps byte borders readable: 0x0a and 0xff give "0aff", where unpadded output
        // would be "aff" and could not be split again.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", b);
        hex += digits;
    }
    return json_string(hex.c_str());
}

// The label pointers are null while their screen has not been built; that reads as empty text.
std::string labelText(const kiln::BitmapLabel* label) {
    return label ? label->text() : "";
}

// Mixes static board state, which can be read without a session, with the session's record, which
// cannot. The last three keys are null without a session.
json_t* game() {
    json_t* g = json_object();
    // The one score is the session's: nothing waits to be added, and the end's is the same.
    json_object_set_new(g, "fcurScore", json_integer(GameLayer::score()));
    // Kept as a constant so the key stays in the dump, though no score is ever pending.
    json_object_set_new(g, "faddScore", json_integer(0));
    json_object_set_new(g, "fgameEndScore", json_integer(GameLayer::score()));
    json_object_set_new(g, "fgameover", json_boolean(GameLayer::fgameover()));
    json_object_set_new(g, "ftimeplay_time", json_integer(GameLayer::ftimeplay_time()));
    json_object_set_new(g, "fcountdown", json_integer(GameLayer::fcountdown()));
    json_object_set_new(g, "fhasBlinkForHighestScores",
                        json_boolean(GameData::fhasBlinkForHighestScores));
    json_object_set_new(g, "score_label", json_string(labelText(GameLayer::fcurScoresLbl).c_str()));
    json_object_set_new(g, "best_label",
                        json_string(labelText(GameLayer::fhighestScoresLbl).c_str()));
    json_object_set_new(g, "clock_label",
                        json_string(labelText(GameLayer::ftimePlaycountdownLbl).c_str()));
    // Tests the label before asking it, so a missing clock counts as not visible. Visibility is
    // judged through the tree, so a hidden parent hides the clock as well.
    json_object_set_new(g, "clock_visible",
                        json_boolean(GameLayer::ftimePlaycountdownLbl &&
                                     GameLayer::ftimePlaycountdownLbl->isShownInTree()));
    // Where the game deals from: the service's game id (null on a local seed) and the seed.
    const model::PlaySession* session = GameLayer::session();
    // Null without a session, and each use below tests it. A null game_id alone is therefore
    // ambiguous: with a seed beside it the game is a local one, with a null seed there is no
    // session at all.
    const model::GameRecord* record = session ? &session->record() : nullptr;
    json_object_set_new(
        g, "game_id",
        record && record->gameId ? json_string(record->gameId->c_str()) : json_null());
    json_object_set_new(g, "seed", record ? json_integer(record->seed) : json_null());
    // drawsBefore is cast to jansson's integer type before it is stored, as with the other counts
    // that are not already of that type.
    json_object_set_new(
        g, "draws_before",
        record ? json_integer(static_cast<json_int_t>(record->drawsBefore)) : json_null());
    return g;
}

// The game-over dialog's words, while it lives.
json_t* gameOverDialog() {
    // The layer pointer is the only sign of life here; nullptr makes dumpState drop the section.
    const GameOverLayer* dialog = GameOverLayer::sharedSettingsLayer();
    if (!dialog) return nullptr;
    const kiln::Label* best = dialog->bestLabel();
    // A hidden best label gives null rather than its text, so words left in a label the player
    // can't see are not reported. jansson copies the "s" strings during the call, so the c_str()
    // pointers need to last only until it returns.
    return json_pack("{s:s,s:o,s:b}", "title", dialog->titleLabel()->text().c_str(), "best",
                     best->isVisible() ? json_string(best->text().c_str()) : json_null(),
                     "new_best", dialog->newBestBadge()->isVisible());
}

// The question of an unfinished game while it lives: its words in the language in effect.
json_t* resumeDialog() {
    const ResumeGameLayer* dialog = ResumeGameLayer::sharedSettingsLayer();
    if (!dialog) return nullptr;
    return json_pack("{s:s, s:s, s:s}", "title", dialog->titleLabel()->text().c_str(), "continue",
                     dialog->continueLabel()->text().c_str(), "new_game",
                     dialog->newGameLabel()->text().c_str());
}

// The finished board's veil, while it covers the board.
json_t* frozenBoard() {
    // There are two ways to have no veil: none is attached to the layer, or one is attached but
    // not covering. Both leave the section out.
    const FrozenBoardVeil* veil = FrozenBoardVeil::on(GameLayer::_layer);
    if (!veil || !veil->isCovering()) return nullptr;
    return json_pack("{s:s}", "line", veil->line()->text().c_str());
}

// The cell tags, or null while the board has not been built.
json_t* board() {
    // A single missing cell makes the whole section null. The loop below dereferences each
    // pointer, so this check has to come first.
    const auto& cells = GameLayer::_bgBtn;
    if (std::any_of(std::begin(cells), std::end(cells), [](BlockBtn* c) { return !c; }))
        return json_null();
    json_t* tags = json_array();
    // The position in the array is the cell index and the value is the cell's tag.
    for (const BlockBtn* cell : cells) json_array_append_new(tags, json_integer(cell->tag()));
    return tags;
}

// One code per tray entry, in tray order, passed on as plain numbers without decoding them.
json_t* tray() {
    json_t* codes = json_array();
    for (unsigned code : GameLayer::fgroupBoxeslist)
        json_array_append_new(codes, json_integer(code));
    return codes;
}

json_t* slots() {
    json_t* points = json_array();
    for (kiln::Point p : GameLayer::fslotPoint) json_array_append_new(points, pair(p.x, p.y));
    return points;
}

// The centre of every cell in the view (design units), by cell index, or null while the board has
// not been built: where a tool playing with real pointer events aims a piece.
json_t* cellCentres() {
    // The same test as in board(), so "board" and "cell_centres" are null together and otherwise
    // line up index by index.
    const auto& cells = GameLayer::_bgBtn;
    if (std::any_of(std::begin(cells), std::end(cells), [](BlockBtn* c) { return !c; }))
        return json_null();
    json_t* points = json_array();
    for (const BlockBtn* cell : cells) {
        const kiln::Size size = cell->contentSize();
        // The middle is taken in the cell's own space, then converted, so that the placement of
        // its parents counts. A cell of 40 by 60 starts from the local point (20, 30).
        const kiln::Point centre = cell->convertToWorldSpace({size.width / 2, size.height / 2});
        json_array_append_new(points, pair(centre.x, centre.y));
    }
    return points;
}

// Where the dragged piece would land, or null while no dragged piece would fit where it is.
json_t* preview() {
    // The landing is optional. Once there is one, "rows" and "columns" are always arrays, so an
    // empty array means no line of that kind, not a missing answer.
    const auto& landing = GameLayer::dropPreview().landing();
    if (!landing) return json_null();
    return json_pack("{s:o,s:o,s:o}", "cells", intArray(landing->cells), "rows",
                     intArray(landing->lines.rows), "columns", intArray(landing->lines.columns));
}

// Names only, in the order liveDialogs() gives them; an empty array means that no dialog lives.
json_t* dialogs() {
    json_t* names = json_array();
    for (const WidgetOwner& dialog : liveDialogs())
        json_array_append_new(names, json_string(dialog.name));
    return names;
}

// Nothing is filtered here: hidden and disabled widgets are listed as well, marked by their flags.
// x and y are the centre, not a corner, so a widget at x 100 with w 40 reaches from 80 to 120.
json_t* widgets() {
    json_t* list = json_array();
    for (const NamedWidget& w : namedWidgets()) {
        json_array_append_new(
            list, json_pack("{s:s,s:s,s:f,s:f,s:f,s:f,s:b,s:b}", "owner", w.owner, "name",
                            w.widget->name().c_str(), "x", static_cast<double>(w.centre.x), "y",
                            static_cast<double>(w.centre.y), "w", static_cast<double>(w.size.width),
                            "h", static_cast<double>(w.size.height), "visible", w.visible,
                            "enabled", w.enabled));
    }
    return list;
}

json_t* toasts() {
    json_t* list = json_array();
    // Without a notification object the section is an empty array, not null, so readers can loop
    // over it without a test.
    if (!Notification::_instance) return list;
    for (const NotificationMessage& m : Notification::_instance->history()) {
        json_t* color = json_pack("[iii]", m.color.r, m.color.g, m.color.b);
        // The pack takes over color, which is why a new one is built for each message and none is
        // released.
        json_array_append_new(list, json_pack("{s:s,s:o}", "text", m.text.c_str(), "color", color));
    }
    return list;
}

// Works with or without the home scene. Without it "front" falls back to the play type in the
// settings, "best_label" is empty and the card positions are left out.
json_t* menu() {
    json_t* m = json_object();
    HomeScene* home = HomeScene::instance();
    json_object_set_new(m, "front",
                        json_integer(home ? home->mainLayer().frontPlayType()
                                          : NonVolSettings::getInstance()->playType));
    json_object_set_new(
        m, "best_label",
        json_string(home ? home->mainLayer().highestScoresLabel()->text().c_str() : ""));
    // The front card's centre in the view (design units), where a tap plays its mode.
    if (home) {
        // The slot positions are local to the turn layer and become view points through it. That
        // layer is used unchecked, so it must exist whenever the home scene does.
        const kiln::Point card =
            MainTurnLayer::_layer->convertToWorldSpace(home->mainLayer().slotPosition(0));
        // Slot 0 is the front card; the loop below takes slot 1 for the right one and slot 2 for
        // the left.
        json_object_set_new(m, "front_card", pair(card.x, card.y));
        // The cards beside it, where a tap turns the carousel that way.
        for (const auto& [name, slot] : {std::pair{"right_card", 1}, std::pair{"left_card", 2}}) {
            const kiln::Point side =
                MainTurnLayer::_layer->convertToWorldSpace(home->mainLayer().slotPosition(slot));
            json_object_set_new(m, name, pair(side.x, side.y));
        }
    }
    return m;
}

// The language dialog while it lives: its title, the language its ring marks (null for none), and
// its buttons: language id, centre, scale and title.
json_t* languageDialog() {
    // Not const, unlike the other dialogs' pointers here. A null one leaves the section out.
    LanguageLayer* dialog = LanguageLayer::sharedSettingsLayer();
    if (!dialog) return nullptr;
    json_t* buttons = json_array();
    // The loop index picks both the button and its entry in SUPPORT_LANG, so the dialog's buttons
    // and that table must share one order. The "id" written is the table's value, not the index.
    for (int i = 0; i < LanguageManager::MAX_SUPPORT_LANG; ++i) {
        const kiln::Button* b = dialog->languageButton(i);
        // x and y come straight from position(), without the conversion to world space used for
        // board cells and table rows, so they must not be mixed with those points.
        json_array_append_new(
            buttons, json_pack("{s:i,s:f,s:f,s:f,s:s}", "id", LanguageManager::SUPPORT_LANG[i], "x",
                               static_cast<double>(b->position().x), "y",
                               static_cast<double>(b->position().y), "scale",
                               static_cast<double>(b->scale()), "title", b->titleText().c_str()));
    }
    // Only a negative value means that nothing is marked. Language 0 counts as a real id and is
    // written as a number.
    const int marked = dialog->markedLanguage();
    return json_pack("{s:s,s:o,s:o}", "title", dialog->title()->text().c_str(), "marked",
                     marked >= 0 ? json_integer(marked) : json_null(), "buttons", buttons);
}

// The rows of a table in view, top down: text, icon picture ("" for none), whether the icon
// shows, and the row's centre on the screen.
json_t* tableRows(CombineScene& scene, int page) {
    // Walks all row indexes but reports only those for which the table has a cell at the moment.
    kiln::TableView* table = scene.table(page);
    json_t* rows = json_array();
    for (std::size_t i = 0; i < scene.cellCount(table); ++i) {
        const kiln::TableViewCell* cell = table->cellAtIndex(i);
        // Skipped rows leave no gap, so a place in the array is not a row index: if rows 0 and 1
        // have no cell, row 2 becomes the first entry.
        if (!cell) continue;
        const kiln::Label* label = nullptr;
        const kiln::Sprite* icon = nullptr;
        // The label and icon depend on the kind of cell. A ThankCell has no icon here, and a cell
        // of another kind leaves both null, giving empty strings but still its centre.
        if (const auto* card = dynamic_cast<const CardCell*>(cell)) {
            label = card->label();
            icon = card->icon();
        } else if (const auto* thanks = dynamic_cast<const ThankCell*>(cell)) {
            label = thanks->label();
        }
        // The size is asked of the scene by row index, not of the cell, and its half is then
        // converted through the cell to the screen.
        const kiln::Size size = scene.cellSize(table, i);
        const kiln::Point centre = cell->convertToWorldSpace({size.width / 2, size.height / 2});
        // An icon without a texture has no picture, so it counts as not shown even if its node is
        // visible. The picture's name is given regardless of visibility: a name with
        // "icon_visible" false means a hidden icon.
        const bool iconShown = icon && icon->texture() && icon->isShownInTree();
        json_array_append_new(
            rows, json_pack("{s:s,s:s,s:b,s:f,s:f}", "text", label ? label->text().c_str() : "",
                            "icon", icon && icon->texture() ? icon->texture()->name().c_str() : "",
                            "icon_visible", iconShown, "x", static_cast<double>(centre.x), "y",
                            static_cast<double>(centre.y)));
    }
    return rows;
}

// The settings scene while it runs: its page, title, pager offset and the rows of its tables.
json_t* settingsScene() {
    // The instance may exist while its scene is not the running one, so both are tested before
    // anything is read from it.
    CombineScene* scene = CombineScene::instance();
    if (!scene || !scene->isRunning()) return nullptr;
    const kiln::Point offset = scene->pager()->contentOffset();
    // Tables 0, 1 and 2 are written as settings, morefun and thanks whichever page is current. The
    // inner braces of the format take their keys and values from the same argument list, so format
    // and arguments must be changed together.
    return json_pack("{s:i,s:s,s:o,s:{s:o,s:o,s:o}}", "page", scene->currentPage(), "title",
                     scene->title()->text().c_str(), "pager_offset", pair(offset.x, offset.y),
                     "tables", "settings", tableRows(*scene, 0), "morefun", tableRows(*scene, 1),
                     "thanks", tableRows(*scene, 2));
}

// Keeps the order of the entries as given, and an empty list gives an empty array.
json_t* boardRows(const std::vector<BoardEntry>& entries) {
    json_t* rows = json_array();
    for (const BoardEntry& e : entries)
        json_array_append_new(
            rows, json_pack("{s:I,s:s%,s:I,s:b,s:b}", "rank", static_cast<json_int_t>(e.rank),
                            "name", e.name.data(), e.name.size(), "score",
                            static_cast<json_int_t>(e.score), "me", e.me, "verified", e.verified));
    return rows;
}

// Keeps "no value" apart from a real 0: the first is null, the second a number.
json_t* optionalInteger(const std::optional<std::int64_t>& value) {
    return value ? json_integer(*value) : json_null();
}

// The host's leaderboard screen while it shows: the board of its tab, the rows it shows and how
// far its page has come.
json_t* leaderboardScreen() {
    const LeaderboardScreen* screen = LeaderboardScreen::instance();
    if (!screen) return nullptr;
    // Indexed by the numeric value of the screen's status, so the texts must follow the order of
    // that enum. A status added there needs its text here, or the lookup runs past the array.
    static constexpr const char* kStatus[] = {"loading", "shown", "unreachable"};
    // There may be no page yet. Each use below tests for that and gives empty rows, null numbers,
    // an empty friend code and false, so the section has the same keys in every status.
    const std::optional<BoardPage>& page = screen->page();
    return json_pack("{s:s,s:s,s:o,s:o,s:o,s:o,s:s,s:o,s:o}", "board",
                     boardId(boardTabs()[screen->tab()]).c_str(), "status",
                     kStatus[static_cast<int>(screen->status())], "rows",
                     boardRows(page ? page->top : std::vector<BoardEntry>{}), "my_rank",
                     optionalInteger(page ? page->myRank : std::nullopt), "my_best",
                     optionalInteger(page ? page->myBest : std::nullopt), "friends",
                     boardRows(page ? page->friends : std::vector<BoardEntry>{}), "friend_code",
                     page ? page->friendCode.c_str() : "", "unverified_best",
                     optionalInteger(page ? page->unverifiedBest : std::nullopt), "own_scores_only",
                     json_boolean(page && page->ownScoresOnly));
}

// Looks only at the scene's direct children and takes the first that matches. No scene gives "",
// and a scene with neither child gives the generic "Scene".
std::string sceneName(kiln::Scene* scene) {
    if (!scene) return "";
    for (kiln::Node* child : scene->children()) {
        if (dynamic_cast<HomeScene*>(child)) return "HomeScene";
        if (dynamic_cast<CombineScene*>(child)) return "CombineScene";
    }
    return "Scene";
}

}  // namespace

// Owns the root for the whole call: sections are attached as they are built, and the single
// release at the end frees them all.
std::string dumpState(const DumpSources& sources) {
    kiln::Engine& engine = kiln::Engine::get();
    json_t* root = json_object();
    json_object_set_new(root, "screen", json_integer(HomeScene::fCurLayer));
    json_object_set_new(root, "scene",
                        json_string(sceneName(engine.stage().runningScene()).c_str()));
    kiln::Size frame = engine.view().frameSize();
    json_object_set_new(root, "frame", pair(frame.width, frame.height));
    const auto& design = engine.view().designResolution();
    // null until a design resolution has been set; the frame above is always given.
    json_object_set_new(root, "design", design ? pair(design->width, design->height) : json_null());
    // Where the design shows in the frame (pixels, origin top left): its letterbox and the
    // safe-area insets it keeps out of, for tools that map design points to the page.
    const kiln::Rect port = engine.view().viewport();
    // Written as x, y, width, height. A viewport of 800 by 600 starting at (0, 50) is [0, 50, 800,
    // 600].
    json_object_set_new(
        root, "viewport",
        json_pack("[ffff]", static_cast<double>(port.minX()), static_cast<double>(port.minY()),
                  static_cast<double>(port.size.width), static_cast<double>(port.size.height)));
    json_object_set_new(root, "metrics", metrics());
    json_object_set_new(root, "settings", settings());
    json_object_set_new(root, "stored_record", storedRecord());
    json_object_set_new(root, "board", board());
    json_object_set_new(root, "tray", tray());
    json_object_set_new(root, "slots", slots());
    json_object_set_new(root, "cell_centres", cellCentres());
    json_object_set_new(root, "game", game());
    json_object_set_new(root, "preview", preview());
    json_object_set_new(root, "menu", menu());
    json_object_set_new(root, "dialogs", dialogs());
    json_object_set_new(root, "host_messages", textArray(sources.hostMessages));
    // Held in a local because textArray takes a pointer, which needs a list that outlives the
    // call. With no sound source the list is empty.
    const std::vector<std::string> sounds =
        sources.sounds ? sources.sounds->playedFiles() : std::vector<std::string>{};
    json_object_set_new(root, "sounds", textArray(&sounds));
    json_object_set_new(root, "toasts", toasts());
    json_object_set_new(root, "widgets", widgets());
    json_object_set_new(root, "social", socialSection(sources.social));
    // From here to the leaderboard, nullptr means the screen is not there and the key is left out
    // altogether. A reader tests for the key, not for null.
    if (json_t* screen = facebookScreenSection())
        json_object_set_new(root, "facebook_screen", screen);
    if (json_t* dialog = friendDialogSection()) json_object_set_new(root, "friend_dialog", dialog);
    if (json_t* dialog = languageDialog()) json_object_set_new(root, "language_dialog", dialog);
    if (json_t* dialog = gameOverDialog()) json_object_set_new(root, "game_over_dialog", dialog);
    if (json_t* veil = frozenBoard()) json_object_set_new(root, "frozen_board", veil);
    if (json_t* dialog = resumeDialog()) json_object_set_new(root, "resume_dialog", dialog);
    if (json_t* scene = settingsScene()) json_object_set_new(root, "settings_scene", scene);
    if (json_t* screen = leaderboardScreen())
        json_object_set_new(root, "leaderboard_screen", screen);
    // Null sources are allowed here as for the host messages: textArray turns them into an empty
    // array.
    json_object_set_new(root, "opened_urls", textArray(sources.openedUrls));
    json_object_set_new(root, "rewards", rewardsSection());
    json_object_set_new(root, "first_game_hint", firstGameHintSection());
    json_object_set_new(root, "first_game_seen", firstGameSeenSection());
    // Keys come out in the order they were set, so two dumps can be compared line by line. The
    // text is a separate allocation, so the tree can be released before it is used.
    char* text = json_dumps(root, JSON_INDENT(1) | JSON_PRESERVE_ORDER);
    json_decref(root);
    // json_dumps returns null on failure, and the result is then an empty object. The text is
    // copied first because the next line frees it; freeing null does nothing.
    std::string result = text ? text : "{}";
    std::free(text);
    return result + "\n";
}

}  // namespace quorvex::desktop
