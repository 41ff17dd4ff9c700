#include "app/logic/functionkeys.h"

#include "platform/inifile.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

using namespace kivo;

namespace {

// Interface texts that name their own index, so a line shows which texts it took.
QString Ui(int i) { return i == 26 ? QString(" und ") : QString("<%1>").arg(i); }

int L(char c) { return c - 'a'; }

FieldStates Open(std::initializer_list<char> letters) {
    FieldStates s;
    for (char c : letters) s[size_t(L(c))] = true;
    return s;
}

}  // namespace

TEST(FieldLetters, CaptionsAndLongLists) {
    struct Case { const char* letters; const char* caption; const char* text; };
    const Case cases[] = {
        {"", "", ""},
        {"a", "Date", "'Date'"},
        {"eh", "DOK, QTH", "'DOK' und 'QTH'"},
        {"abc", "Date, UTC, Band", "'Date', 'UTC' und 'Band'"},
        {"fgjkl", "Locat., TX Pwr, Cmnts., QSL Out, QSL In", "'Locator', 'TX Pwr', 'Comments', 'QSL Out' und 'QSL In'"},
        // A stray character adds no name but keeps its separator in the long list.
        {"a?b", "Date, UTC", "'Date',  und 'UTC'"},
        {"A", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldLettersToCaption(c.letters), c.caption) << c.letters;
        EXPECT_EQ(FieldLettersToText(c.letters, " und "), c.text) << c.letters;
    }
}

TEST(FieldLetters, ButtonCaptionsHintsAndLayout) {
    EXPECT_EQ(ButtonCaption(3, "eh"), "F3: DOK, QTH");
    EXPECT_EQ(ButtonCaption(12, ""), "F12: ");
    EXPECT_EQ(ButtonHint(2, "eh", Ui), "F2: <47> 'DOK' und 'QTH' <48>");
    EXPECT_EQ(ButtonWidth(736), 60);
    EXPECT_EQ(ButtonLeft(1, 736), 8);
    EXPECT_EQ(ButtonLeft(12, 736), 668);
}

TEST(FieldLetters, ShortcutListHasItsFixedLinesAndOneBlockPerBoundKey) {
    std::array<QString, kFunctionKeys> keys;
    EXPECT_EQ(ShortcutListLines(keys, Ui),
              (QStringList{"<27>", "<28>", "<29>", "<30>", "<31>", "<32>", "<33>"}));
    keys[1] = "eh";
    keys[10] = "c";
    EXPECT_EQ(ShortcutListLines(keys, Ui),
              (QStringList{"<27>", "<28>", "<29>", "[F2]", "<38>'DOK' und 'QTH'<39>", "[F11]", "<38>'Band'<39>",
                           "<30>", "<31>", "<32>", "<33>"}));
}

TEST(KeyRun, ClickStopsAtAnOpenEditorTheKeyDoesNot) {
    using A = LetterAction;
    auto kinds = [](const std::vector<LetterAction>& v) {
        std::vector<std::pair<int, int>> r;
        for (const auto& a : v) r.emplace_back(a.kind, a.letter);
        return r;
    };
    // "cg" on B3 by hand: a click opens the band editor and stops at "g".
    FieldStates s;
    EXPECT_EQ(kinds(PlanKeyRun("cg", s, true)), (std::vector<std::pair<int, int>>{{A::OpenEditor, L('c')}}));
    EXPECT_EQ(s, Open({'c'}));
    // F3 opens both.
    s.reset();
    EXPECT_EQ(kinds(PlanKeyRun("cg", s, false)),
              (std::vector<std::pair<int, int>>{{A::OpenEditor, L('c')}, {A::OpenEditor, L('g')}}));
    EXPECT_EQ(s, Open({'c', 'g'}));
    // A second click on a one-editor button closes it.
    s = Open({'c'});
    EXPECT_EQ(kinds(PlanKeyRun("c", s, true)), (std::vector<std::pair<int, int>>{{A::CloseEditor, L('c')}}));
    // A plain field's button does nothing while any editor is open; its key still toggles it.
    s = Open({'c', 'e'});
    EXPECT_TRUE(PlanKeyRun("e", s, true).empty());
    EXPECT_EQ(kinds(PlanKeyRun("e", s, false)), (std::vector<std::pair<int, int>>{{A::HideField, L('e')}}));
    EXPECT_EQ(s, Open({'c'}));
    // Plain fields toggle letter by letter; stray characters are skipped.
    s = Open({'e'});
    EXPECT_EQ(kinds(PlanKeyRun("e1hx", s, true)),
              (std::vector<std::pair<int, int>>{{A::HideField, L('e')}, {A::ShowField, L('h')}}));
}

TEST(KeyRun, OnlyTheCallAndRstFieldsTakeTheSkipFlag) {
    for (const char* name : {"CallEdit", "RstTxEdit", "RstRxEdit"}) EXPECT_TRUE(OpeningSetsSkipFlag(name)) << name;
    for (const char* name : {"DokEdit", "NameEdit", "CommentsMemo", "QslInPicker", "BandListBox", "Liste2StringGrid", ""})
        EXPECT_FALSE(OpeningSetsSkipFlag(name)) << name;
}

TEST(Bindings, ChoosersFromTheKeysAtStart) {
    std::array<QString, kFunctionKeys> keys;
    keys[0] = "a";
    keys[1] = "eh";
    keys[2] = "cgX";   // by hand; other characters are ignored
    keys[5] = "e";     // a letter under two keys ends on the higher one
    KeyChoices expected{};
    expected[size_t(L('a'))] = 1;
    expected[size_t(L('c'))] = 3;
    expected[size_t(L('e'))] = 6;
    expected[size_t(L('g'))] = 3;
    expected[size_t(L('h'))] = 2;
    EXPECT_EQ(ChoicesFromKeys(keys), expected);
}

TEST(Bindings, EditorFieldsGetAKeyOfTheirOwnInTheFixedOrder) {
    auto with = [](std::initializer_list<std::pair<char, int>> set) {
        KeyChoices c{};
        for (auto [l, n] : set) c[size_t(L(l))] = n;
        return c;
    };
    // Date and UTC on B1: Date loses it, whichever chooser was changed.
    EXPECT_EQ(UniqueEditorKeys(with({{'a', 1}, {'b', 1}})), with({{'b', 1}}));
    // DOK and QTH may share B2; Band there loses it.
    EXPECT_EQ(UniqueEditorKeys(with({{'e', 2}, {'h', 2}, {'c', 2}})), with({{'e', 2}, {'h', 2}}));
    // Mode and TX Pwr on one key: Mode, the earlier, loses it.
    EXPECT_EQ(UniqueEditorKeys(with({{'d', 5}, {'g', 5}})), with({{'g', 5}}));
    // Three editors on one key: only the last in the order keeps it.
    EXPECT_EQ(UniqueEditorKeys(with({{'a', 4}, {'c', 4}, {'g', 4}})), with({{'g', 4}}));
    EXPECT_EQ(UniqueEditorKeys(KeyChoices{}), KeyChoices{});

    const auto keys = KeysFromChoices(with({{'h', 2}, {'e', 2}, {'a', 12}}));
    EXPECT_EQ(keys[1], "eh");
    EXPECT_EQ(keys[11], "a");
    EXPECT_EQ(keys[0], "");
}

TEST(Bindings, StoreWritesTheKeysAndTheStartUpFlags) {
    testutil::TempAppDir dir;
    platform::TMemIniFile ini(dir.file("Kivo.ini"));
    StartUpFlags show = ReadShowAtStartUp(ini);
    for (char c : {'e', 'f', 'h', 'i', 'j', 'k', 'l'}) EXPECT_TRUE(show[size_t(L(c))]) << c;  // default true
    for (char c : {'a', 'b', 'c', 'd', 'g'}) EXPECT_FALSE(show[size_t(L(c))]) << c;

    KeyChoices choices{};
    choices[size_t(L('a'))] = 1;
    choices[size_t(L('b'))] = 1;
    choices[size_t(L('e'))] = 3;
    choices[size_t(L('h'))] = 3;
    show[size_t(L('f'))] = false;
    const KeyChoices shown = StoreKeyBindings(ini, choices, show);
    EXPECT_EQ(shown[size_t(L('a'))], 0);
    EXPECT_EQ(shown[size_t(L('b'))], 1);

    const auto keys = ReadButtonKeys(ini);
    EXPECT_EQ(keys[0], "b");
    EXPECT_EQ(keys[2], "eh");
    EXPECT_EQ(ChoicesFromKeys(keys), shown);
    EXPECT_TRUE(ini.ValueExists("Buttons", "BF12"));
    EXPECT_EQ(ini.ReadString("ShowAtStartUp", "f", "?"), "0");
    EXPECT_EQ(ini.ReadString("ShowAtStartUp", "e", "?"), "1");
    EXPECT_FALSE(ini.ValueExists("ShowAtStartUp", "a"));
    EXPECT_EQ(ReadShowAtStartUp(ini), show);
}

TEST(EntryKeys, FunctionKeysEscAndTheCtrlCommands) {
    using K = EntryKeyCommand;
    struct Case { int key; bool ctrl; K::Kind kind; int n; bool consume; };
    const Case cases[] = {
        {Qt::Key_F1, false, K::RunKey, 1, false},    {Qt::Key_F12, false, K::RunKey, 12, false},
        {Qt::Key_F5, true, K::RunKey, 5, false},     {Qt::Key_Escape, false, K::ClearMask, 0, true},
        {Qt::Key_Escape, true, K::ClearMask, 0, true}, {Qt::Key_B, true, K::Callbook, 0, false},
        {Qt::Key_D, true, K::DxccInfo, 0, false},    {Qt::Key_L, true, K::ToggleListFocus, 0, false},
        {Qt::Key_R, true, K::ReferenceLogs, 0, false}, {Qt::Key_L, false, K::None, 0, false},
        {Qt::Key_T, true, K::None, 0, false},        {Qt::Key_F13, false, K::None, 0, false},
    };
    for (const Case& c : cases) {
        const EntryKeyCommand k = DecideEntryKey(c.key, c.ctrl, true);
        EXPECT_EQ(k.kind, c.kind) << c.key;
        EXPECT_EQ(k.key, c.n) << c.key;
        EXPECT_EQ(k.consume, c.consume) << c.key;
    }
    // On every other page nothing happens, Esc included.
    EXPECT_EQ(DecideEntryKey(Qt::Key_F5, false, false).kind, K::None);
    EXPECT_EQ(DecideEntryKey(Qt::Key_Escape, false, false).kind, K::None);
}

TEST(EntryKeys, AKeyComesUpWithTheCtrlOfItsPress) {
    TKeysDown keys;
    EXPECT_FALSE(keys.Release(Qt::Key_Escape).has_value()) << "no press seen";
    keys.Press(Qt::Key_Control, true);
    keys.Press(Qt::Key_D, true);
    EXPECT_TRUE(keys.Release(Qt::Key_Control).value());
    EXPECT_TRUE(keys.Release(Qt::Key_D).value()) << "Ctrl came up first";
    EXPECT_FALSE(keys.Release(Qt::Key_D).has_value()) << "one release per press";
    // A press whose release went elsewhere does not lend its Ctrl to the next press.
    keys.Press(Qt::Key_D, true);
    keys.Press(Qt::Key_D, false);
    EXPECT_FALSE(keys.Release(Qt::Key_D).value());
    keys.Press(Qt::Key_Escape, false);
    keys.Clear();
    EXPECT_FALSE(keys.Release(Qt::Key_Escape).has_value()) << "the window lost the keyboard";
}

// A held key as X sends it to a program that asks for no detectable auto-repeat: a release and
// a press of one time stamp for every repeat, which the toolkit flags only when it finds the
// press already queued. Each row: (press or release, time, flagged) and what the key does.
TEST(EntryKeys, AHeldKeysRepeatsAreNoPresses) {
    struct Ev {
        bool press;
        unsigned long time;
        bool flagged;
        bool acts;  // a press taken as new; a release that ends a press seen
    };
    struct Case {
        const char* what;
        bool firstPressHere;  // the first press reached the main window (else a popup took it)
        std::vector<Ev> events;
    };
    const Case cases[] = {
        {"popup took the press, no repeat flagged",
         false,
         {{false, 1500, false, false}, {true, 1500, false, false}, {false, 1533, false, false},
          {true, 1533, false, false}, {false, 1900, false, false}}},
        {"popup took the press, some repeats flagged",
         false,
         {{false, 1500, true, false}, {true, 1500, true, false}, {false, 1533, false, false},
          {true, 1533, false, false}, {false, 1566, true, false}, {true, 1566, true, false},
          {false, 1900, false, false}}},
        {"held in the main window acts once",
         true,
         {{false, 1500, false, true}, {true, 1500, false, false}, {false, 1533, false, false},
          {true, 1533, false, false}, {false, 1900, false, false}}},
        {"flagged repeats in the main window act at the last release",
         true,
         {{false, 1500, true, false}, {true, 1500, true, false}, {false, 1900, false, true}}},
        {"two strokes are two presses", true, {{false, 1100, false, true}, {true, 1300, false, true}, {false, 1400, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TKeysDown keys;
        if (c.firstPressHere) EXPECT_TRUE(keys.Press(Qt::Key_Escape, false, 1000));
        int i = 0;
        for (const Ev& e : c.events) {
            SCOPED_TRACE(i++);
            if (e.press) EXPECT_EQ(keys.Press(Qt::Key_Escape, false, e.time, e.flagged), e.acts);
            else EXPECT_EQ(keys.Release(Qt::Key_Escape, e.time, e.flagged).has_value(), e.acts);
        }
    }
    // The time of another key's release makes no repeat; a time not known (0) never does.
    TKeysDown keys;
    keys.Release(Qt::Key_F5, 2000);
    EXPECT_TRUE(keys.Press(Qt::Key_Escape, false, 2000));
    keys.Release(Qt::Key_F6, 0);
    EXPECT_TRUE(keys.Press(Qt::Key_F6, false, 0));
}

TEST(EntryKeys, RepeatsOfAKeyThatWentDownInAnotherWindowStayThatWindows) {
    TKeysDown keys;
    keys.PressElsewhere(Qt::Key_Return, 1000);  // a message box closed on it
    EXPECT_TRUE(keys.RepeatOfElsewhere(Qt::Key_Return, 1500, true)) << "a flagged repeat";
    keys.Release(Qt::Key_Return, 1533);
    EXPECT_TRUE(keys.RepeatOfElsewhere(Qt::Key_Return, 1533)) << "a release and a press of one time";
    EXPECT_FALSE(keys.Press(Qt::Key_Return, false, 1533));
    EXPECT_FALSE(keys.RepeatOfElsewhere(Qt::Key_Escape, 1533, true)) << "another key";
    // A new press in the main window makes the key its own again, repeats included.
    EXPECT_TRUE(keys.Press(Qt::Key_Return, false, 2000));
    EXPECT_FALSE(keys.RepeatOfElsewhere(Qt::Key_Return, 2100, true));
    // The repeats of a key held in the main window never become another window's.
    keys.PressElsewhere(Qt::Key_Return, 2200, true);
    EXPECT_FALSE(keys.RepeatOfElsewhere(Qt::Key_Return, 2300, true));
}
