/*
 * Builds the main window and carries it through its life: the menu bar, the tab pages, the links
 * and the status bar are created first, then a settings pass reads Kivo.ini into them and opens
 * the last log, and destruction writes the window's state back. A TLogbook is the shared hub: it
 * holds the ini file, the open log, the session and the grids, and it calls back into the form
 * through the callbacks set in the constructor. The Log menu lists the program folder's *.log
 * files, and a folder watcher rebuilds it when that folder changes. An application-wide event
 * filter lets a button on the shown page take an Alt+letter key before the menu bar does.
 */
#include "MainForm.h"

#include "AllgemeinTab.h"
#include "AuswertungenPage.h"
#include "AutoNrTab.h"
#include "CallBookTab.h"
#include "CwTab.h"
#include "DoppelCheckTab.h"
#include "EditierenPage.h"
#include "EingabePage.h"
#include "HamCapLink.h"
#include "ListePage.h"
#include "LogGrid.h"
#include "LogListModel.h"
#include "OptionenPage.h"
#include "OrdnungEingabeTab.h"
#include "PlePage.h"
#include "ReferenzLogsTab.h"
#include "QslOptionsTab.h"
#include "LotwCommands.h"
#include "QslTab.h"
#include "ClusterLink.h"
#include "RadioLink.h"
#include "WsjtxLink.h"
#include "LinksTab.h"
#include "CheckDatePicker.h"
#include "ClockTab.h"
#include "app/windows/Clock.h"
#include "SettingsKeys.h"
#include "app/windows/About.h"
#include "app/windows/Dateiformate.h"
#include "app/windows/QslPresentation.h"
#include "StatusBarTab.h"
#include "SuchePage.h"
#include "app/language/Language.h"
#include "app/logic/dupcheck.h"
#include "app/logic/functionkeys.h"
#include "app/reference/DxccAccess.h"
#include "converter/ConverterText.h"
#include "converter/HomePage.h"
#include "converter/LogConverterForm.h"
#include "app/language/UiText.h"
#include "VorgabenEingabeTab.h"
#include "logfile/vru.h"
#include "platform/application.h"
#include "platform/dde.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/sysutils.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QAbstractButton>
#include <QDir>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <functional>

using namespace platform;

// Cleared by the destructor when it still points to this window.
TMainForm* MainForm = nullptr;

namespace {
// Set as the window title once the settings pass ends, whether it completed or not.
constexpr const char* kCaption = "Kivo 0.8d";
// Image indexes that MenuImage maps to standard icons; BuildMenu also stores them on each item as
// the "ImageIndex" property.
constexpr int kLogImage = 28;
constexpr int kNewLogImage = 2;

// Key of a grid column's width in section Positionen; for example, column 3 gives
// "ListeStringGrid.ColWidths[3]". ReadPositions reads it and FormDestroy writes it.
QString ColWidthKey(int col) { return QString("ListeStringGrid.ColWidths[%1]").arg(col); }
}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    Logbook = new TLogbook(this);
    setObjectName("MainForm");
    setWindowTitle("Kivo");
    move(195, 106);
    resize(744, 452);
    // These callbacks reach pages that BuildPages creates later, so the logbook must not invoke
    // them before the constructor has built the pages.
    Logbook->ListeNeuFuellen = [this] { ListeNeuFuellen(); };
    Logbook->Liste2NeuFuellen = [this] { Liste2NeuFuellen(); };
    Logbook->SetHistory = [this] { SetHistory(); };
    Logbook->OpenQso = [this](int row, int returnCode) { EditierenTS->OpenQso(row, returnCode); };
    Logbook->EditedRecord = [this] { return EditierenTS->LoadedRecord(); };
    Logbook->SearchHitRecord = [this](int row) { return SucheTS->HitRecord(row); };
    Logbook->CallBookChoice = [this] { return OptionenTS->CallBookTS->Choice(); };
    // The order matters: BuildLinks needs the menus and the Tools actions from BuildMenuBar and
    // the pages and button panel from BuildPages. SetCwMenu needs CwMenu and OptionenTS, and
    // FormCreate ends by applying WsjtxLink's settings.
    BuildMenuBar();
    BuildPages();
    OptionenTS->CwTS->SetCwMenu(CwMenu);
    BuildLinks();
    FormCreate();
    // Logs that appear in the program folder (the converter's, for one) are listed at once.
    folderWatch_ = new QFileSystemWatcher(this);
    folderWatch_->addPath(GetAppPath());
    connect(folderWatch_, &QFileSystemWatcher::directoryChanged, this, [this] {
        // A change before the settings pass has built the menu is ignored, because the pass builds
        // the menu itself.
        if (menuBuilt_) BuildMenu();
    });
    // Installed on the application so an Alt key reaching any widget of this window passes through
    // eventFilter, whichever control has focus.
    qApp->installEventFilter(this);
    // Does nothing unless a log is open, the pages are enabled and the Eingabe page is shown.
    FocusCallEdit();
}

void TMainForm::FocusCallEdit() {
    if (Logbook->LogFile && MainPageControl->isEnabled() && MainPageControl->currentWidget() == EingabeTS)
        EingabeTS->CallEdit->setFocus(Qt::OtherFocusReason);
}

namespace {
// The first enabled, shown button of `page` whose caption marks `letter` with "&".
QAbstractButton* MnemonicButton(QWidget* page, QChar letter) {
    // Widgets that are hidden, or hidden within the page, are skipped, so a button on an inactive
    // sub-tab cannot take the key.
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
        if (!b->isEnabled() || !b->isVisibleTo(page)) continue;
        const QString t = b->text();
        // Only the first single "&" counts. For "Save && &Quit" and the letter q, the doubled "&&"
        // is skipped as a literal ampersand and "&Q" matches. With "&Save", any letter other than
        // s stops the scan of that button. A trailing "&" is never looked at.
        for (qsizetype i = 0; i + 1 < t.size(); ++i) {
            if (t[i] != '&') continue;
            if (t[i + 1] == '&') { ++i; continue; }
            if (t[i + 1].toLower() == letter.toLower()) return b;
            break;
        }
    }
    return nullptr;
}
}  // namespace

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // Both event types are handled. Accepting the ShortcutOverride keeps the menu bar's Alt
    // shortcut from firing, so the following KeyPress reaches this filter and clicks the button.
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    // Only plain Alt with a letter is handled; Alt+Shift or Alt+Ctrl combinations pass through
    // unchanged. Qt's key codes for A to Z equal the uppercase characters, so QChar(key) is the
    // letter itself.
    if (ke->modifiers() != Qt::AltModifier || ke->key() < Qt::Key_A || ke->key() > Qt::Key_Z) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Only widgets of this window count. While the pages are disabled (no log open), the menu
    // keeps its Alt keys.
    if (!w || w->window() != this || !MainPageControl->isEnabled()) return false;
    // An Alt key that the menu and a control of the shown page share is the control's.
    QWidget* page = MainPageControl->currentWidget();
    QAbstractButton* button = page ? MnemonicButton(page, QChar(ke->key())) : nullptr;
    if (!button) return false;
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Both the press and the release of the click happen here, so the button reacts as if clicked
    // with the mouse.
    button->animateClick();
    return true;
}

bool TMainForm::event(QEvent* event) {
    // The status bar shows the operator's template; the empty status tip of a hovered menu
    // item would blank it until the next tick (and for good once the timer is off).
    if (event->type() == QEvent::StatusTip) return true;
    return QMainWindow::event(event);
}

TMainForm::~TMainForm() {
    // FormDestroy may already have run. An exception is reported rather than allowed to leave the
    // destructor.
    if (!destroyed_) {
        try {
            FormDestroy();
        } catch (...) {
            TApplication::HandleCurrentException();
        }
    }
    if (MainForm == this) MainForm = nullptr;
}

// ---- building ------------------------------------------------------------------------------

QIcon TMainForm::MenuImage(int index) {
    QStyle* style = QApplication::style();
    // Only the two known indexes give an icon; any other index yields an empty QIcon.
    switch (index) {
    case kLogImage: return style->standardIcon(QStyle::SP_FileIcon);
    case kNewLogImage: return style->standardIcon(QStyle::SP_FileDialogNewFolder);
    default: return QIcon();
    }
}

void TMainForm::BuildMenuBar() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu");
    // Each menu and its menu-bar action get object names, so they can be found by name.
    auto menu = [bar](const char* name, const QString& title) {
        auto* m = bar->addMenu(title);
        m->setObjectName(name);
        m->menuAction()->setObjectName(QString(name) + "Action");
        return m;
    };
    Datei1 = menu("Datei1", "&Datei");
    Listenneuladen1 = Datei1->addAction("Listen neu laden");
    Listenneuladen1->setObjectName("Listenneuladen1");
    Datei1->addSeparator();
    Beenden1 = Datei1->addAction("&Beenden");
    Beenden1->setObjectName("Beenden1");
    connect(Listenneuladen1, &QAction::triggered, this, [this] { Listenneuladen1Click(); });
    connect(Beenden1, &QAction::triggered, this, [this] { Beenden1Click(); });

    // Left without a title here; BuildMenu sets the title to the open log's name or to a default
    // text.
    LogFileMenu = menu("LogFileMenu", QString());
    Tools1 = menu("Tools1", "&Tools");
    LogConverterMenu = Tools1->addAction("LogConverter");
    LogConverterMenu->setObjectName("LogConverterMenu");
    connect(LogConverterMenu, &QAction::triggered, this, [this] { LogConverterMenuClick(); });
    DateiformateMenu = Tools1->addAction("Dateiformate");
    DateiformateMenu->setObjectName("DateiformateMenu");
    connect(DateiformateMenu, &QAction::triggered, this, [this] { DateiformateMenuClick(); });
    CwMenu = Tools1->addAction("CW-Ausgabe");
    CwMenu->setObjectName("CwMenu");
    CwMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    QslPresentationMenu = Tools1->addAction("QSL-Collection ...");
    QslPresentationMenu->setObjectName("QslPresentationMenu");
    connect(QslPresentationMenu, &QAction::triggered, this, [this] { QslPresentationMenuClick(); });
    MapMenu = Tools1->addAction("Weltkarte");
    MapMenu->setObjectName("MapMenu");
    MapMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    HamCapMenu = Tools1->addAction("HamCap \u00f6ffnen");
    HamCapMenu->setObjectName("HamCapMenu");
    HamCapMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // The map item and the HamCap item share one handler, which is told which action fired.
    // HamCapLink is only created in BuildLinks, but it is read only when an item is triggered.
    for (QAction* a : {MapMenu, HamCapMenu}) connect(a, &QAction::triggered, this, [this, a] { HamCapLink->HamCapMapMenuClick(a); });
    // The LoTW items go into Tools after the map and HamCap items and before the separator.
    Lotw = new TLotwCommands(*Logbook, this);
    Lotw->AddTo(Tools1);
    // The builder stays last in the menu and hidden: it is a maintainer's tool.
    Tools1->addSeparator();
    CreateDxccMenu = Tools1->addAction("DXCC.ini erstellen");
    CreateDxccMenu->setObjectName("CreateDxccMenu");
    CreateDxccMenu->setVisible(false);
    connect(CreateDxccMenu, &QAction::triggered, this, [this] { CreateDxccMenuClick(); });
    Hilfe1 = menu("Hilfe1", "&Hilfe");
    // Adds a Help item with a caption, a shortcut and a member-function handler.
    auto help = [this](const char* name, const QString& caption, QKeySequence key, void (TMainForm::*handler)()) {
        QAction* a = Hilfe1->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    Info1 = help("Info1", "Info", QKeySequence(Qt::CTRL | Qt::Key_I), &TMainForm::Info1Click);
    astaturkrzel1 = Hilfe1->addAction("Tastaturk\u00fcrzel");
    astaturkrzel1->setObjectName("astaturkrzel1");
    astaturkrzel1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(astaturkrzel1, &QAction::triggered, this, [this] { EingabeTS->astaturkrzel1Click(); });
    Hilfe2 = help("Hilfe2", "Inhalt", QKeySequence(Qt::CTRL | Qt::Key_H), &TMainForm::Hilfe2Click);
    Hilfe1->addSeparator();
    LinklistezuAFU1 = help("LinklistezuAFU1", "AFU-Linkliste", QKeySequence(), &TMainForm::LinklistezuAFU1Click);
    HomePageMenu = help("HomePageMenu", HomePageAddress(), QKeySequence(), &TMainForm::HomePageMenuClick);

    LanguageMenu = menu("LanguageMenu", "Deutsch");
    // The group makes English and Deutsch mutually exclusive. Deutsch starts checked until the
    // settings pass shows the language read from the ini file.
    auto* languages = new QActionGroup(LanguageMenu);
    EnglishMenu = LanguageMenu->addAction("English");
    EnglishMenu->setObjectName("EnglishMenu");
    DeutschMenu = LanguageMenu->addAction("Deutsch");
    DeutschMenu->setObjectName("DeutschMenu");
    for (QAction* a : {EnglishMenu, DeutschMenu}) {
        a->setCheckable(true);
        languages->addAction(a);
    }
    DeutschMenu->setChecked(true);
    // Both items share one handler, which reads the language from the item that is checked.
    for (QAction* a : {EnglishMenu, DeutschMenu})
        connect(a, &QAction::triggered, this, [this] { LanguageSubMenuClick(); });

    // A menu that closes gives the keyboard back to the control that had it: the toolkit
    // leaves the bar in keyboard mode after a menu's Esc, and the next Esc would only leave
    // that mode instead of reaching the page.
    auto* lastFocus = new QPointer<QWidget>;
    // The QPointer is heap-allocated so all the lambdas below share it, and it is deleted with the
    // bar. It turns null by itself if the widget it tracks is deleted.
    connect(bar, &QObject::destroyed, [lastFocus] { delete lastFocus; });
    connect(qApp, &QApplication::focusChanged, bar, [this, bar, lastFocus](QWidget*, QWidget* now) {
        // Remembers the last widget of this window, other than the bar, that received focus.
        if (now && now != bar && now->window() == this) *lastFocus = now;
    });
    for (QMenu* m : {Datei1, LogFileMenu, Tools1, Hilfe1, LanguageMenu})
        connect(m, &QMenu::aboutToHide, bar, [bar, lastFocus] {
            // Deferred to the next event-loop pass, so that moving across the bar from one menu to
            // the next is seen as an open popup and focus is left alone.
            QTimer::singleShot(0, bar, [bar, lastFocus] {
                if (QApplication::activePopupWidget()) return;  // the next menu of the bar is open
                if (bar->hasFocus()) bar->clearFocus();
                // Focus is restored only to a widget that still exists, is visible and does not
                // already have focus.
                if (*lastFocus && QApplication::focusWidget() != *lastFocus && (*lastFocus)->isVisible())
                    (*lastFocus)->setFocus(Qt::MenuBarFocusReason);
            });
        });
}

void TMainForm::BuildLinks() {
    HamCapLink = new THamCapLink(*Logbook, {EingabeTS, ListeTS, EditierenTS, SucheTS, PleTS}, HamCapMenu, this);
    // The radio and cluster links both receive Tools1 and CreateDxccMenu.
    RadioLink = new TRadioLink(*Logbook, *EingabeTS, ButtonPanel, Tools1, CreateDxccMenu, this);
    WsjtxLink = new TWsjtxLink(*Logbook, this);
    // A settings change on the links tab reaches only the link of that section; other sections are
    // ignored. ClusterLink is created after this connect but is read only when the signal arrives.
    connect(OptionenTS->LinksTS, &TLinksTab::LinkSettingsChanged, this, [this](const QString& section) {
        if (section == links::kWsjtxSection) WsjtxLink->ApplySettings();
        else if (section == links::kDxClusterSection) ClusterLink->ApplySettings();
    });
    // Created after RadioLink, which it takes by reference.
    ClusterLink = new TClusterLink(*Logbook, *EingabeTS, *RadioLink, Tools1, CreateDxccMenu, this);
}

// The status-bar options live on the option page's TabSheet2, so OptionenTS must exist first.
void TMainForm::BuildStatusBar() { StatusBarTS = new TStatusBarTab(*Logbook, OptionenTS->TabSheet2); }

void TMainForm::BuildPages() {
    auto* central = new QWidget(this);
    central->setObjectName("CentralWidget");
    auto* grid = new QGridLayout(central);
    // The page control and the button panel share grid cell 0,0. The panel is aligned top right so
    // it sits over the row of tabs.
    grid->setContentsMargins(0, 0, 0, 0);
    MainPageControl = new QTabWidget(central);
    MainPageControl->setObjectName("MainPageControl");
    grid->addWidget(MainPageControl, 0, 0);
    // The panel lies over the tab row but outside the page control, so it stays usable
    // while the pages are disabled.
    ButtonPanel = new QWidget(central);
    ButtonPanel->setObjectName("ButtonPanel");
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->setContentsMargins(0, 0, 2, 0);
    buttons->setSpacing(2);
    grid->addWidget(ButtonPanel, 0, 0, Qt::AlignTop | Qt::AlignRight);
    setCentralWidget(central);

    TLogbook& book = *Logbook;
    // One row model feeds both the upper list and the lower list on the Eingabe page.
    LogRows = book.LogRows;
    book.MainPageControl = MainPageControl;
    EingabeTS = new TEingabePage(book, MainPageControl);
    ListeTS = new TListePage(book, MainPageControl);
    EditierenTS = new TEditierenPage(book, MainPageControl);
    SucheTS = new TSuchePage(book, MainPageControl);
    AuswertungenTS = new TAuswertungenPage(book, MainPageControl);
    OptionenTS = new TOptionenPage(book, MainPageControl);
    PleTS = new TPlePage(book, MainPageControl);
    // The logbook reaches each page through the id it is registered under.
    book.RegisterPage(TLogbook::pgEingabe, EingabeTS);
    book.RegisterPage(TLogbook::pgListe, ListeTS);
    book.RegisterPage(TLogbook::pgEditieren, EditierenTS);
    book.RegisterPage(TLogbook::pgSuche, SucheTS);
    book.RegisterPage(TLogbook::pgAuswertungen, AuswertungenTS);
    book.RegisterPage(TLogbook::pgOptionen, OptionenTS);
    book.RegisterPage(TLogbook::pgPle, PleTS);
    book.QueryBuilder = SucheTS;
    connect(AuswertungenTS->QslTab, &TQslTab::QslInArrived, EditierenTS, [this](platform::TDateTime date) {
        // A QSL-in date the QSO has already is kept.
        if (!EditierenTS->eQslInPicker->Checked()) {
            EditierenTS->eQslInPicker->SetChecked(true);
            EditierenTS->eQslInPicker->SetDate(date);
        }
    });
    connect(OptionenTS->AutoNrTS, &TAutoNrTab::ContestTextChanged, EingabeTS, &TEingabePage::ShowContestText);
    connect(EingabeTS, &TEingabePage::ContestNumberUsed, OptionenTS->AutoNrTS, &TAutoNrTab::NextNumber);
    connect(OptionenTS->OrdnungEingabeTS, &TOrdnungEingabeTab::KeysChanged, EingabeTS, &TEingabePage::NewButtonCaption);
    connect(OptionenTS->ClockTS, &TClockTab::ClockShowChanged, this, [](bool shown) {
        if (ClockForm) ClockForm->SetClockShown(shown);
    });
    // The views follow the open log.
    TLogSession& session = book.Session;
    session.EnglishInUse = [this] { return EnglishInUse(); };
    connect(&session, &TLogSession::NextNumberChanged, EingabeTS->NumberLabel, &QLabel::setText);
    connect(&session, &TLogSession::Appended, EingabeTS, &TEingabePage::FollowAppended);
    connect(&session, &TLogSession::Reloading, EingabeTS, &TEingabePage::ShowLogRows);
    connect(&session, &TLogSession::Reloaded, EingabeTS, &TEingabePage::TakeLastQsoLabels);
    connect(&session, &TLogSession::Closed, this, [this] {
        BuildMenu();
        MainPageControl->setEnabled(Logbook->LogFile != nullptr);
    });
    MainPageControl->addTab(EingabeTS, "Eingabe");
    MainPageControl->addTab(ListeTS, "Liste");
    MainPageControl->addTab(EditierenTS, "Editieren");
    MainPageControl->addTab(SucheTS, "Suche");
    MainPageControl->addTab(AuswertungenTS, "Auswertungen");
    MainPageControl->addTab(OptionenTS, "Optionen");
    MainPageControl->addTab(PleTS, "PLE");
    // The tabs are added after the panel, so the panel is raised again to stay on top of them.
    ButtonPanel->raise();

    ListeStringGrid = ListeTS->ListeStringGrid;
    Liste2StringGrid = EingabeTS->Liste2StringGrid;
    // Both grids use the same model, so a reload shows in both.
    ListeStringGrid->SetLogModel(LogRows);
    Liste2StringGrid->SetLogModel(LogRows);
    book.ListeStringGrid = ListeStringGrid;
    book.Liste2StringGrid = Liste2StringGrid;

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    setStatusBar(StatusBar);
    book.StatusBar = StatusBar;
    // Needs OptionenTS and StatusBar, which are created above.
    BuildStatusBar();
    BuildPageHistory();
}

// ---- the settings pass ---------------------------------------------------------------------

void TMainForm::FormCreate() {
    // FormReady stays false during the pass and becomes true at the end even when the pass failed.
    Logbook->FormReady = false;
    bool complete = false;
    try {
        Logbook->Ini.reset();
        try {
            // If this throws, the rethrow reaches the outer catch. The pass then stops and
            // FinishPass runs with the empty-named ini file in place.
            Logbook->Ini = std::make_unique<TMemIniFile>(GetAppPath() + "Kivo.ini");
        } catch (...) {
            // The window works on defaults and never writes over the unreadable file.
            Logbook->Ini = std::make_unique<TMemIniFile>(QString());
            throw;
        }
        // The language is shown in the menu before the steps below, some of which pick their
        // message texts by EnglishInUse.
        const kivo::StartUpFlags startUp = kivo::ReadShowAtStartUp(*Logbook->Ini);
        EingabeTS->ShowStartUpFields(startUp);
        OptionenTS->OrdnungEingabeTS->ShowStartUpFlags(startUp);
        OptionenTS->OrdnungEingabeTS->ShowKeys(kivo::ReadButtonKeys(*Logbook->Ini));
        language::ShowLanguageInMenu(*Logbook->Ini, LanguageItems());
        ReadDefaults();
        EingabeTS->ResetQslPickers();
        ReadUserMemo();
        ReadOwnSettings();
        ReadUtcOffset();
        ReadQslPath();
        ReadContestText();
        // Opens the log before BuildMenu, so the open log's item can be checked and the menu can
        // take its name as its title.
        OpenLastLog();
        BuildMenu();
        ReadPositions();
        ReadDupCheck();
        Logbook->LocatorList = Logbook->LocatorTable = OneEmptyCell();
        EingabeTS->NewButtonCaption();
        OptionenTS->ReferenzLogsTS->ShowSettings();
        setWindowTitle(kCaption);
        OptionenTS->CallBookTS->ReadSettings();
        OptionenTS->ClockTS->ReadSettings();
        OptionenTS->QslOptionsTS->ShowOptions(*Logbook->Ini);
        StatusBarTS->StatusBarEdit->setText(settings::ReadText(*Logbook->Ini, "StatusBar", "Text"));
        Logbook->PageHistory = TPageHistory();
        OptionenTS->CwTS->ReadSettings();
        OptionenTS->LinksTS->ReadSettings();
        complete = true;
    } catch (...) {
        TApplication::HandleCurrentException();
    }
    // FinishPass runs only when a step threw. A completed pass has already set the caption, built
    // the menu and enabled or disabled the pages.
    if (!complete) FinishPass();
    // The HamCap and HRD connection state is reset whether or not the pass completed.
    Logbook->HamCapObject = platform::Variant();
    Logbook->HamCapConnection = 0;
    Logbook->HrdConnected = false;
    Logbook->FormReady = true;
    // The links start once the settings are read; each is off until switched on.
    WsjtxLink->ApplySettings();
}

// A pass that ended early still leaves a window to work with: the caption, a menu of the
// folder's logs to open or create one, and disabled pages while no log is open.
void TMainForm::FinishPass() {
    setWindowTitle(kCaption);
    if (!Logbook->LogFile) MainPageControl->setEnabled(false);
    try {
        BuildMenu();
    } catch (...) {
        TApplication::HandleCurrentException();
    }
}

void TMainForm::ReadDefaults() {
    QStringList values;
    // The values come in the order of TVorgabenEingabeTab::Keys(). Values 0 to 6 fill the seven
    // edits in the order listed, and value 7 fills the comments memo, so Keys() must give at least
    // eight.
    for (const QString& key : TVorgabenEingabeTab::Keys()) values << settings::ReadText(*Logbook->Ini, "Vorgaben", key);
    OptionenTS->VorgabenEingabeTS->SetValues(values);
    TEingabePage& e = *EingabeTS;
    QLineEdit* fields[] = {e.CallEdit, e.RstTxEdit, e.RstRxEdit, e.DokEdit, e.LocatorEdit, e.QthEdit, e.NameEdit};
    for (int i = 0; i < 7; ++i) fields[i]->setText(values[i]);
    e.CommentsMemo->setPlainText(values[7]);
}

void TMainForm::ReadUserMemo() {
    QString text = settings::ReadText(*Logbook->Ini, "Allgemein", "UserMemo");
    // Lines are stored in one ini value with "#13#10" between them. For example, "A#13#10B"
    // becomes the lines A and B, and then two empty lines are added to reach four. Empty text
    // gives four empty lines.
    text.replace("#13#10", "\n");
    // Its fourth line shows the contest text, so the memo has at least four.
    QStringList lines = text.isEmpty() ? QStringList() : text.split('\n');
    while (lines.size() < 4) lines << QString();
    EingabeTS->UserMemo->setPlainText(lines.join('\n'));
}

void TMainForm::ReadOwnSettings() {
    OptionenTS->AllgemeinTS->EigCallEdit->setText(settings::ReadText(*Logbook->Ini, "Allgemein", "EigenesCall"));
    OptionenTS->AllgemeinTS->EigLocatorEdit->setText(settings::ReadText(*Logbook->Ini, "Allgemein", "EigenerLocator"));
}

void TMainForm::ReadUtcOffset() {
    TAllgemeinTab& t = *OptionenTS->AllgemeinTS;
    const bool automatic = settings::ReadBool(*Logbook->Ini, "Allgemein", "UtcDiffAuto");
    t.UtcDiffAutoCheckBox->setChecked(automatic);
    // The automatic offset fills the edit itself. A manual offset comes from the ini file through
    // a range check, and the edit is editable only in manual mode.
    if (automatic)
        t.FillUtcDiffEdit();
    else
        t.UtcDiffEdit->setText(FloatToStr(ReadUtcDiff()));
    t.UtcDiffEdit->setEnabled(!automatic);
    // Hours become days. For example, "2" becomes 2/24, about 0.0833 days.
    Logbook->UtcOffsetDays = StrToFloat(t.UtcDiffEdit->text()) / 24;
}

// The manual offset; one beyond a day (a hand-edited file) is said once and replaced by the default.
double TMainForm::ReadUtcDiff() {
    const double hours = settings::ReadFloat(*Logbook->Ini, "Allgemein", "UtcDiff");
    if (TAllgemeinTab::UtcDiffInRange(hours)) return hours;
    const double def = StrToFloat(SettingDefault("Allgemein", "UtcDiff"));
    // The message shows the raw text from the file. Writing the default back means the next read
    // passes the range check, so the message appears once.
    MessageError(TAllgemeinTab::UtcDiffRangeText(Logbook->Ini->ReadString("Allgemein", "UtcDiff", QString()), true, EnglishInUse()));
    Logbook->Ini->WriteFloat("Allgemein", "UtcDiff", def);
    return def;
}

void TMainForm::ReadQslPath() {
    OptionenTS->AllgemeinTS->QslPathEdit->setText(settings::ReadText(*Logbook->Ini, "Allgemein", "QslPath"));
}

void TMainForm::ReadContestText() {
    OptionenTS->AutoNrTS->ErgRstTxTextEdit->setText(settings::ReadText(*Logbook->Ini, "ErgRstTx", "Text"));
    OptionenTS->AutoNrTS->ErgRstTxNummerCheckBox->setChecked(settings::ReadBool(*Logbook->Ini, "ErgRstTx", "Nummer"));
}

void TMainForm::OpenLastLog() {
    const QString last = settings::ReadText(*Logbook->Ini, "Allgemein", "LastLogFileName");
    // The match is case-insensitive and limited to files. openName_ keeps the name as stored, so
    // BuildMenu checks an item only when the stored name equals the name on disk exactly.
    const QString onDisk = FindInAppFolder(last, true);
    openName_ = last;
    if (onDisk.isEmpty()) {
        // No matching file means no open log and disabled pages; the rest of the pass goes on.
        Logbook->Session.Keep(nullptr);
        MainPageControl->setEnabled(false);
        return;
    }
    Logbook->Session.Keep(std::make_unique<TLogFile>(GetAppPath() + onDisk));
    try {
        ListeNeuFuellen();
    } catch (const ENoLogFile& e) {
        MessageError(e.Message());  // the rest of the settings are read all the same
    }
}

void TMainForm::ReadPositions() {
    const QRect place = settings::ReadMainFormGeometry(*Logbook->Ini);
    move(place.topLeft());
    // The stored size is passed through WindowSizeOnScreen with the stored position before it is
    // applied.
    resize(platform::WindowSizeOnScreen(place.size(), place.topLeft()));
    // A call with a prefix fits the Call column from the start (column 5, the grid counts from 0).
    const int callColumn = dsCall - 1;
    const int callWidth = ListeStringGrid->fontMetrics().horizontalAdvance("EA8/DL1ABC") + 10;
    for (int c = 0; c < kTdsFields; ++c) {
        int w = settings::ReadInt(*Logbook->Ini, "Positionen", ColWidthKey(c));
        // Only a missing key gets the wider default. A stored width, even a narrower one, is kept
        // as it is. Both grids get the same widths.
        if (c == callColumn && !Logbook->Ini->ValueExists("Positionen", ColWidthKey(c))) w = std::max(w, callWidth);
        ListeStringGrid->SetColWidth(c, w);
        Liste2StringGrid->SetColWidth(c, w);
    }
}

void TMainForm::ReadDupCheck() {
    // Zeroed first, so the mask is 0 if reading the options throws.
    Logbook->DupCheckMask = 0;
    const kivo::DupCheckOptions options = kivo::ReadDupCheckOptions(settings::ReadText(*Logbook->Ini, "Doppel-Check", "Options"));
    // The mask is narrowed to 8 bits.
    Logbook->DupCheckMask = quint8(options.mask);
    TDoppelCheckTab& t = *OptionenTS->DoppelCheckTS;
    t.dcBandCheckBox->setChecked(options.band);
    t.dcModeCheckBox->setChecked(options.mode);
    t.dcDateCheckBox->setChecked(options.date);
}

// ---- exit ----------------------------------------------------------------------------------

void TMainForm::FormDestroy() {
    if (destroyed_) return;
    // Set before any writing, so a second call, or the destructor after a call, writes nothing
    // again.
    destroyed_ = true;
    // No ini file means creation failed before one was made, so nothing is written.
    if (!Logbook->Ini) return;
    // Only the file name is stored, because OpenLastLog looks the name up in the program folder.
    if (Logbook->LogFile) Logbook->Ini->WriteString("Allgemein", "LastLogFileName", QFileInfo(Logbook->LogFile->FileName()).fileName());
    QString memo = EingabeTS->UserMemo->toPlainText();
    // The reverse of ReadUserMemo: newlines become "#13#10" so the memo fits in one ini value.
    memo.replace("\n", "#13#10");
    Logbook->Ini->WriteString("Allgemein", "UserMemo", memo);
    Logbook->Ini->WriteInteger("Positionen", "MainForm.Top", y());
    Logbook->Ini->WriteInteger("Positionen", "MainForm.Left", x());
    Logbook->Ini->WriteInteger("Positionen", "MainForm.Width", width());
    Logbook->Ini->WriteInteger("Positionen", "MainForm.Height", height());
    // Only the upper grid's widths are stored; ReadPositions gives them to both grids.
    for (int c = 0; c < kTdsFields; ++c) Logbook->Ini->WriteInteger("Positionen", ColWidthKey(c), ListeStringGrid->ColWidth(c));
    Logbook->SaveSettings();
    // The log is released after the settings are saved. The HRD link is closed last, and only when
    // it is connected.
    Logbook->Session.Keep(nullptr);
    if (Logbook->HrdConnected) RadioLink->HrdDdeClientConv->CloseLink();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Closing is always accepted. The state is written by FormDestroy, not here.
    event->accept();
    emit Closed();
}

void TMainForm::Beenden1Click() { close(); }

// ---- language ------------------------------------------------------------------------------

language::LanguageMenuItems TMainForm::LanguageItems() const { return {LanguageMenu, EnglishMenu, DeutschMenu}; }

bool TMainForm::EnglishInUse() const {
    // False without an ini file. The language file name is compared case-insensitively.
    return Logbook->Ini && language::LanguageFileName(*Logbook->Ini).compare("english.lng", Qt::CaseInsensitive) == 0;
}

void TMainForm::LoadLanguage() {
    // Needs the ini file. The links are retranslated only once they exist, and BuildMenu refreshes
    // the Log menu's texts.
    ApplyLanguage(*Logbook->Ini);
    const QString code = EnglishInUse() ? "en" : "de";
    SetToolkitLanguage(code);
    if (ClusterLink) ClusterLink->Retranslate();
    if (Lotw) Lotw->Retranslate();
    if (WsjtxLink) WsjtxLink->Retranslate();
    BuildMenu();
    EingabeTS->NewButtonCaption();
}

void TMainForm::LogConverterMenuClick() {
    // The optional forms (the converter, file formats, about and QSL collection) are used only
    // when they exist.
    if (!LogConverterForm) return;
    KeepInsideScreen(LogConverterForm, this);
    LogConverterForm->show();
    LogConverterForm->raise();
    LogConverterForm->activateWindow();
}

void TMainForm::CreateDxccMenuClick() { CreateDxccIni(); }

void TMainForm::DateiformateMenuClick() {
    if (DateiformateForm) DateiformateForm->exec();
}

void TMainForm::Info1Click() {
    if (AboutForm) AboutForm->exec();
}

void TMainForm::Hilfe2Click() { ShellOpen(GetAppPath() + "Hilfe/index.htm"); }

void TMainForm::LinklistezuAFU1Click() { ShellOpen(GetAppPath() + "Hilfe/11-4.htm"); }

void TMainForm::HomePageMenuClick() { ShellOpen(HomePageAddress()); }

void TMainForm::QslPresentationMenuClick() {
    if (!QslPresentationForm) return;
    // The show has no call of its own when the key is missing, unlike the option page.
    QslPresentationForm->FillLists(Logbook->Ini->ReadString("Allgemein", "EigenesCall", QString()),
                                   settings::ReadText(*Logbook->Ini, "Allgemein", "QslPath"));
    QslPresentationForm->ShowModal();
}

void TMainForm::LanguageSubMenuClick() {
    // Takes the checked item's language into the ini file, then reloads all texts from it.
    language::TakeLanguageFromMenu(LanguageItems(), *Logbook->Ini);
    LoadLanguage();
}

// ---- lists ---------------------------------------------------------------------------------

void TMainForm::ListeNeuFuellen() { Logbook->Session.Reload(); }

void TMainForm::Liste2NeuFuellen() {
    // The lower list shows the rows read anew; they are the upper list's too, whose selected
    // row is kept.
    const bool selected = ListeStringGrid->currentIndex().isValid();
    const int row = ListeStringGrid->Row();
    Liste2StringGrid->SetLogModel(LogRows);
    Logbook->Session.Follow();
    // If following the log closed it, there is no row to restore.
    if (!Logbook->LogFile) return;  // its file was gone: the log was closed
    if (selected) ListeStringGrid->SetRow(row);
}

void TMainForm::Listenneuladen1Click() { ListeNeuFuellen(); }

// ---- log-file menu -------------------------------------------------------------------------

QString TMainForm::FindInAppFolder(const QString& name, bool filesOnly) {
    // Names with "/", a NUL, "." or ".." are refused, so any result names an entry directly inside
    // the program folder.
    if (name.isEmpty() || name.contains('/') || name.contains(QChar(0)) || name == "." || name == "..")
        return QString();
    const QString folder = GetAppPath();
    auto fits = [&](const QString& entry) {
        const QFileInfo fi(folder + entry);
        return fi.exists() && (!filesOnly || fi.isFile());
    };
    // An exact match is tried first. Otherwise every entry, including hidden and system ones, is
    // compared case-insensitively. For example, "test.LOG" with "Test.log" on disk returns
    // "Test.log", the name as on disk. filesOnly rules out folders.
    if (fits(name)) return name;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && fits(entry)) return entry;
    return QString();
}

void TMainForm::BuildMenu() {
    // The item of the open log is checked only when it is named exactly as the log was opened.
    const QString open = Logbook->LogFile ? openName_ : QString();
    // The menu may be rebuilt from one of its own items' handlers: the old items go later.
    for (QAction* a : LogFileMenu->actions()) {
        LogFileMenu->removeAction(a);
        // Items are removed now but deleted later, because the handler running this rebuild may
        // belong to one of them.
        a->deleteLater();
    }
    if (logGroup_) logGroup_->deleteLater();
    logGroup_ = new QActionGroup(LogFileMenu);
    logGroup_->setExclusive(true);

    const QStringList entries = QDir(GetAppPath()).entryList(
        {"*.log"}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // The default title, used when no item is checked.
    QString title = UiText()[9];
    const QIcon logImage = MenuImage(kLogImage);  // one picture shared by every log's item
    for (const QString& entry : entries) {
        auto* a = new QAction(entry, LogFileMenu);
        a->setObjectName("LogFileMenuItem");
        a->setCheckable(true);
        a->setChecked(entry == open);
        a->setIcon(logImage);
        a->setProperty("ImageIndex", kLogImage);
        logGroup_->addAction(a);
        LogFileMenu->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { LogFileMenuClick(a); });
        // The checked item, the open log, gives the menu its title.
        if (a->isChecked()) title = entry;
    }
    // The item for a new log always comes last, after the log files.
    auto* newItem = new QAction(UiText()[8], LogFileMenu);
    newItem->setObjectName("NewLogFileMenu");
    newItem->setIcon(MenuImage(kNewLogImage));
    newItem->setProperty("ImageIndex", kNewLogImage);
    LogFileMenu->addAction(newItem);
    connect(newItem, &QAction::triggered, this, [this] { NewLogFileMenuClick(); });
    LogFileMenu->setTitle(title);
    // From here on, folder changes rebuild the menu.
    menuBuilt_ = true;
}

void TMainForm::LogFileMenuClick(QAction* sender) {
    const QString name = sender->text();
    // Choosing the log that is already open does nothing.
    if (Logbook->LogFile && Logbook->LogFile->FileName() == GetAppPath() + name) return;
    // The open log is released before the lookup, so a failed lookup leaves no log open.
    Logbook->Session.Keep(nullptr);
    const QString onDisk = FindInAppFolder(name, true);
    // The file may have gone since the menu was built.
    if (onDisk.isEmpty()) {
        MessageError("\"" + name + UiText()[10]);
        Logbook->Session.Open(nullptr);
        return;
    }
    // The menu text is remembered, so the rebuilt menu checks this item.
    openName_ = name;
    Logbook->Session.Open(std::make_unique<TLogFile>(GetAppPath() + onDisk));
    try {
        ListeNeuFuellen();
    } catch (const ENoLogFile& e) {
        MessageError(e.Message());
        // After a read error the focus is left where it is.
        return;
    }
    FocusCallEdit();
}

void TMainForm::NewLogFileMenuClick() {
    QString answer;
    if (!InputQuery(UiText()[11], UiText()[12], answer) || answer.isEmpty()) return;
    // Only the file-name part counts: a typed folder (Windows or Unix style) is dropped,
    // so a new log always lands in the program folder.
    QString name = answer.mid(std::max({answer.lastIndexOf('/'), answer.lastIndexOf('\\'), answer.lastIndexOf(':')}) + 1);
    if (name.isEmpty() || name == "." || name == ".." || name.contains(QChar(0))) {
        MessageError("\"" + answer + "\" enth\u00e4lt keinen Dateinamen.");
        return;
    }
    // "contest" becomes "contest.log"; a name that already ends in ".log" is kept.
    if (!name.endsWith(".log")) name += ".log";
    const QString full = GetAppPath() + name;
    // Any entry of that name, a file or a folder in any letter case, blocks creation.
    if (!FindInAppFolder(name, false).isEmpty()) {
        MessageError("\"" + name + UiText()[13] + full + "\"!");
        return;
    }
    // The file is made before the open log is released, so a failure leaves that log open.
    auto log = std::make_unique<TLogFile>(full);
    log->CreateNew();
    openName_ = name;
    // The new log is opened only after CreateNew has returned.
    Logbook->Session.OpenNew(std::move(log));
    FocusCallEdit();
}
