#pragma once
// The function keys F1..F12 without their widgets: the field letters, the captions and texts
// built from them, what a key or a button click does, the bindings of the option page and the
// other keys of the entry page.
#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform { class TMemIniFile; }

namespace kivo {

constexpr int kFunctionKeys = 12;
constexpr int kFieldLetters = 12;  // "a".."l"

struct FieldLetterInfo {
    char letter;
    bool editor;              // an editor over a label (Date, UTC, Band, Mode, TX Pwr), else a plain field
    const char* shortName;    // the button caption's form
    const char* longName;     // the hint's and shortcut list's form, quotes included
    const char* control;      // the editor or the field that the letter shows and hides
    const char* comboBox;     // its key chooser on the option page
    const char* startUpBox;   // its "bei Start anzeigen" box (plain fields), else nullptr
    std::vector<const char*> followers;  // labels that take the plain field's visibility
};
// The twelve letters in order "a".."l".
const std::array<FieldLetterInfo, kFieldLetters>& FieldLetterTable();
// 0..11 for "a".."l", -1 for any other character.
int FieldLetterIndex(QChar c);

// The short names of the letters, in their order, separated by ", "; other characters add nothing.
QString FieldLettersToCaption(const QString& letters);
// The long names; ", " after each but the last two, `joinWord` (UiText 26) between those. A
// character outside "a".."l" adds no name but still takes its separator.
QString FieldLettersToText(const QString& letters, const QString& joinWord);

using UiTextFn = std::function<QString(int index)>;
// "F3: DOK, QTH"; an empty key gives "F3: ".
QString ButtonCaption(int n, const QString& letters);
// "F3: " UiText 47, a blank, the long list, a blank, UiText 48.
QString ButtonHint(int n, const QString& letters, const UiTextFn& uiText);
// The lines of the shortcut list for the twelve keys' letters (BF1..BF12).
QStringList ShortcutListLines(const std::array<QString, kFunctionKeys>& keys, const UiTextFn& uiText);

// The button layout on a panel of `panelWidth` pixels: every button's width and button n's left.
int ButtonWidth(int panelWidth);
int ButtonLeft(int n, int panelWidth);

// ---- Settings -------------------------------------------------------------------------------

QString ButtonKeyName(int n);  // "BF1".."BF12" of section "Buttons"
std::array<QString, kFunctionKeys> ReadButtonKeys(const platform::TMemIniFile& ini);

// The seven plain fields' start-up visibility, keys "e" "f" "h" "i" "j" "k" "l" of section
// "ShowAtStartUp", indexed by field letter (editor letters are always false here).
using StartUpFlags = std::bitset<kFieldLetters>;
StartUpFlags ReadShowAtStartUp(const platform::TMemIniFile& ini);

// ---- Running a key --------------------------------------------------------------------------

// Which editors are open and which plain fields are shown, by field letter.
using FieldStates = std::bitset<kFieldLetters>;

struct LetterAction {
    enum Kind { OpenEditor, CloseEditor, ShowField, HideField } kind;
    int letter;  // 0..11
};
// What key n does with its letters, in order. A button click stops before the first letter for
// which an editor of another field is open; a function key runs every letter. `states` comes
// back as the run leaves it.
std::vector<LetterAction> PlanKeyRun(const QString& letters, FieldStates& states, bool buttonClick);

// Whether an editor that opens now sets the skip flag of CallEdit: only when the focus is in the
// call or an RST field, whose exit the opening then causes and that consumes the flag.
bool OpeningSetsSkipFlag(const QString& focusedControlName);

// ---- The option page "Ordnung Eingabe" ------------------------------------------------------

// The item chosen in each field's key chooser, by field letter: 0 "---", n the key Fn.
using KeyChoices = std::array<int, kFieldLetters>;
// The choosers at start: each letter of key n chooses n; a letter under two keys ends on the higher.
KeyChoices ChoicesFromKeys(const std::array<QString, kFunctionKeys>& keys);
// Date, UTC, Band, Mode and TX Pwr, in this order, fall back to "---" when another chooser
// holds the same key: an editor field has a key of its own.
KeyChoices UniqueEditorKeys(KeyChoices choices);
// BF1..BF12: the letters of each key in alphabetical order.
std::array<QString, kFunctionKeys> KeysFromChoices(const KeyChoices& choices);
// The whole store of the option page in memory: the uniqueness rule, BF1..BF12 and the seven
// start-up flags. Returns the choices as the choosers must show them. The caller writes the file
// and rebuilds the captions.
KeyChoices StoreKeyBindings(platform::TMemIniFile& ini, const KeyChoices& choices, const StartUpFlags& startUp);

// ---- The keys of the entry page -------------------------------------------------------------

struct EntryKeyCommand {
    enum Kind { None, RunKey, ClearMask, Callbook, DxccInfo, ToggleListFocus, ReferenceLogs } kind = None;
    int key = 0;           // RunKey: 1..12
    bool consume = false;  // Esc is consumed; the function keys are passed on
};
// A released key (Qt key code) on the entry page; nothing on any other page.
EntryKeyCommand DecideEntryKey(int qtKey, bool ctrlHeld, bool onEntryPage);

// The keys that went down in the main window, each with whether Ctrl was held at its press.
// A key acts on its release only when its press was seen there (a popup closed by the press
// gets no release in the main window), and with the Ctrl of its press (a quick stroke lifts
// Ctrl a moment before the letter). A held key's auto-repeat is never a press: X sends it as a
// release and a press of one time stamp, which the toolkit flags only when the press is
// already queued behind the release.
class TKeysDown {
public:
    // A press of the key at `time` (the window system's milliseconds, 0 when not known).
    // Returns whether it was taken as a new press: not when the toolkit flags it as a repeat,
    // nor when it comes at the very time the key last came up.
    bool Press(int qtKey, bool ctrl, unsigned long time = 0, bool autoRepeat = false);
    // A press that another window (a message box) took. Its repeats that reach the main
    // window once that window has closed on it are still that window's key.
    void PressElsewhere(int qtKey, unsigned long time = 0, bool autoRepeat = false);
    // A repeat of a key whose last new press went to another window.
    bool RepeatOfElsewhere(int qtKey, unsigned long time = 0, bool autoRepeat = false) const;
    // Whether Ctrl was held when the key went down, or nothing when its press was not seen.
    // The press is forgotten; a release the toolkit flags as a repeat keeps it.
    std::optional<bool> Release(int qtKey, unsigned long time = 0, bool autoRepeat = false);
    // The main window lost the keyboard: what comes up later went down elsewhere.
    void Clear() { down_.clear(); }

private:
    bool IsRepeat(int qtKey, unsigned long time, bool autoRepeat) const;

    std::vector<std::pair<int, bool>> down_;              // a handful at most: the keys held at once
    std::vector<std::pair<int, unsigned long>> lastUp_;  // each key's last release time
    std::vector<int> elsewhere_;                         // keys whose last new press went elsewhere
};

}  // namespace kivo
