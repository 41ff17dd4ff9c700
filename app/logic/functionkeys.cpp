/*
 * Maps the field letters a..l onto editors and plain fields through one static table, which every
 * function here indexes by letter. Captions, hints and the shortcut list turn a key's letters into
 * names. PlanKeyRun turns the same letters into actions and updates the caller's field states as
 * it goes. The option page converts the stored BF strings into per-letter choices, allows one key
 * per editor field and writes both back to the in-memory ini file. TKeysDown pairs presses with
 * releases and uses release time stamps to spot auto-repeats.
 */
#include "functionkeys.h"

#include "platform/inifile.h"

#include <QtCore/qnamespace.h>
#include <algorithm>

using platform::TMemIniFile;

namespace kivo {

const std::array<FieldLetterInfo, kFieldLetters>& FieldLetterTable() {
    // The order must match FieldLetterIndex: entry i belongs to letter 'a' + i. Only plain fields
    // have a start-up box and followers.
    static const std::array<FieldLetterInfo, kFieldLetters> table = {{
        {'a', true, "Date", "'Date'", "DatePicker", "DateComboBox", nullptr, {}},
        {'b', true, "UTC", "'UTC'", "UtcPicker", "UtcComboBox", nullptr, {}},
        {'c', true, "Band", "'Band'", "BandListBox", "BandComboBox", nullptr, {}},
        {'d', true, "Mode", "'Mode'", "ModeListBox", "ModeComboBox", nullptr, {}},
        {'e', false, "DOK", "'DOK'", "DokEdit", "DokComboBox", "DokCheckBox",
         {"DokLabel", "OvLabel", "OvValueLabel", "DistriktLabel", "DistriktValueLabel"}},
        {'f', false, "Locat.", "'Locator'", "LocatorEdit", "LocatorComboBox", "LocatorCheckBox",
         {"LocatorLabel", "DistanceLabel", "BearingLabel", "DistanceValueLabel", "BearingValueLabel"}},
        {'g', true, "TX Pwr", "'TX Pwr'", "TxPwrEdit", "TxPwrComboBox", nullptr, {}},
        {'h', false, "QTH", "'QTH'", "QthEdit", "QthComboBox", "QthCheckBox", {"QthLabel"}},
        {'i', false, "Name", "'Name'", "NameEdit", "NameComboBox", "NameCheckBox", {"NameLabel"}},
        {'j', false, "Cmnts.", "'Comments'", "CommentsMemo", "CommentsComboBox", "CommentsCheckBox",
         {"CommentsLabel"}},
        {'k', false, "QSL Out", "'QSL Out'", "QslOutPicker", "QslOutComboBox", "QslOutCheckBox",
         {"QslOutLabel"}},
        {'l', false, "QSL In", "'QSL In'", "QslInPicker", "QslInComboBox", "QslInCheckBox",
         {"QslInLabel"}},
    }};
    return table;
}

int FieldLetterIndex(QChar c) { return c >= 'a' && c <= 'l' ? c.unicode() - 'a' : -1; }

QString FieldLettersToCaption(const QString& letters) {
    QStringList names;
    for (QChar c : letters) {
        const int i = FieldLetterIndex(c);
        if (i >= 0) names << QString::fromLatin1(FieldLetterTable()[size_t(i)].shortName);
    }
    return names.join(", ");
}

QString FieldLettersToText(const QString& letters, const QString& joinWord) {
    QString s;
    const qsizetype m = letters.size();
    // i counts from 1, so i < m - 1 puts ", " after each name but the last two, and i == m - 1
    // puts joinWord before the last: "ehi" gives 'DOK', 'QTH', then joinWord, then 'Name'.
    for (qsizetype i = 1; i <= m; ++i) {
        const int l = FieldLetterIndex(letters[i - 1]);
        if (l >= 0) s += QString::fromLatin1(FieldLetterTable()[size_t(l)].longName);
        if (i < m - 1) s += ", ";
        else if (i == m - 1) s += joinWord;
    }
    return s;
}

QString ButtonCaption(int n, const QString& letters) {
    return QString("F%1: ").arg(n) + FieldLettersToCaption(letters);
}

QString ButtonHint(int n, const QString& letters, const UiTextFn& uiText) {
    return QString("F%1: ").arg(n) + uiText(47) + ' ' + FieldLettersToText(letters, uiText(26)) + ' ' +
           uiText(48);
}

QStringList ShortcutListLines(const std::array<QString, kFunctionKeys>& keys, const UiTextFn& uiText) {
    // Three heading lines come first, then a "[Fn]" line and a letters line for each key that has
    // letters, then four closing lines. Keys without letters are left out.
    QStringList lines{uiText(27), uiText(28), uiText(29)};
    for (int n = 1; n <= kFunctionKeys; ++n) {
        const QString& letters = keys[size_t(n - 1)];
        if (letters.isEmpty()) continue;
        lines << QString("[F%1]").arg(n);
        lines << uiText(38) + FieldLettersToText(letters, uiText(26)) + uiText(39);
    }
    lines << uiText(30) << uiText(31) << uiText(32) << uiText(33);
    return lines;
}

// Twelve buttons share the width left after 8 pixels on each side: a 640-pixel panel gives (640 -
// 16) / 12 = 52, and button 3 starts at 8 + 2 * 52 = 112.
int ButtonWidth(int panelWidth) { return (panelWidth - 16) / 12; }
int ButtonLeft(int n, int panelWidth) { return 8 + (n - 1) * ButtonWidth(panelWidth); }

// ---- Settings -------------------------------------------------------------------------------

QString ButtonKeyName(int n) { return QString("BF%1").arg(n); }

std::array<QString, kFunctionKeys> ReadButtonKeys(const TMemIniFile& ini) {
    std::array<QString, kFunctionKeys> keys;
    for (int n = 1; n <= kFunctionKeys; ++n) keys[size_t(n - 1)] = ini.ReadString("Buttons", ButtonKeyName(n), QString());
    return keys;
}

StartUpFlags ReadShowAtStartUp(const TMemIniFile& ini) {
    StartUpFlags flags;
    for (int i = 0; i < kFieldLetters; ++i) {
        const FieldLetterInfo& f = FieldLetterTable()[size_t(i)];
        // Editor letters are never read and stay false; a missing key for a plain field defaults
        // to shown.
        if (!f.editor) flags[size_t(i)] = ini.ReadBool("ShowAtStartUp", QString(QChar(f.letter)), true);
    }
    return flags;
}

// ---- Running a key --------------------------------------------------------------------------

std::vector<LetterAction> PlanKeyRun(const QString& letters, FieldStates& states, bool buttonClick) {
    std::vector<LetterAction> actions;
    const auto& table = FieldLetterTable();
    for (QChar c : letters) {
        const int l = FieldLetterIndex(c);
        if (l < 0) continue;
        if (buttonClick) {
            // A click opens at most one editor: any other open editor ends the run here.
            bool otherOpen = false;
            // states is updated after each letter, so an editor opened by this click counts too: a
            // click on "ab" or "ae" with nothing open opens Date and stops before the second
            // letter.
            for (int e = 0; e < kFieldLetters; ++e)
                if (e != l && table[size_t(e)].editor && states[size_t(e)]) otherOpen = true;
            if (otherOpen) break;
        }
        const bool on = states[size_t(l)];
        if (table[size_t(l)].editor)
            actions.push_back({on ? LetterAction::CloseEditor : LetterAction::OpenEditor, l});
        else
            actions.push_back({on ? LetterAction::HideField : LetterAction::ShowField, l});
        // Flipping the state here lets a letter repeated in one key undo itself: "ee" shows DOK
        // and then hides it.
        states[size_t(l)] = !on;
    }
    return actions;
}

bool OpeningSetsSkipFlag(const QString& focusedControlName) {
    return focusedControlName == QLatin1String("CallEdit") || focusedControlName == QLatin1String("RstTxEdit") ||
           focusedControlName == QLatin1String("RstRxEdit");
}

// ---- The option page ------------------------------------------------------------------------

KeyChoices ChoicesFromKeys(const std::array<QString, kFunctionKeys>& keys) {
    KeyChoices choices{};
    for (int n = 1; n <= kFunctionKeys; ++n)
        for (QChar c : keys[size_t(n - 1)]) {
            const int l = FieldLetterIndex(c);
            if (l >= 0) choices[size_t(l)] = n;
        }
    return choices;
}

KeyChoices UniqueEditorKeys(KeyChoices choices) {
    static const int order[] = {0, 1, 2, 3, 6};  // Date, UTC, Band, Mode, TX Pwr
    for (int l : order)
        for (int other = 0; other < kFieldLetters; ++other)
            if (other != l && choices[size_t(other)] == choices[size_t(l)]) {
                choices[size_t(l)] = 0;
                break;
            }
    return choices;
}

std::array<QString, kFunctionKeys> KeysFromChoices(const KeyChoices& choices) {
    std::array<QString, kFunctionKeys> keys;
    for (int l = 0; l < kFieldLetters; ++l) {
        const int n = choices[size_t(l)];
        // A choice outside 1..12, such as 0 for "---", puts the letter under no key.
        if (n >= 1 && n <= kFunctionKeys) keys[size_t(n - 1)] += QChar('a' + l);
    }
    return keys;
}

KeyChoices StoreKeyBindings(TMemIniFile& ini, const KeyChoices& choices, const StartUpFlags& startUp) {
    // The uniqueness rule runs before writing, so the file and the returned choices agree.
    const KeyChoices unique = UniqueEditorKeys(choices);
    const auto keys = KeysFromChoices(unique);
    for (int n = 1; n <= kFunctionKeys; ++n) ini.WriteString("Buttons", ButtonKeyName(n), keys[size_t(n - 1)]);
    for (int i = 0; i < kFieldLetters; ++i) {
        const FieldLetterInfo& f = FieldLetterTable()[size_t(i)];
        if (!f.editor) ini.WriteBool("ShowAtStartUp", QString(QChar(f.letter)), startUp[size_t(i)]);
    }
    return unique;
}

// ---- The keys of the entry page -------------------------------------------------------------

EntryKeyCommand DecideEntryKey(int qtKey, bool ctrlHeld, bool onEntryPage) {
    if (!onEntryPage) return {};
    // Qt's F1..F12 codes are consecutive, so F5 gives key 5.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return {EntryKeyCommand::RunKey, qtKey - Qt::Key_F1 + 1, false};
    if (qtKey == Qt::Key_Escape) return {EntryKeyCommand::ClearMask, 0, true};
    // Escape and the function keys act without Ctrl. Every other command needs Ctrl, and an
    // unknown Ctrl combination yields None.
    if (!ctrlHeld) return {};
    switch (qtKey) {
        case Qt::Key_B: return {EntryKeyCommand::Callbook};
        case Qt::Key_D: return {EntryKeyCommand::DxccInfo};
        case Qt::Key_L: return {EntryKeyCommand::ToggleListFocus};
        case Qt::Key_R: return {EntryKeyCommand::ReferenceLogs};
        default: return {};
    }
}

bool TKeysDown::IsRepeat(int qtKey, unsigned long time, bool autoRepeat) const {
    if (autoRepeat) return true;
    // A time of 0 means unknown and never matches, so without a time stamp only the toolkit's flag
    // marks a repeat.
    if (time != 0)
        for (const auto& [key, up] : lastUp_)
            if (key == qtKey && up == time) return true;  // the second half of an auto-repeat
    return false;
}

void TKeysDown::PressElsewhere(int qtKey, unsigned long time, bool autoRepeat) {
    if (IsRepeat(qtKey, time, autoRepeat)) return;
    if (std::find(elsewhere_.begin(), elsewhere_.end(), qtKey) == elsewhere_.end()) elsewhere_.push_back(qtKey);
}

bool TKeysDown::RepeatOfElsewhere(int qtKey, unsigned long time, bool autoRepeat) const {
    return IsRepeat(qtKey, time, autoRepeat) &&
           std::find(elsewhere_.begin(), elsewhere_.end(), qtKey) != elsewhere_.end();
}

bool TKeysDown::Press(int qtKey, bool ctrl, unsigned long time, bool autoRepeat) {
    if (IsRepeat(qtKey, time, autoRepeat)) return false;
    // A new press seen here ends the key's claim by another window.
    std::erase(elsewhere_, qtKey);
    for (auto& [key, held] : down_)
        if (key == qtKey) {
            held = ctrl;  // a press whose release went astray is replaced
            return true;
        }
    down_.emplace_back(qtKey, ctrl);
    return true;
}

std::optional<bool> TKeysDown::Release(int qtKey, unsigned long time, bool autoRepeat) {
    // The release time is stored even for a flagged repeat, because the press that follows an X
    // auto-repeat carries the same time and IsRepeat matches on it.
    if (time != 0) {
        auto it = std::find_if(lastUp_.begin(), lastUp_.end(), [qtKey](const auto& e) { return e.first == qtKey; });
        if (it != lastUp_.end()) it->second = time;
        else lastUp_.emplace_back(qtKey, time);
    }
    // A flagged repeat leaves the held press in down_, so the real release later still finds its
    // Ctrl state.
    if (autoRepeat) return std::nullopt;
    for (auto it = down_.begin(); it != down_.end(); ++it)
        if (it->first == qtKey) {
            const bool ctrl = it->second;
            down_.erase(it);
            return ctrl;
        }
    return std::nullopt;
}

}  // namespace kivo
