// Text fields driven by injected touches, typed text and keys: focus, editing, limits, the
// keyboard's coming and going, and submitting.
#include "engine/ui/TextField.h"

// standard library
#include <string>
#include <vector>

// engine
#include "engine/scene/Label.h"

// tests
#include "UiFixture.h"

namespace kiln::testing {
namespace {

// Exercises a text field through the engine's input object: taps move the focus, typed text and
// key presses go to whichever field holds it, and the results are read back from the field. The
// fixture records each keyboard change in one shared list, so a case can check how often the
// keyboard came and went as well as its last state. A case adds a field, focuses it by a tap or a
// direct call, and only then types, because text sent without focus is lost. The editing cases run
// from a table through one parameterized test.
class TextFieldTest : public UiTest {
  protected:
    TextFieldTest() {
        engine.input().setTextFocusChanged([this](bool shown) { keyboard.push_back(shown); });
    }
    // The scene's end gives the keyboard back: the record must not outlive the test.
    ~TextFieldTest() override { engine.input().setTextFocusChanged({}); }

    // A 300 x 60 field with its lower-left corner at (100, 100).
    TextField* addField(std::size_t limit = 8) {
        TextField* field = TextField::create({300, 60}, "Arial", 30);
        // With the anchor at the lower-left corner the field covers x 100 to 400 and y 100 to 160.
        // The tap points in the cases depend on this.
        field->setAnchorPoint({0, 0});
        field->setPosition(100, 100);
        field->setMaxLength(limit);
        field->setHint("Code");
        scene->addChild(field);
        return field;
    }

    void press(Key key) {
        engine.input().keyPressed(key);
        engine.input().keyReleased(key);
    }

    std::vector<bool> keyboard;  // every change of the keyboard, shown or hidden
};

// One editing step: typed text, or a Backspace where text is null.
struct Edit {
    const char* typed;
};
struct EditCase {
    const char* name;
    std::vector<Edit> edits;
    std::string expected;
};

class TextFieldEditTest : public TextFieldTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextFieldEditTest, TypedTextAndBackspaceMakeTheText) {
    TextField* field = addField(5);
    // Focus has to come first, or every edit below would go nowhere.
    tap({150, 130});
    for (const Edit& edit : GetParam().edits) {
        if (edit.typed)
            engine.input().textTyped(edit.typed);
        else
            press(Key::Backspace);
    }
    EXPECT_EQ(field->text(), GetParam().expected);
}

// All rows run with a limit of 5. "aé€" is three characters in six bytes, so two Backspaces leave
// "a". After "abcde" the "f" finds no room, Backspace makes "abcd", and "g" fits again. In the
// broken input, 0xff can't occur in UTF-8, 0xc3 lacks its second byte, and ed a0 80 encodes a
// surrogate.
INSTANTIATE_TEST_SUITE_P(
    Edits, TextFieldEditTest,
    ::testing::Values(
        EditCase{"Typing", {{"ab"}, {"c"}}, "abc"},
        EditCase{"BackspaceTakesTheLastCharacter", {{"abc"}, {nullptr}}, "ab"},
        EditCase{"BackspaceOnEmptyDoesNothing", {{nullptr}, {"a"}}, "a"},
        EditCase{"BackspaceTakesAWholeMultiByteCharacter", {{"aé€"}, {nullptr}, {nullptr}}, "a"},
        EditCase{"LimitCountsCharactersNotBytes", {{"éééééé"}}, "ééééé"},
        EditCase{"TypingPastTheLimitIsDropped", {{"abcde"}, {"f"}, {nullptr}, {"g"}}, "abcdg"},
        EditCase{"ControlCharactersAreDropped", {{"a\tb\n\x7f"}}, "ab"},
        EditCase{"BrokenUtf8IsDropped", {{"a\xff\xc3"}, {"b\xed\xa0\x80"}}, "ab"}),
    [](const ::testing::TestParamInfo<EditCase>& param) { return std::string(param.param.name); });

TEST_F(TextFieldTest, OnlyATouchOnTheFieldFocusesIt) {
    TextField* field = addField();
    engine.input().textTyped("x");
    tap({50, 50});
    engine.input().textTyped("y");
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text(), "");
    // Ten units inside the right and top edges, so a touch area smaller than the field would fail
    // here.
    tap({390, 150});
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(field->isCaretShown());
    engine.input().textTyped("z");
    EXPECT_EQ(field->text(), "z");
    // A single entry shows that the tap outside the field caused no keyboard change.
    EXPECT_EQ(keyboard, std::vector<bool>{true});
}

TEST_F(TextFieldTest, TheHintShowsOnlyWhileEmpty) {
    TextField* field = addField();
    // The cast is unchecked and relies on the hint being the second child; the assertion on its
    // text stops the test if that order changes.
    auto* hint = static_cast<Label*>(field->children()[1]);
    ASSERT_EQ(hint->text(), "Code");
    EXPECT_TRUE(hint->isVisible());
    field->setText("AB");
    EXPECT_FALSE(hint->isVisible());
    field->setText("");
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(TextFieldTest, TheFilterDecidesWhatGoesIn) {
    TextField* field = addField();
    field->setFilter([](std::string_view typed) {
        // The filter's result replaces the typed text. The test for 'O' comes before the
        // upper-casing, so a small 'o' would pass and go in as 'O'.
        std::string kept;
        for (char c : typed)
            if (c != 'O') kept += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return kept;
    });
    field->focus();
    engine.input().textTyped("abOc");
    EXPECT_EQ(field->text(), "ABC");
}

TEST_F(TextFieldTest, EnterSubmitsAndTheKeysEditingTakesReachNoKeyListener) {
    TextField* field = addField();
    std::vector<Key> heard;
    KeyListener listener;
    listener.onPressed = [&](Key key) { heard.push_back(key); };
    engine.input().addKeyListener(scene, listener);
    int submitted = 0;
    field->setSubmitListener([&](TextField*) { ++submitted; });
    field->focus();
    // Space adds no text here, since characters arrive through textTyped, yet a focused field
    // still keeps the key from the listener.
    for (Key key : {Key::Space, Key::Backspace, Key::Enter, Key::Back}) press(key);
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(heard, std::vector<Key>{Key::Back});  // the back key still closes the screen
    field->unfocus();
    press(Key::Enter);
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(heard, (std::vector<Key>{Key::Back, Key::Enter}));
}

TEST_F(TextFieldTest, LeavingTheSceneGivesTheKeyboardBack) {
    TextField* field = addField();
    field->focus();
    field->removeFromParent();
    engine.input().textTyped("x");
    // The input object is asked, not the field, which is no longer used once removed.
    EXPECT_EQ(engine.input().textFocus(), nullptr);
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false}));
}

TEST_F(TextFieldTest, ASubmitThatRemovesTheFieldIsSafe) {
    TextField* field = addField();
    // The field leaves the scene while its own submit call is still running.
    field->setSubmitListener([](TextField* f) { f->removeFromParent(); });
    field->focus();
    press(Key::Enter);
    EXPECT_EQ(engine.input().textFocus(), nullptr);
    engine.input().textTyped("x");  // nobody hears it
}

TEST_F(TextFieldTest, ANewerFieldTakesTheKeyboardOver) {
    TextField* first = addField();
    TextField* second = addField();
    // Both fields start at the same spot; moved up, the second spans y 300 to 360, so the tap at y
    // 330 hits it alone.
    second->setPosition(100, 300);
    first->focus();
    tap({150, 330});
    engine.input().textTyped("b");
    EXPECT_FALSE(first->isFocused());
    EXPECT_FALSE(first->isCaretShown());
    EXPECT_EQ(first->text(), "");
    EXPECT_EQ(second->text(), "b");
    // The handover neither hides nor shows the keyboard again, which would have recorded true,
    // false, true.
    EXPECT_EQ(keyboard, std::vector<bool>{true});
}

}  // namespace
}  // namespace kiln::testing
