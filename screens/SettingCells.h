// The rows of the settings scene's three tables: settings, the maker's other apps, and thanks.
#pragma once

// standard library
#include <string>
#include <string_view>

// engine
#include "engine/app/Device.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TableView.h"

namespace quorvex {

// A soft dark edge that keeps the scene's light texts readable on the day theme's grey.
inline constexpr kiln::Label::Shadow kShadowOnGrey{kiln::colors::black, {2, -2}, 110};

// Rows of the settings table, top down.
enum SETTINGS_TABLE {
    SETTINGS_VOICE = 0,
    SETTINGS_DAYNIGHT,
    SETTINGS_LANGUAGE,
    SETTINGS_RESTORE_SCORES,
    SETTINGS_RATE,
    SETTINGS_TABLE_ROWS
};

// Rows of the more-apps table: one per other application of the maker.
enum MOREFUN_TABLE {
    MOREFUN_TILECRAFT = 0,
    MOREFUN_WORDLET,
    MOREFUN_STARLINE,
    MOREFUN_MINUTE,
    MOREFUN_TABLE_ROWS
};

// Rows of the thanks table.
enum THANK_TABLE {
    THANK_FONTS = 0,
    THANK_SOCIAL_KIT,
    THANK_RIGHTS_NOTICE,
    THANK_VERSION,
    THANK_TABLE_ROWS
};

// Row sizes of the settings scene's tables, from the screen's layout metrics: every row spans the
// screen less a margin, and so do the tables; card rows are 120 units high, thanks rows 200.
float settingsRowWidth();
kiln::Size cardCellSize();
kiln::Size thanksCellSize();

// One other application of the maker, as its more-apps row shows it.
struct MoreApp {
    const char* title;
    const char* icon;  // picture name
    const char* androidLink;
    const char* iosLink;
};

const MoreApp& moreApp(MOREFUN_TABLE row);
// The store page of an app for the platform, or "" where it has no store (the desktop).
std::string_view storeLink(const MoreApp& app, kiln::Platform platform);
// The web page a thanks row opens, or "" for the rows that open none.
std::string_view thanksLink(THANK_TABLE row);
// The text a thanks row shows.
std::string thanksText(THANK_TABLE row);

// A row card: a background picture holding a label and an icon, drawn at the background's scale.
class CardCell : public kiln::TableViewCell {
  public:
    void updateBg(std::string_view file);

    kiln::Sprite* background() const { return fbg; }
    kiln::Label* label() const { return flabel; }
    kiln::Sprite* icon() const { return ficon; }

  protected:
    // The label starts at labelX of the row width, the icon sits at iconX with its anchor.
    CardCell(std::string_view backgroundFile, float labelX, float iconX, kiln::Point iconAnchor);
    // A point at a fraction of the row width and half the row, in the background's own units.
    kiln::Point inBackground(float fractionOfWidth) const;

    kiln::Sprite* fbg = nullptr;
    kiln::Label* flabel = nullptr;
    kiln::Sprite* ficon = nullptr;
};

class SettingCell : public CardCell {
  public:
    static constexpr const char* kBackground = "CombineScene/cell_settings.png";
    static constexpr const char* kBackgroundSelected = "CombineScene/cell_settings_sel.png";

    static SettingCell* create(SETTINGS_TABLE row) { return kiln::make<SettingCell>(row); }
    explicit SettingCell(SETTINGS_TABLE row);
    // Texts, font and icon of a row in the current language and settings.
    void update(SETTINGS_TABLE row);
};

class MorefunCell : public CardCell {
  public:
    static constexpr const char* kBackground = "CombineScene/cell_morefun.png";
    static constexpr const char* kBackgroundSelected = "CombineScene/cell_morefun_sel.png";

    static MorefunCell* create(MOREFUN_TABLE row) { return kiln::make<MorefunCell>(row); }
    explicit MorefunCell(MOREFUN_TABLE row);
    void update(MOREFUN_TABLE row);
};

class ThankCell : public kiln::TableViewCell {
  public:
    static ThankCell* create(THANK_TABLE row) { return kiln::make<ThankCell>(row); }
    explicit ThankCell(THANK_TABLE row);
    void update(THANK_TABLE row);
    void updateDesc(kiln::Rgb colour);

    kiln::Label* label() const { return flabel; }

  private:
    kiln::Label* flabel = nullptr;
};

}  // namespace quorvex
