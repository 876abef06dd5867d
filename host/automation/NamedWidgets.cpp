// Walks the screens' and dialogs' subtrees for named widgets and ranks them by drawing order.
#include "host/automation/NamedWidgets.h"

// standard library
#include <unordered_map>

// engine
#include "engine/app/Engine.h"
#include "engine/ui/Button.h"

// game
#include "screens/CombineScene.h"
#include "screens/FacebookLayer.h"
#include "screens/FriendCodeLayer.h"
#include "screens/GameOptionLayer.h"
#include "screens/GameOverLayer.h"
#include "screens/LanguageLayer.h"
#include "screens/LeaderboardScreen.h"
#include "screens/MainTurnLayer.h"
#include "screens/ResumeGameLayer.h"
#include "screens/board/GameLayer.h"

namespace quorvex::desktop {

namespace {

// Finds the named widgets of the screens and dialogs that are live right now, and picks the one a
// touch would reach for a given name. namedWidgets() takes its roots from owners(), walks each
// subtree in drawing order and credits a widget to the nearest root above it.
// topmostVisibleWidget() filters that list and ranks the rest by the numbers drawingOrder() hands
// out. Nothing is kept between calls, so the result describes one moment, and its raw pointers are
// of use only while the nodes exist.
constexpr std::string_view kLayoutRootName = "root";

// The order of this list becomes the order of owners in namedWidgets(). Null instances are left
// out, so the walks can follow each root without a check.
std::vector<WidgetOwner> owners() {
    std::vector<WidgetOwner> list;
    if (MainTurnLayer::_layer) list.push_back({"MainTurnLayer", MainTurnLayer::_layer});
    if (GameLayer::_layer) list.push_back({"GameLayer", GameLayer::_layer});
    if (CombineScene* settings = CombineScene::instance())
        list.push_back({"CombineScene", settings});
    for (const WidgetOwner& dialog : liveDialogs()) list.push_back(dialog);
    if (LeaderboardScreen* board = LeaderboardScreen::instance())
        list.push_back({"LeaderboardScreen", board});
    return list;
}

// The owner root nearest above node (node itself included), or null.
const kiln::Node* nearestOwner(const kiln::Node* node, const std::vector<WidgetOwner>& list) {
    // Climbing from the node outwards makes the innermost owner win: a button in a dialog that
    // hangs under GameLayer meets the dialog's root first and stops there.
    for (; node; node = node->parent())
        for (const WidgetOwner& o : list)
            if (o.root == node) return node;
    return nullptr;
}

bool isEnabled(const kiln::Widget& widget) {
    // Other widgets are judged by the enabled flag alone, so one with touch switched off still
    // counts as enabled here.
    if (dynamic_cast<const kiln::Button*>(&widget))
        return widget.isEnabled() && widget.isTouchEnabled();
    return widget.isEnabled();
}

NamedWidget describe(const char* owner, kiln::Widget* widget) {
    const kiln::Size content = widget->contentSize();
    // The centre is taken in the widget's own space and mapped afterwards, so scale and rotation
    // are accounted for. A 100 by 40 widget drawn at half scale has its local centre at (50, 20)
    // and reports a size of 50 by 20.
    const kiln::Affine world = widget->nodeToWorldTransform();
    return {owner,
            widget,
            world.apply({content.width / 2, content.height / 2}),
            world.applyToRect({0, 0, content.width, content.height}).size,
            widget->isShownInTree(),
            isEnabled(*widget)};
}

// Every node of the running scene and the overlay by its place in drawing order; touches are
// offered to the last drawn first, and nodes outside these trees hear none.
std::unordered_map<const kiln::Node*, int> drawingOrder() {
    kiln::Stage& stage = kiln::Engine::get().stage();
    std::unordered_map<const kiln::Node*, int> order;
    int next = 0;
    // One counter runs through both trees, scene first, so every overlay node ranks above every
    // scene node.
    for (kiln::Node* root : {static_cast<kiln::Node*>(stage.runningScene()), stage.overlay()})
        if (root) root->forEachInDrawOrder([&](kiln::Node* n) { order[n] = next++; });
    return order;
}

kiln::Rect screen() {
    const kiln::View& view = kiln::Engine::get().view();
    const auto& design = view.designResolution();
    return {{0, 0}, design ? *design : view.frameSize()};
}

}  // namespace

// The order is fixed by class and says nothing about which dialog lies on top; that comes from
// drawingOrder().
std::vector<WidgetOwner> liveDialogs() {
    std::vector<WidgetOwner> list;
    if (GameOptionLayer* d = GameOptionLayer::sharedSettingsLayer())
        list.push_back({"GameOptionLayer", d});
    if (GameOverLayer* d = GameOverLayer::sharedSettingsLayer())
        list.push_back({"GameOverLayer", d});
    if (FacebookLayer* d = FacebookLayer::sharedSettingsLayer())
        list.push_back({"FacebookLayer", d});
    if (LanguageLayer* d = LanguageLayer::sharedSettingsLayer())
        list.push_back({"LanguageLayer", d});
    if (ResumeGameLayer* d = ResumeGameLayer::sharedSettingsLayer())
        list.push_back({"ResumeGameLayer", d});
    if (FriendCodeLayer* d = FriendCodeLayer::sharedSettingsLayer())
        list.push_back({"FriendCodeLayer", d});
    return list;
}

std::vector<NamedWidget> namedWidgets() {
    const std::vector<WidgetOwner> list = owners();
    std::vector<NamedWidget> found;
    for (const WidgetOwner& owner : list) {
        owner.root->forEachInDrawOrder([&](kiln::Node* node) {
            auto* widget = dynamic_cast<kiln::Widget*>(node);
            if (!widget || widget->name().empty() || widget->name() == kLayoutRootName) return;
            // A dialog nested under a screen is visited twice, once from each root. This test
            // keeps its widgets in the dialog's walk and drops them from the screen's, so they are
            // not listed twice.
            if (nearestOwner(widget, list) == owner.root)
                found.push_back(describe(owner.name, widget));
        });
    }
    return found;
}

std::optional<NamedWidget> topmostVisibleWidget(std::string_view name) {
    const auto order = drawingOrder();
    const kiln::Rect onScreen = screen();
    std::optional<NamedWidget> best;
    // Ranks start at 0, so -1 lets the first match win whatever its rank.
    int bestRank = -1;
    for (const NamedWidget& w : namedWidgets()) {
        auto rank = order.find(w.widget);
        // The end test must come before rank->second is read. Of two matches ranked 12 and 40 the
        // second is kept, in whichever order they are listed. The enabled flag is not tested, so a
        // disabled widget can be the answer.
        if (w.widget->name() != name || !w.visible || !onScreen.contains(w.centre) ||
            rank == order.end() || rank->second <= bestRank)
            continue;
        best = w;
        bestRank = rank->second;
    }
    return best;
}

}  // namespace quorvex::desktop
