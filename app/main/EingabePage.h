#pragma once
// The page "Eingabe": the entry mask, the memo beside it and the list under it.
#include <QWidget>

#include "app/logic/entrymask.h"
#include "app/logic/functionkeys.h"
#include "app/logic/reflogs.h"

#include <QColor>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QDateEdit;
class QTimeEdit;
class QListWidget;
class QTimer;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TLogGrid;
class TLogListModel;
class TLogbook;

class TEingabePage : public QWidget {
    Q_OBJECT
public:
    explicit TEingabePage(TLogbook& book, QWidget* parent = nullptr);

    QFrame* EingabePanel = nullptr;
    // Caption labels and value labels of the mask, in the order of the record's fields.
    QLabel *Label1 = nullptr, *NumberLabel = nullptr;
    QLabel *Label3 = nullptr, *DateLabel = nullptr;
    QLabel *Label7 = nullptr, *UtcLabel = nullptr;
    QLabel *Label9 = nullptr, *BandLabel = nullptr;
    QLabel *Label13 = nullptr, *ModeLabel = nullptr;
    QLabel* CallLabel = nullptr;
    QLineEdit* CallEdit = nullptr;
    QLabel* RstTxLabel = nullptr;
    QLineEdit* RstTxEdit = nullptr;
    QLabel* RstRxLabel = nullptr;
    QLineEdit* RstRxEdit = nullptr;
    QLabel* DokLabel = nullptr;
    QLineEdit* DokEdit = nullptr;
    QLabel* NameLabel = nullptr;
    QLineEdit* NameEdit = nullptr;
    QLabel* QthLabel = nullptr;
    QLineEdit* QthEdit = nullptr;
    QLabel* LocatorLabel = nullptr;
    QLineEdit* LocatorEdit = nullptr;
    QLabel *Label2 = nullptr, *TxPwrLabel = nullptr;
    QLabel* CommentsLabel = nullptr;
    QPlainTextEdit* CommentsMemo = nullptr;
    QLabel* QslOutLabel = nullptr;
    QDateEdit* QslOutPicker = nullptr;
    QLabel* QslInLabel = nullptr;
    QDateEdit* QslInPicker = nullptr;
    // Display-only companions of the fields.
    QLabel *DxccLabel = nullptr, *DxccValueLabel = nullptr;
    QLabel *OvLabel = nullptr, *OvValueLabel = nullptr, *DistriktLabel = nullptr, *DistriktValueLabel = nullptr;
    QLabel *BearingLabel = nullptr, *BearingValueLabel = nullptr, *DistanceLabel = nullptr, *DistanceValueLabel = nullptr;
    QLabel* CallbookLabel = nullptr;
    QLabel* ShortCutLabel = nullptr;

    QPlainTextEdit* UserMemo = nullptr;
    TLogGrid* Liste2StringGrid = nullptr;

    // Line i (from 0) of the memo beside the mask; empty past its end.
    QString UserMemoLine(int i) const;
    void SetUserMemoLine(int i, const QString& text);
    int UserMemoLineCount() const;

    // The focus entered the page: the lower list takes the upper list's column widths.
    void EingabeTSEnter();
    // A row of the lower list was selected: the upper list selects the same row.
    void Liste2StringGridSelectCell(int col, int row);


    // ---- the entry mask's own controls and handlers (EntryMask.cpp) --------------------------
    QDateEdit* DatePicker = nullptr;
    QTimeEdit* UtcPicker = nullptr;
    QListWidget* BandListBox = nullptr;
    QListWidget* ModeListBox = nullptr;
    QLineEdit* TxPwrEdit = nullptr;
    QTimer* AutoDateTimeTimer = nullptr;
    std::array<QLabel*, 12> B{};  // B1..B12
    QCheckBox *QslOutCheck = nullptr, *QslInCheck = nullptr;  // the pickers' check boxes


    static int TextToBandIndex(const QString& text);
    void BandIndexToText(int index, QString& text);
    static int TextToModeIndex(const QString& text);
    void ModeIndexToText(int index, QString& text);
    void ClearMask();
    static void DeSelect(QWidget* sender);
    bool IsMarked(QWidget* edit) const;
    void SetMarked(QWidget* edit, bool red);
    bool QslChecked(QDateEdit* picker) const;
    void SetQslChecked(QDateEdit* picker, bool checked);
    int Tag(QWidget* w) const;
    void SetTag(QWidget* w, int tag);

    // Returns true when the key is consumed.
    bool EditKeyPress(QWidget* sender, QChar& key);
    bool CommentsMemoKeyPress(QChar& key);
    void SaveQso();
    // A record appended to the open log by another way than this mask (the paper log, another
    // program): the lower list shows it.
    void FollowAppended();
    // The open log read anew: band, mode and power of its last QSO, where it has them.
    void TakeLastQsoLabels();
    void FieldEnter(QWidget* sender);
    // The focus look and the exit checks follow the field the keys go to: the field entered last
    // is left (its exit checks run) and `w` entered. Nothing when `w` is entered already.
    void EnterField(QWidget* w);
    // The focus to a field of the mask: entered at once, also in a window that hears no focus
    // events.
    void FocusField(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason);
    // The page became the shown one, by any way (its tab, the page history, a command): the
    // call field takes the focus, or the editor that is open over the mask.
    void PageShown();
    void CallEditExit();
    // A call from outside (a cluster spot) as if typed into the call field and left with
    // Enter: the look-ups run on the change, the exit checks and the duplicate check on
    // leaving, and the focus goes on to the next field (back to the call field when the
    // duplicate notice asks for a correction or discards the entry).
    void TakeCall(const QString& call);
    void RstTxEditExit();
    void RstRxEditExit();
    void PlainFieldExit(QWidget* sender);
    // The exit handler of the field that was entered last.
    void FieldLeave(QWidget* w);
    void SpecialsExit(QWidget* sender);
    bool TxPwrEditKeyPress(QChar key);
    bool TxPwrEditKeyDown(int key);
    void TxPwrEditChange();
    void AutoDateTimeTimerTimer();
    void CallEditChange();
    // Bearing and distance from the own locator while the field holds 6 characters.
    void LocatorEditChange();
    void OpenEditor(QWidget* editor);
    void CloseEditor(QWidget* editor);
    void DateLabelDblClick();
    void UtcLabelDblClick();
    void BandLabelDblClick();
    void ModeLabelDblClick();
    void TxPwrLabelDblClick();
    void LinkMouseEnter(QLabel* sender);
    void LinkMouseLeave(QLabel* sender);
    // The radio link's band and mode: passed on to the main window's link.
    void HrdDdeSendBand(const QString& band);
    void HrdDdeSendMode(const QString& mode);

    // Function keys.
    void RunKey(int n, bool buttonClick);
    void BClick(int n) { RunKey(n, true); }
    bool FormKeyUp(int key, Qt::KeyboardModifiers modifiers);
    // Keys pressed and released anywhere in the application; only the main window's own
    // keys count, a release only after its press. True when the press is swallowed.
    bool KeyPressed(QObject* watched, QEvent* event);
    bool KeyReleased(QObject* watched, QEvent* event);
    void KeysLost(QObject* watched);
    void NewButtonCaption();
    // Settings pass: the plain fields shown at start, and the QSL pickers on today, unticked.
    void ShowStartUpFields(const kivo::StartUpFlags& flags);
    void ResetQslPickers();
    void EingabePanelResize();
    // The captions' font: the window's, or smaller where a field name would not fit its line.
    void FitButtonCaptions();
    // The call-book lookup (CallbookLookup.cpp): name and comment lines for the entered call.
    void CallbookLabelClick();
    void DxccValueLabelClick();
    // Chapter and district of the typed DOK from "DOK.ini".
    void DokEditChange();
    // Opens the district's web page.
    void DistriktValueLabelClick();
    void astaturkrzel1Click();
    // The contest text of the options in the report labels and the memo's fourth line.
    void ShowContestText(const QString& text);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- reference logs (RefListe.cpp) ---------------------------------------------------------
    // The lower list is yellow: it shows the reference list, not the open log.
    bool RefListShown() const;
    // Ctrl+R: locator, DOK, name and QTH of the first earlier QSO of the call.
    void StandartfunktionReferenzLogs();
    void BuildRefListe();
    void ChangeRefListe();
    // The reference-list steps of CallEditChange.
    void RefListeCallChange();
    // The lower list shows the open log again, white (after the edit page saved, say).
    void ShowOpenLogInList();
    void Liste2StringGridDblClick();
    void Liste2StringGridMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row);
    // Another log is open: the reference list built for the last one goes, the lower list is
    // the open log's again.
    void OpenLogChanged();
    // The open log's rows are read anew: the lower list shows them, white.
    void ShowLogRows();

signals:
    // A QSO was saved while the contest number counts: the options move to the next number.
    void ContestNumberUsed();

private:
    void ShowLastRow();
    void BuildEntryMask();
    void BuildRefListeActions();
    QWidget* EditorOf(int letter) const;
    QWidget* Control(const char* name) const;
    // A text the program puts into the narrow mask fields shows from its beginning, not its end.
    static void ShowFromStart(std::initializer_list<QLineEdit*> fields);
    void ShowField(int letter, bool visible);
    // A left click released on a link label; the second click of a double click is none.
    bool LinkClicked(QLabel* label, QEvent* event);

    TLogbook& book_;
    QWidget* entered_ = nullptr;      // the field whose enter handler ran last
    QWidget* bounceFrom_ = nullptr;   // an open editor taking the focus back
    bool returning_ = false;          // that editor is taking it now
    bool linkDoubleClick_ = false;    // the release after a double click on a link label
    unsigned maskClears_ = 0;         // how often ClearMask ran, to see an Enter's move clear it
    bool backToCall_ = false;         // the duplicate notice sent the operator back to the call
    std::vector<int> refShown_;       // the reference table's entry of each yellow row
    bool ownSave_ = false;            // the mask's own save is appending its QSO
    kivo::TKeysDown keysDown_;        // the keys that went down in the main window
    bool FirstReceiver(QObject* watched) const;
};
