// The HamCap link on the real main window, against an in-process HamCap that records what it is
// told and raises its events: the target each page gives, the settings sent first, the one sink
// per attachment, the exit request and the errors.
#include "mainwin_fixture.h"

#include "app/links/HamCapClientImpl.h"
#include "app/main/EditierenPage.h"
#include "app/main/HamCapLink.h"
#include "app/main/EingabePage.h"
#include "app/main/ListePage.h"
#include "app/main/AuswertungenPage.h"
#include "app/main/LogGrid.h"
#include "app/main/Program.h"
#include "app/reference/DxccAccess.h"
#include "app/reference/Maidenhead.h"
#include "app/windows/Map.h"
#include "platform/automation.h"
#include "platform/codec.h"
#include "platform/exceptions.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace platform;

namespace {

// HamCap as far as the logbook uses it: every put and call is recorded in order.
class FakeHamCap : public TNamedDispatch {
public:
    // These are the member names this fake answers to; Invoke gets them back through NameOf.
    FakeHamCap()
        : TNamedDispatch({"HomeLat", "HomeLon", "LongPath", "RealTimeClock", "Band", "DxLat", "DxLon", "DxCall", "Page",
                          "PredictPoint", "PredictArea", "Visible"}) {}
    // One put or method call, in arrival order; a method has "()" added and an empty value.
    struct Call {
        QString member;   // "PredictPoint()" for a method
        Variant value;
    };
    std::vector<Call> calls;
    TConnectionPoints points;

    // Members starting with "Predict" are methods and all others are properties. A call of the
    // wrong kind goes to Refuse. A put records its last argument as the value.
    Variant Invoke(DispId id, InvokeKind kind, const std::vector<Variant>& args) override {
        const bool method = NameOf(id).startsWith("Predict");
        if (method != (kind == InvokeKind::Method)) Refuse(id, "falsche Aufrufart");
        calls.push_back(method ? Call{NameOf(id) + "()", {}} : Call{NameOf(id), args.back()});
        return {};
    }
    int Advise(const QString& iid, const DispatchRef& sink) override {
        // Only the events interface, compared without case, goes into points, so Sinks counts just
        // those sinks.
        if (iid.compare(DIID_IHamCapEvents, Qt::CaseInsensitive) != 0) return TNamedDispatch::Advise(iid, sink);
        return points.Advise(iid, sink);
    }
    void Unadvise(const QString& iid, int cookie) override { points.Unadvise(iid, cookie); }

    int Sinks() const { return points.Count(DIID_IHamCapEvents); }
    // Fires e to every sink advised on the events interface.
    void Raise(THamCapEvent e) { points.Fire(DIID_IHamCapEvents, e); }
    QStringList Members() const {
        QStringList m;
        for (const Call& c : calls) m << c.member;
        return m;
    }
    // The value last put into the member; empty when it was never set.
    Variant Last(const QString& member) const {
        // Searches from the end, so after Band 0 and then 7 it returns 7.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->member == member) return it->value;
        return {};
    }
};

// Row 1 has a six-character locator, row 2 only a four-character one, and row 3 a two-character
// call and no locator.
const QStringList kLog = {
    "1;01.01.2024;10:00:00;20m;SSB;W1AW;59;59;;;;FN31PR;;;;",
    "2;01.01.2024;10:05:00;40m;CW;K1ABC;599;599;;;;FN42;;;;",
    "3;02.01.2024;11:00:00;2m;FM;AB;59;59;;;;;;;;",
};

class HamCapWindowTest : public MainWinTest {
protected:
    std::unique_ptr<TMainForm> form;
    std::vector<std::shared_ptr<FakeHamCap>> started;   // every HamCap started, the last one running

    // The factory makes a fake, registers it as running and records it. Later uses then attach to
    // that fake until it is revoked.
    void SetUp() override {
        MainWinTest::SetUp();
        ResetAutomationForTesting();
        RegisterAutomationServer(kHamCapProgId, [this] {
            auto server = std::make_shared<FakeHamCap>();
            RegisterActiveObject(kHamCapProgId, server);
            started.push_back(server);
            return server;
        });
    }
    void TearDown() override {
        // The window goes first, while the automation registry still holds its HamCap.
        form.reset();
        ResetAutomationForTesting();
        MainWinTest::TearDown();
    }
    void Open(const QStringList& ini = {}) { form = StartOnLog(kLog, ini); }
    // Needs at least one started HamCap; back() on an empty vector is undefined.
    FakeHamCap& HamCap() { return *started.back(); }
    // The shared handler picks HamCap because HamCapMenu is the sender it gets.
    void UseHamCap() { form->HamCapLink->HamCapMapMenuClick(form->HamCapMenu); }
    void Show(QWidget* page) { form->MainPageControl->setCurrentWidget(page); }
    // What went to HamCap as the target: "locator <lat> <lon>", "call <call>" or "area".
    QString Target() {
        const FakeHamCap& h = HamCap();
        const QStringList m = h.Members();
        // An area together with a point or call member gives "mixed", so a test expecting one
        // target fails.
        if (m.contains("PredictArea()")) return m.contains("DxLat") || m.contains("DxCall") ? "mixed" : "area";
        if (m.contains("DxCall")) return "call " + h.Last("DxCall").ToString();
        return QString("locator %1 %2").arg(h.Last("DxLat").ToDouble()).arg(h.Last("DxLon").ToDouble());
    }
    // Built like Target's string, so the expected and the sent coordinates are formatted alike.
    static QString AtLocator(const QString& loc) { return QString("locator %1 %2").arg(LocatToBreit(loc)).arg(LocatToLang(loc)); }
};

}  // namespace

TEST_F(HamCapWindowTest, EntryPageTriesLocatorFieldListLocatorCallFieldListCall) {
    struct Case { QString locator, call; int row; QString target; };
    // Worked cases: JO62 and row 2's FN42 are too short, so DL1 wins. JO6, DL and row 3 give
    // nothing, so row 2's K1ABC wins.
    const Case cases[] = {
        {"JO62QM", "DL1ABC", 2, AtLocator("JO62QM")},   // the locator wins over everything
        {"JO62", "DL1", 2, "call DL1"},                 // a 4-character locator does not count
        {"", "", 1, AtLocator("FN31PR")},               // the list's locator of the selected row
        {"JO6", "DL", 2, "call K1ABC"},                 // 2 characters are no call: the list's call
        {"", "DL", 3, "area"},                          // nothing counts
    };
    Open();
    Show(form->EingabeTS);
    for (const Case& c : cases) {
        // The first case has no HamCap yet; later ones drop the calls of the case before.
        if (!started.empty()) HamCap().calls.clear();
        form->EingabeTS->LocatorEdit->setText(c.locator);
        form->EingabeTS->CallEdit->setText(c.call);
        form->Liste2StringGrid->SetRow(c.row);
        UseHamCap();
        EXPECT_EQ(Target(), c.target) << c.locator.toStdString() << "/" << c.call.toStdString() << "/" << c.row;
        // Page 2 for an area and 1 for a point.
        EXPECT_EQ(HamCap().Last("Page").ToInt(), c.target == "area" ? 2 : 1);
    }
}

TEST_F(HamCapWindowTest, SettingsFirstThenTargetThenChart) {
    Open({"EigenerLocator=JO62QM"});
    form->EingabeTS->BandLabel->setText("6m");
    form->EingabeTS->LocatorEdit->setText("FN31PR");
    UseHamCap();
    // Settings go first, then target, page, prediction and visibility, in that order.
    EXPECT_EQ(HamCap().Members(), (QStringList{"HomeLat", "HomeLon", "LongPath", "RealTimeClock", "Band", "DxLat", "DxLon",
                                                "Page", "PredictPoint()", "Visible"}));
    // The home position comes from the own locator in the ini file.
    EXPECT_EQ(HamCap().Last("HomeLat"), Variant(LocatToBreit("JO62QM")));
    EXPECT_EQ(HamCap().Last("HomeLon"), Variant(LocatToLang("JO62QM")));
    EXPECT_EQ(HamCap().Last("LongPath"), Variant(false));
    EXPECT_EQ(HamCap().Last("RealTimeClock"), Variant(true));
    EXPECT_EQ(HamCap().Last("Band"), Variant(0)) << "6m is not in HamCap's table: index 0 as 80m";
    EXPECT_EQ(HamCap().Last("Visible"), Variant(true));

    form->EingabeTS->BandLabel->setText("10m");
    UseHamCap();
    // 10m is index 7 in the band table.
    EXPECT_EQ(HamCap().Last("Band"), Variant(7));
}

TEST(HamCapBand, IndexOfTheEntryMaskBand) {
    // Only 80m to 10m get 0 to 7. Other bands, "20M" and the empty string all give 0, so the
    // lookup is case-sensitive.
    const std::pair<const char*, int> cases[] = {{"80m", 0}, {"40m", 1}, {"30m", 2}, {"20m", 3}, {"17m", 4}, {"15m", 5},
                                                 {"12m", 6}, {"10m", 7}, {"6m", 0},  {"160m", 0}, {"20M", 0}, {"", 0}};
    for (const auto& [band, index] : cases) EXPECT_EQ(HamCapBandIndex(band), index) << band;
}

TEST_F(HamCapWindowTest, OtherPagesLookAtTheirOwnFieldsOrGrid) {
    Open();
    // This locator is ignored once another page is shown.
    form->EingabeTS->LocatorEdit->setText("JO62QM");   // the entry page's fields count only there
    Show(form->ListeTS);
    // Row 2's locator is too short, so its call K1ABC is the target.
    form->ListeStringGrid->SetRow(2);
    UseHamCap();
    EXPECT_EQ(Target(), "call K1ABC");

    HamCap().calls.clear();
    Show(form->EditierenTS);
    form->EditierenTS->eLocatorEdit->setText("JN58TD");
    form->EditierenTS->eCallEdit->setText("DL1ABC");
    UseHamCap();
    // On the edit page, its own locator beats its own call.
    EXPECT_EQ(Target(), AtLocator("JN58TD"));

    HamCap().calls.clear();
    Show(form->AuswertungenTS);
    UseHamCap();
    // The evaluation page gives an area.
    EXPECT_EQ(Target(), "area");
}

TEST_F(HamCapWindowTest, ThreeUsesConnectOneSinkAndOneErrorMessage) {
    Open();
    EXPECT_EQ(form->HamCapMenu->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(form->MapMenu->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    form->HamCapMenu->trigger();   // the menu item runs the shared handler
    // Three uses: the menu item and two direct calls.
    for (int i = 0; i < 2; ++i) UseHamCap();
    ASSERT_EQ(started.size(), 1u) << "the later uses attach to the running HamCap";
    EXPECT_EQ(HamCap().Members().count("PredictPoint()"), 3);
    // One sink and a non-zero connection cookie, however many uses.
    EXPECT_EQ(HamCap().Sinks(), 1);
    EXPECT_NE(form->Logbook->HamCapConnection, 0);
    dialogs.clear();
    HamCap().Raise(heError);
    EXPECT_EQ(dialogs.texts(), QStringList{"HamCap hat einen Fehler gemeldet!"});
    EXPECT_EQ(dialogs.seen[0].kind, MsgKind::Error);
    HamCap().Raise(heMapChange);
    HamCap().Raise(heChartChange);
    // Only the error event shows a dialog; the map and chart events add none.
    EXPECT_TRUE(dialogs.texts().size() == 1) << "the change events do nothing";
}

TEST_F(HamCapWindowTest, ExitRequestDisconnectsAndTheNextUseConnectsAnew) {
    Open();
    UseHamCap();
    const int first = form->Logbook->HamCapConnection;
    // Exit request: the sink is removed, the cookie zeroed and the object emptied.
    HamCap().Raise(heExitRequest);
    EXPECT_EQ(HamCap().Sinks(), 0);
    EXPECT_EQ(form->Logbook->HamCapConnection, 0);
    EXPECT_TRUE(form->Logbook->HamCapObject.IsEmpty());

    UseHamCap();
    EXPECT_EQ(HamCap().Sinks(), 1);
    EXPECT_NE(form->Logbook->HamCapConnection, 0);
    // Attaching again gives a new cookie.
    EXPECT_NE(form->Logbook->HamCapConnection, first);
    EXPECT_FALSE(form->Logbook->HamCapObject.IsEmpty());
}

TEST_F(HamCapWindowTest, HamCapEndedWithoutExitRequestGetsNoStaleConnection) {
    Open();
    UseHamCap();
    FakeHamCap& old = HamCap();
    // Revoked from the running table, so the next use calls the factory again.
    RevokeActiveObject(kHamCapProgId);   // it ended without a word; the next use starts another
    UseHamCap();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(old.Sinks(), 0);
    EXPECT_EQ(HamCap().Sinks(), 1);
    dialogs.clear();
    HamCap().Raise(heError);
    // Exactly one error dialog: the old HamCap kept no sink, and the new one has no doubled sink.
    EXPECT_EQ(dialogs.texts().size(), 1);
}

TEST_F(HamCapWindowTest, NoHamCapOnThisSystemIsThePlatformsMessage) {
    Open();
    // The factory is gone too, so the next use throws.
    ResetAutomationForTesting();   // no server of that identifier
    try {
        UseHamCap();
        ADD_FAILURE() << "no error";
    } catch (const EOleSysError& e) {
        EXPECT_TRUE(e.Message().contains("HamCap.HamCapApp")) << e.Message().toStdString();
    }
    // A failed start leaves no connection or object behind.
    EXPECT_EQ(form->Logbook->HamCapConnection, 0);
    EXPECT_TRUE(form->Logbook->HamCapObject.IsEmpty());
}

TEST_F(HamCapWindowTest, BadOwnLocatorLeavesHamCapsEarlierSettings) {
    Open();
    UseHamCap();
    const size_t before = HamCap().calls.size();
    form->Logbook->Ini->WriteString("Allgemein", "EigenerLocator", "XX");
    // "XX" fails to convert before any put, so the call count stays the same.
    EXPECT_THROW(UseHamCap(), EConvertError);
    EXPECT_EQ(HamCap().calls.size(), before);
}

TEST_F(HamCapWindowTest, MapButtonSendsItsDecimalFieldsAsAChart) {
    Open();
    // The fields use decimal commas.
    form->HamCapLink->MapHamCapBtnRequest("52,5", "-13,25");
    EXPECT_EQ(HamCap().Last("DxLat"), Variant(52.5));
    EXPECT_EQ(HamCap().Last("DxLon"), Variant(-13.25));
    // mid(5) skips the five settings sent first.
    EXPECT_EQ(HamCap().Members().mid(5), (QStringList{"DxLat", "DxLon", "Page", "PredictPoint()", "Visible"}));

    HamCap().calls.clear();
    EXPECT_THROW(form->HamCapLink->MapHamCapBtnRequest("", "13,25"), EConvertError);
    // Only the settings arrive; the empty latitude fails afterwards.
    EXPECT_EQ(HamCap().Members(), (QStringList{"HomeLat", "HomeLon", "LongPath", "RealTimeClock", "Band"}))
        << "the conversion fails after HamCap has been attached";
}

TEST(HamCapSink, AnswersByIdentifierAndAlwaysSucceeds) {
    QStringList got;
    // Handlers in the order exit, error, map, chart.
    auto sink = std::make_shared<TClockSink>(THamCapEventHandlers{[&] { got << "exit"; }, [&] { got << "error"; },
                                                                  [&] { got << "map"; }, [&] { got << "chart"; }});
    // That identifier, IDispatch and IUnknown all give the sink itself; any other gives null.
    EXPECT_EQ(sink->QueryInterface("{2ac3dcd0-5cc9-4c67-8c76-b82876d14930}"), sink.get());
    EXPECT_EQ(sink->QueryInterface(IID_IDispatch), sink.get());
    EXPECT_EQ(sink->QueryInterface(IID_IUnknown), sink.get());
    EXPECT_EQ(sink->QueryInterface("{00000000-0000-0000-0000-000000000001}"), nullptr);
    EXPECT_EQ(sink->GetTypeInfoCount(), 0);
    // There is no type info or name lookup, so callers must use numeric ids.
    EXPECT_THROW(sink->GetTypeInfo(0), EOleSysError);
    EXPECT_THROW(sink->GetIDOfName("ExitRequest"), EOleSysError);
    for (DispId id : {0, 4, 3, 2, 1, 5, -1})
        EXPECT_TRUE(sink->Invoke(id, InvokeKind::Method, {Variant("ignored")}).IsEmpty());
    // From this order: id 4 runs chart, 3 map, 2 error and 1 exit; 0, 5 and -1 run nothing. Every
    // call returns empty.
    EXPECT_EQ(got, (QStringList{"chart", "map", "error", "exit"}));

    testutil::DialogRecorder dialogs;
    // A handler that throws EOleSysError has its message shown, and Invoke still returns empty.
    TClockSink failing({[] { throw EOleSysError("weg"); }, {}, {}, {}});
    EXPECT_TRUE(failing.Invoke(heExitRequest, InvokeKind::Method, {}).IsEmpty());
    EXPECT_EQ(dialogs.texts(), QStringList{"weg"}) << "shown here, not passed back into HamCap";
    EXPECT_TRUE(failing.Invoke(heError, InvokeKind::Method, {}).IsEmpty()) << "an event without handler";
}

namespace {

// "Weltkarte": the same targets go to the map window, and HamCap is left alone.
class MapMenuTest : public HamCapWindowTest {
protected:
    std::unique_ptr<TMapForm> map;
    // The global MapForm lets the shared handler find this map. The map reads the logbook's ini.
    void OpenWithMap() {
        Open();
        map = std::make_unique<TMapForm>();
        map->Ini = form->Logbook->Ini.get();
        MapForm = map.get();
    }
    void TearDown() override {
        MapForm = nullptr;
        map.reset();
        // The test writes its own DXCC files, so the cached reference data is dropped.
        dxcc::ResetCache();
        HamCapWindowTest::TearDown();
    }
    // MapMenu as sender sends the targets to the map instead of HamCap.
    void UseMap() { form->HamCapLink->HamCapMapMenuClick(form->MapMenu); }
    // Longitude first, then latitude.
    QString Decimals() const { return map->LangMemo->text() + " " + map->BreitMemo->text(); }
};

}  // namespace

TEST_F(MapMenuTest, LocatorOrEntityPositionOnTheMap) {
    dir.write("DXCC.csv", ToAnsi("Kopf\r\n1;Testland;EU;42;CQ 14;10,5;-51,25;Normalzeit;NZ;Sommerzeit;SZ;1;1;01:00;01:00;;;TL\r\n"));
    // Maps prefix TL to entry 1 of the CSV, whose longitude is 10,5 and latitude -51,25; the cache
    // reset makes the files be read.
    dir.write("DXCC.ini", "[DXCC]\r\nTL=1\r\n");
    dxcc::ResetCache();
    OpenWithMap();
    form->EingabeTS->LocatorEdit->setText("JO62QM");
    UseMap();
    EXPECT_TRUE(map->isVisible());
    EXPECT_EQ(Decimals(), worldmap::Decimal4(LocatToLang("JO62QM")) + " " + worldmap::Decimal4(LocatToBreit("JO62QM")));
    EXPECT_EQ(map->LocMemo->text(), "JO62QM");

    form->EingabeTS->LocatorEdit->clear();
    form->EingabeTS->CallEdit->setText("TL8AA");
    // Row 3 gives no target, so the call TL8AA's entity is used.
    form->Liste2StringGrid->SetRow(3);   // its locator is empty and its call too short
    UseMap();
    EXPECT_EQ(Decimals(), "10,5000 -51,2500") << "the entity's longitude and latitude";
    form->EingabeTS->CallEdit->setText("XX9XX");
    UseMap();
    EXPECT_EQ(Decimals(), "0,0000 0,0000") << "no entity: both 0";
    EXPECT_TRUE(started.empty()) << "HamCap is not started for the map";
}

TEST_F(MapMenuTest, NoTargetEmptiesTheFieldsAndRestsTheMarker) {
    OpenWithMap();
    // Moves the marker away first, so the reset to its resting place shows.
    map->SetPosition(13.25, 52.5);
    Show(form->AuswertungenTS);
    UseMap();
    EXPECT_TRUE(map->isVisible());
    // The marker's resting place when there is no target.
    EXPECT_EQ(map->PositionShape->pos(), QPoint(544, 342));
    for (QLineEdit* e : {map->LangMemo, map->BreitMemo, map->LangGrad1Memo, map->LangMin1Memo, map->BreitGrad1Memo,
                         map->BreitMin1Memo, map->LangGrad2Memo, map->LangMin2Memo, map->LangSekMemo, map->BreitGrad2Memo,
                         map->BreitMin2Memo, map->BreitSekMemo, map->LocMemo})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
}

TEST_F(HamCapWindowTest, TheProgramsMapButtonGoesToHamCap) {
    WriteLog("dl.log", kLog);
    WriteIni({"[Allgemein]", "LastLogFileName=dl.log"});
    TProgram program;
    program.CreateWindows();
    // The first argument is the longitude: -13.25 arrives as DxLon and 52.5 as DxLat.
    MapForm->SetPosition(-13.25, 52.5);
    MapForm->HamCapBtn->click();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(Target(), "locator 52.5 -13.25");
    program.DestroyWindows();
}
