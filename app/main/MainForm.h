#pragma once
// The main window: it builds the menu, the page controls, the pages and the status bar, owns
// the state they share (TLogbook) and wires the pages to one another. Each page, and each tab
// of the evaluation and option pages, is a class of its own that knows only TLogbook.
#include "Logbook.h"

#include <QMainWindow>
#include <array>
#include <memory>
#include <vector>

namespace language { struct LanguageMenuItems; }

class QAction;
class QFileSystemWatcher;
class QActionGroup;
class QMenu;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QWidget;
class TLogGrid;
class TLogListModel;
class TEingabePage;
class TListePage;
class TEditierenPage;
class TSuchePage;
class TAuswertungenPage;
class TOptionenPage;
class TPlePage;
class TStatusBarTab;
class THamCapLink;
class TLotwCommands;
class TRadioLink;
class TWsjtxLink;
class TClusterLink;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window and runs its settings pass (FormCreate).
    explicit TMainForm(QWidget* parent = nullptr);
    // Runs the exit steps (FormDestroy) unless they ran already.
    ~TMainForm() override;

    // The state the pages share; the pages get it, never the main window.
    TLogbook* Logbook = nullptr;

    // ---- controls --------------------------------------------------------------------------
    QMenu* Datei1 = nullptr;
    QAction* Listenneuladen1 = nullptr;
    QAction* Beenden1 = nullptr;
    QMenu* LogFileMenu = nullptr;
    QMenu* Tools1 = nullptr;
    QAction* LogConverterMenu = nullptr;
    QAction* DateiformateMenu = nullptr;  // "Dateiformate": the file-types window
    QAction* CwMenu = nullptr;           // "CW-Ausgabe", Ctrl+M: handled by the option page "CW"
    QAction* QslPresentationMenu = nullptr;  // "QSL-Collection ...": the slide show
    QAction* MapMenu = nullptr;          // "Weltkarte", Ctrl+W: the target of the page on the map
    QAction* HamCapMenu = nullptr;       // "HamCap öffnen", Ctrl+P: the target of the page in HamCap
    QAction* CreateDxccMenu = nullptr;   // "DXCC.ini erstellen", hidden
    QMenu* Hilfe1 = nullptr;
    QAction* Info1 = nullptr;           // "Info", Ctrl+I: the about box
    QAction* astaturkrzel1 = nullptr;   // "Tastaturkürzel", Ctrl+T: the shortcut list
    QAction* Hilfe2 = nullptr;          // "Inhalt", Ctrl+H: the help contents
    QAction* LinklistezuAFU1 = nullptr; // "AFU-Linkliste": the help page with the link list
    QAction* HomePageMenu = nullptr;    // the home page, its address as caption
    QMenu* LanguageMenu = nullptr;
    QAction* DeutschMenu = nullptr;
    QAction* EnglishMenu = nullptr;

    QTabWidget* MainPageControl = nullptr;
    QWidget* ButtonPanel = nullptr;   // beside the page tabs: Back, Next, the radio link button
    QStatusBar* StatusBar = nullptr;
    QToolButton* BackSpeedButton = nullptr;   // on ButtonPanel
    QToolButton* NextSpeedButton = nullptr;
    TStatusBarTab* StatusBarTS = nullptr;     // the options tab "StatusBar" (TabSheet2)

    TEingabePage* EingabeTS = nullptr;        // page 0
    TListePage* ListeTS = nullptr;            // page 1
    TEditierenPage* EditierenTS = nullptr;    // page 2
    TSuchePage* SucheTS = nullptr;            // page 3
    TAuswertungenPage* AuswertungenTS = nullptr;
    TOptionenPage* OptionenTS = nullptr;
    TPlePage* PleTS = nullptr;

    // The rows of the open log, shared by both lists while the lower one shows the open log.
    TLogListModel* LogRows = nullptr;
    TLogGrid* ListeStringGrid = nullptr;
    TLogGrid* Liste2StringGrid = nullptr;

    // ---- operations ------------------------------------------------------------------------
    void FormCreate();
    void FormDestroy();
    void Beenden1Click();
    void Listenneuladen1Click();
    // Applies the language file, then rebuilds the log-file menu and the function-key captions.
    void LoadLanguage();
    // Either item of the language menu: takes the checked language and loads it.
    void LanguageSubMenuClick();
    // Writes "DXCC.ini" anew from "DXCC.csv".
    void CreateDxccMenuClick();
    // Shows the converter beside the main window, which stays usable.
    void LogConverterMenuClick();
    void QslPresentationMenuClick();
    // The file-types window, modally.
    void DateiformateMenuClick();
    // The help menu: the about box (modally), the two help pages and the home page.
    void Info1Click();
    void Hilfe2Click();
    void LinklistezuAFU1Click();
    void HomePageMenuClick();
    language::LanguageMenuItems LanguageItems() const;
    // The settings name the English language file.
    bool EnglishInUse() const;

    // Both lists from the open log; the next QSO number and band, mode and power of the mask.
    void ListeNeuFuellen();
    // The lower list only, from the open log.
    void Liste2NeuFuellen();
    void BuildMenu();
    // Opens the log named by the item's caption (a file of the program folder).
    void LogFileMenuClick(QAction* sender);
    void NewLogFileMenuClick();

    // The page history (MainFormHistory.cpp): SetHistory records the pages shown now; it is
    // the change handler of the three page controls and is called after showing a page.
    void SetHistory();
    void BackSpeedButtonClick();
    void NextSpeedButtonClick();

    // The HamCap link with the map and HamCap items, and the radio link with its toggle.
    THamCapLink* HamCapLink = nullptr;
    TLotwCommands* Lotw = nullptr;  // the LoTW commands of the Tools menu
    TRadioLink* RadioLink = nullptr;
    // QSOs logged by WSJT-X and JTDX.
    TWsjtxLink* WsjtxLink = nullptr;
    TClusterLink* ClusterLink = nullptr;  // "DX-Cluster ..." in the Tools menu and its window

    // The main menu's pictures by their index (28: a log, 2: the new-log command).
    static QIcon MenuImage(int index);

signals:
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenuBar();
    void BuildPages();
    void BuildPageHistory();
    void BuildLinks();
    void BuildStatusBar();
    void ReadDefaults();
    void ReadUserMemo();
    void ReadOwnSettings();
    void ReadUtcOffset();
    double ReadUtcDiff();
    void ReadQslPath();
    void ReadContestText();
    void OpenLastLog();
    void ReadPositions();
    void ReadDupCheck();
    void FinishPass();
    // The name of a file of the program folder as it stands on disk (matched without regard
    // to case, as the logs were named on the system they come from); empty when there is none.
    static QString FindInAppFolder(const QString& name, bool filesOnly);

    // The call field takes the focus whenever a log is open and the entry page shows.
    void FocusCallEdit();
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

    QFileSystemWatcher* folderWatch_ = nullptr;
    QString openName_;   // the open log's name as it was asked for
    bool destroyed_ = false;
    bool menuBuilt_ = false;
    QActionGroup* logGroup_ = nullptr;
};

// The main window of the running program, for the side windows.
extern TMainForm* MainForm;
