#pragma once
// What the pages of the main window share: the open log, "Kivo.ini" and its saving, the options
// read at start, the list refills, the page history and going to another page. It knows no
// page: the main window owns it, hands it to every page and tab it makes, registers the pages
// and provides the operations that need one (the refills, the history, opening a QSO on the
// edit page). A page includes this header, never the main window's.
#include "app/logic/callbooklookup.h"
#include "app/logic/locatoreval.h"
#include "app/logic/pagehistory.h"
#include "app/logic/reflogs.h"
#include "LogSession.h"
#include "callbook/CallBookAccess.h"
#include "logfile/LogFileAccess.h"
#include "platform/automation.h"
#include "platform/inifile.h"

#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QStatusBar;
class SearchQueryBuilder;
class QTabWidget;
class QWidget;
class TLogGrid;
class TLogListModel;

class TLogbook : public QObject {
    Q_OBJECT
public:
    // The pages of the main page control, in their order there.
    enum TPage { pgEingabe, pgListe, pgEditieren, pgSuche, pgAuswertungen, pgOptionen, pgPle, pgCount };

    explicit TLogbook(QObject* parent = nullptr);

    // ---- state ------------------------------------------------------------------------------
    bool FormReady = false;                       // false while the settings pass runs
    // The open log's file, as the pages read it; null when none is open. Session owns it.
    TLogFile* LogFile = nullptr;
    // The open log: every write to it, its rows and the next number.
    TLogSession Session{LogFile, nullptr};
    std::unique_ptr<platform::TMemIniFile> Ini;   // "Kivo.ini", kept for the whole run
    quint8 DupCheckMask = 0;                      // bit 0 Band, bit 1 Mode, bit 2 Date
    double UtcOffsetDays = 0;                     // UTC = local time + UtcOffsetDays
    TTabellenFelder LocatorList, LocatorTable;    // the last locator evaluation's list and table
    kivo::TRefLogCache RefLogs;                   // the reference logs as read, until their files change
    TPageHistory PageHistory;                     // Back/Next over (main, evaluation, option) pages
    TDS PleQso;
    platform::Variant HamCapObject;               // HamCap's automation object; empty when not attached
    int HamCapConnection = 0;                     // the cookie of its event sink; 0 while none is connected
    bool HrdConnected = false;
    std::unique_ptr<TCallBook> CallBook;          // made at start when the call-book file exists

    // ---- controls the pages share (owned by the main window or their page) ------------------
    QTabWidget* MainPageControl = nullptr;
    QStatusBar* StatusBar = nullptr;
    TLogListModel* LogRows = nullptr;    // Session's rows of the open log, shared by both lists
    TLogGrid* ListeStringGrid = nullptr;  // the list page's grid
    TLogGrid* Liste2StringGrid = nullptr; // the list under the entry mask
    // The search page as the query builder that the received-card entry and the evaluations
    // fill and run (app/logic/search.h).
    SearchQueryBuilder* QueryBuilder = nullptr;

    // ---- operations -------------------------------------------------------------------------
    // Writes the settings file from memory; nothing while the settings pass runs. A save that
    // fails is shown once (with SaveFailedText) until one succeeds again; the settings in memory
    // stay in force either way.
    void SaveSettings();
    static QString SaveFailedText(bool english);

    // Fills the DXCC information window for the entity of `call` and shows it modally; an
    // unreadable daylight-saving rule of the entity raises EConvertError instead.
    void DxccInfo(const QString& call);

    void RegisterPage(TPage page, QWidget* widget);
    QWidget* Page(TPage page) const { return pages_[size_t(page)]; }
    bool IsShown(TPage page) const;
    // Shows a page by program and records it in the page history.
    void ShowPage(TPage page);

    // Provided by the main window; each does nothing until it is set.
    // Both lists from the open log; the next QSO number and band, mode and power of the mask.
    std::function<void()> ListeNeuFuellen = [] {};
    // The lower list only, from the open log, when its file changed behind the rows' back.
    std::function<void()> Liste2NeuFuellen = [] {};
    // Records the pages shown now in the page history.
    std::function<void()> SetHistory = [] {};
    // Opens record `row` of the log list on the edit page, which returns to the page named by
    // `returnCode` when the record is saved.
    std::function<void(int row, int returnCode)> OpenQso = [](int, int) {};
    // The record position of the QSO loaded on the edit page; 0 when none is.
    std::function<int()> EditedRecord = [] { return 0; };
    // The record position of row `row` (from 1) of the search result; 0 when it holds no hit.
    std::function<int(int row)> SearchHitRecord = [](int) { return 0; };
    // The boxes of the option page "RAC": what the call-book lookup takes over.
    std::function<kivo::TCallBookChoice()> CallBookChoice = [] { return kivo::TCallBookChoice{}; };
    // The radio link: tunes the radio to a band or mode chosen in the mask while it is open.
    std::function<void(const QString& band)> HrdDdeSendBand = [](const QString&) {};
    std::function<void(const QString& mode)> HrdDdeSendMode = [](const QString&) {};

signals:
    // Another log is open, or none: every list built from the last one is emptied, so that no
    // command on one of its rows reaches a position of the new log.
    void OpenLogChanged();

private:
    std::array<QWidget*, pgCount> pages_{};
    bool saveFailed_ = false;  // the last settings save failed and was shown
};
