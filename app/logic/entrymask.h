#pragma once
// The entry mask without its widgets: the band and mode tables, the typing and Enter rules,
// the power editor's arithmetic, the exit checks, the clock texts and the record a save builds.
// The page's handlers take values out of their controls, call these and put the results back.
#include "logfile/LogFileAccess.h"
#include "platform/sysutils.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform { class TMemIniFile; }

namespace kivo {

// ---- Band and mode tables -------------------------------------------------------------------

constexpr int kBandCount = 12;     // table entries 0..11
constexpr int kFreeBandIndex = 12; // the list item "..."
constexpr int kModeCount = 11;     // table entries 0..10
constexpr int kFreeModeIndex = 11; // the list item "..."

// The 12 band texts, index 0 "13cm" .. 11 "160m".
const std::array<QString, kBandCount>& BandTable();
// The text the mask takes for modes 0..10 ("Pactor" for 9) and the text lookups match ("PACTOR").
const std::array<QString, kModeCount>& ModeTakenTable();
const std::array<QString, kModeCount>& ModeMatchedTable();
// The items of BandListBox and ModeListBox: the table as the list shows it, then "...".
QStringList BandListItems();
QStringList ModeListItems();

// The lower-cased text's index 0..11, or 12 when no entry is equal.
int TextToBandIndex(const QString& text);
// The upper-cased text's index 0..10 in the matched column, or 11 when no entry is equal.
int TextToModeIndex(const QString& text);

// The free input behind the "..." items: caption, the UiText index of the prompt and the value,
// preset by the caller's current caption. False when cancelled (value left as it was).
using FreeTextQuery = std::function<bool(const QString& caption, int promptUiText, QString& value)>;
constexpr int kBandPromptUiText = 1;
constexpr int kModePromptUiText = 2;

// 0..11: the table text. 12: asks with the caption "Band", preset with `preset`, and gives the
// typed text unchanged, or the preset when cancelled. Any other index gives an empty text.
QString BandIndexToText(int index, const QString& preset, const FreeTextQuery& ask);
// 0..10: the column taken. 11: asks with the caption "Mode" as above. Other indexes: empty.
QString ModeIndexToText(int index, const QString& preset, const FreeTextQuery& ask);

// ---- Fields, typing and the Enter order -----------------------------------------------------

// The typed fields of the mask, by their Tag (the Enter order).
enum class MaskField { Call, RstTx, RstRx, Dok, Locator, Qth, Name, Comments, QslOut, QslIn };
constexpr int kMaskFieldCount = 10;
int FieldTag(MaskField field);               // Call 0, RstTx 2, ... QslIn 10
const char* FieldControlName(MaskField field);  // "CallEdit", ..., "QslInPicker"
const char* FieldLabelName(MaskField field);    // "CallLabel", ..., "QslInLabel"
std::optional<MaskField> FieldByControlName(const QString& objectName);

// The character a field takes for a typed character (not Enter). The call, RST, DOK and locator
// fields take ASCII upper case; the name field does so while it is still empty (the first letter).
QChar TypedChar(const QString& senderName, QChar typed, const QString& currentText);

// Fewer than 2 characters mark the call and RST fields red when they are left.
bool NeedsInvalidMark(const QString& text);

struct InvalidMarks {
    bool call = false, rstTx = false, rstRx = false;
};

struct EnterStep {
    enum Kind {
        MoveFocus,    // focus `target`, then stop the automatic date and time
        FocusMarked,  // focus the marked `target`; the timer keeps its state, nothing is saved
        Save,         // save the QSO; the clearing starts the timer again
    } kind;
    MaskField target = MaskField::Call;
    // Every Enter of the mask is consumed, also the one that goes to a marked field.
    bool consume = true;
};
// Enter in the field whose Tag is `senderTag` (the call field's Tag is its skip flag, 0 or 1).
// The next visible field with a higher Tag gets the focus; in the last visible field the first
// marked one of Call, RST TX, RST RX gets it; otherwise the QSO is saved.
EnterStep DecideEnter(int senderTag, const std::function<bool(MaskField)>& isVisible,
                      const InvalidMarks& marks);

// ---- Exit checks of the call and RST fields -------------------------------------------------

struct ExitCheck {
    bool resetSkipFlag = false;  // the one-shot skip flag was consumed; nothing else happens
    bool checked = false;        // the checks ran (neither skipped nor left for the list)
    QString text;                // the field's text after leaving (RST TX may gain the contest text)
    bool textChanged = false;
    bool markInvalid = false;
    bool lookForDuplicate = false;  // the call field only: a call to look up in the log list
};
// A typed call sign as it is checked, looked up and stored: blanks (and control characters)
// at either end taken off, blanks inside kept as typed.
QString TrimCall(const QString& call);
// `skipFlag` is the Tag of CallEdit; `listHasFocus` whether Liste2StringGrid took the focus.
// The checks run on the trimmed call; `text` is it, `textChanged` when the field must take it.
ExitCheck CallExitCheck(int skipFlag, bool listHasFocus, const QString& call);
// The trimmed contest text is appended (after one blank) when it does not occur in the report.
ExitCheck RstTxExitCheck(int skipFlag, bool listHasFocus, const QString& rstTx,
                         const QString& contestText);
ExitCheck RstRxExitCheck(int skipFlag, bool listHasFocus, const QString& rstRx);

// ---- Transmit-power editor ------------------------------------------------------------------

struct PowerKey {
    bool accept = false;     // the character reaches the edit
    int noticeUiText = -1;   // 3, 4 or 5: show this notice ("m", "k", "M"); -1: none
};
PowerKey TxPwrKeyPress(QChar typed);  // Backspace, "," and digits pass; "m", "k", "M" warn

enum class PowerArrow { Up, Down };
// One arrow step from `watts`: up by 2 below 20 and by 10 from 20; down by 10 from 30 and by 2
// above 2; 2 and below stay. Saturates instead of overflowing.
int TxPwrStep(int watts, PowerArrow arrow);
QString TxPwrText(int watts);  // "90W"

struct PowerTextFix {
    QString text;        // the text with its trailing "W"
    int caret = 0;       // where the caret goes
    bool changed = false;
    int stepValue = 0;   // the new step value: the whole number before the last character, or 0
};
// After every change of the edit's text. An emptied edit becomes "W" with the caret before it,
// so the next digits typed land in front of the unit and the step value is 0.
PowerTextFix TxPwrTextChanged(const QString& text, int caret);

// ---- Date, time and the clock ---------------------------------------------------------------

QString MaskDateText(platform::TDateTime dt);  // "dd.mm.yyyy"
QString MaskTimeText(platform::TDateTime dt);  // "hh:nn:ss"
QString MaskDateText(const QDate& d);
QString MaskTimeText(const QTime& t);
// The label texts read by the regional settings, for the editors; EConvertError naming the text.
QDate DateFromLabel(const QString& text);
QTime TimeFromLabel(const QString& text);

struct MaskClock {
    QString date, utc;
};
// What the automatic date and time show: the local moment plus the UTC offset in days.
MaskClock AutoDateTime(platform::TDateTime localNow, double utcOffsetDays);

// ---- ClearMask, the save, the contest number ------------------------------------------------

// The fields ClearMask fills, in its order, with the key of section "Vorgaben" for each.
struct MaskDefaultKey {
    MaskField field;
    const char* key;
};
const std::array<MaskDefaultKey, 8>& MaskDefaultKeys();
// The values ClearMask puts into the fields, in its order (empty for absent keys). The QSL
// pickers go to today's date unchecked; band, mode, power and the number stay.
std::vector<std::pair<MaskField, QString>> ClearMaskValues(const platform::TMemIniFile& ini);

// The values of the mask's controls, taken unchanged.
struct MaskValues {
    QString number, date, utc, band, mode;
    QString call, rstTx, rstRx, dok, name, qth, locator;
    QString txPwr, comments;
    std::optional<QDate> qslOut, qslIn;  // set while the picker's box is ticked
};
// One record in field order. Line breaks of the comments become CR LF, as the file gives them back.
TDS BuildMaskRecord(const MaskValues& values);
// Memo text with its line breaks (LF, CR or CR LF) as the CR LF that a record holds.
QString CrLfBreaks(const QString& s);

// Fields 1 and 4..14 of a record from a value struct of the mask or the edit page, which name
// them alike: taken as they stand, the call trimmed, the comments with CR LF breaks. Date, time and the QSL dates
// are the caller's, as the two pages hold them apart.
template <class Values>
void PutTextFields(TDS& ds, const Values& v) {
    ds[dsNr] = v.number;
    ds[dsBand] = v.band;
    ds[dsMode] = v.mode;
    ds[dsCall] = TrimCall(v.call);
    ds[dsRstTx] = v.rstTx;
    ds[dsRstRx] = v.rstRx;
    ds[dsDok] = v.dok;
    ds[dsName] = v.name;
    ds[dsQth] = v.qth;
    ds[dsLocator] = v.locator;
    ds[dsTxPwr] = v.txPwr;
    ds[dsComments] = CrLfBreaks(v.comments);
}

struct SavePlan {
    TDS record;
    int row = 0;         // N, the number of the record: the row of both lists that it fills
    QString nextNumber;  // N + 1, the new caption of NumberLabel
};
// The record and where it goes. A number that is no whole number is an EConvertError raised
// before anything is written, so the log and the lists stay in step.
SavePlan PlanSave(const MaskValues& values);

// The contest text counted up: the number + 1 with at least three digits (009 -> 010,
// 999 -> 1000). EConvertError naming the text when it is no whole number.
QString NextContestNumber(const QString& contestText);
// Section "ErgRstTx": the contest text and whether it is counted after each save.
QString ContestText(const platform::TMemIniFile& ini);
bool ContestNumbering(const platform::TMemIniFile& ini);

// The caption of DxccValueLabel for an entity name: the name and "  ([Strg]+[D]XCC)", or empty.
QString DxccValueCaption(const QString& entityName);

}  // namespace kivo
