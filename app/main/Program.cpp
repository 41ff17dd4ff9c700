#include "Program.h"

#include "HamCapLink.h"
#include "MainForm.h"
#include "app/windows/About.h"
#include "app/windows/Clock.h"
#include "app/windows/Dateiformate.h"
#include "app/windows/Doppelt.h"
#include "app/windows/DxccInfo.h"
#include "app/windows/HotKey.h"
#include "app/windows/Map.h"
#include "app/windows/QslInShow.h"
#include "app/windows/QslPresentation.h"
#include "app/windows/Text.h"
#include "app/language/Language.h"
#include "app/language/UiText.h"
#include "app/reference/Maidenhead.h"
#include "converter/ConverterText.h"
#include "converter/LogConverterForm.h"
#include "logfile/ProgramFolder.h"
#include "platform/application.h"
#include "platform/dialogs.h"

TProgram::TProgram() = default;
TProgram::~TProgram() { DestroyWindows(); }

TMainForm* TProgram::Main() const { return order_.empty() ? nullptr : static_cast<TMainForm*>(order_.front()); }

void TProgram::CreateWindows() {
    MainForm = new TMainForm;
    order_.push_back(MainForm);
    auto add = [this](auto*& global, auto* window) {
        global = window;
        order_.push_back(window);
    };
    add(TextForm, new TTextForm);
    add(HotKeyForm, new THotKeyForm);
    add(DoppeltForm, new TDoppeltForm);
    add(LogConverterForm, new TLogConverterForm);
    TMainForm* main = MainForm;
    add(ClockForm, new TClockForm({[main] { return main->Logbook->Ini.get(); }, [main] { return main->Logbook->UtcOffsetDays; },
                                   [main] { main->Logbook->SaveSettings(); }, [main] { return static_cast<QWidget*>(main); }}));
    add(QslInShowForm, new TQslInShowForm);
    add(DateiformateForm, new TDateiformateForm);
    // A log opened from the file-types window opens as from the log-file menu.
    DateiformateForm->LogFileMenuClick = [](QAction* item) {
        if (MainForm) MainForm->LogFileMenuClick(item);
    };
    add(AboutForm, new TAboutForm);
    add(QslPresentationForm, new TQslPresentationForm);
    add(DxccInfoForm, new TDxccInfoForm);
    add(MapForm, new TMapForm);
    MapForm->Ini = MainForm->Logbook->Ini.get();
    MapForm->HamCapRequest = [main](const QString& breit, const QString& lang) { main->HamCapLink->MapHamCapBtnRequest(breit, lang); };
    // What the language file sets beyond the windows: the locator message and the converter's table.
    SetInvalidLocatorText([] { return UiText()[6]; });
    language::SetConverterTextSink([](int i, const QString& t) {
        if (LogConverterForm) LogConverterForm->SetConverterText(i, t);
        else ConverterText()[size_t(i)] = t;
    });
}

void TProgram::DestroyWindows() {
    while (order_.size() > 1) {
        delete order_.back();
        order_.pop_back();
    }
    TextForm = nullptr;
    HotKeyForm = nullptr;
    DoppeltForm = nullptr;
    LogConverterForm = nullptr;
    ClockForm = nullptr;
    QslInShowForm = nullptr;
    DateiformateForm = nullptr;
    AboutForm = nullptr;
    QslPresentationForm = nullptr;
    DxccInfoForm = nullptr;
    MapForm = nullptr;
    if (order_.empty()) return;
    TMainForm* main = Main();
    try {
        main->FormDestroy();
    } catch (...) {
        platform::TApplication::HandleCurrentException();
    }
    delete main;
    order_.clear();
}

int RunKivo(int argc, char** argv, const std::function<void(TMainForm&)>& shown) {
    platform::TApplication app(argc, argv);
    platform::SetApplicationTitle("Kivo");
    app.setApplicationName("Kivo");
    // The run ends when the main window closes, also while a modeless side window is shown.
    app.setQuitOnLastWindowClosed(false);
    if (!PrepareProgramFolderAtStart()) return 1;
    TProgram program;
    program.CreateWindows();
    TMainForm* main = program.Main();
    QObject::connect(main, &TMainForm::Closed, &app, &QCoreApplication::quit);
    if (const int rc = language::RunFirstLanguageLoad([main] { main->LoadLanguage(); })) return rc;
    main->show();
    ClockForm->FollowShowSetting();
    // The keyboard goes to the main window's call field, also when a message box of the start
    // had it and the window system gives it to no window after the box.
    main->activateWindow();
    if (shown) shown(*main);
    const int code = app.exec();
    program.DestroyWindows();
    return code;
}
