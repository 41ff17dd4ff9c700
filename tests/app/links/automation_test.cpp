/*
 * Tests the platform's automation layer: a named server factory is registered, then created and
 * attached to by ProgID, and its members are reached by name for property put, property get and
 * method calls, with events delivered to a connected sink. Server treats dispatch ids as positions
 * in its name list: ids 0–3 are properties kept in values, 4 counts predictions and 5 fires the
 * event. Sink refuses name lookups, so event delivery must go by id. Global registrations are
 * reset at the start and end so that no server leaks into other tests.
 */
#include "platform/automation.h"
#include "platform/exceptions.h"

#include "testutil.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The event interface id; Sink answers QueryInterface only for this id, and Quit fires on it.
const QString kEvents = "{2AC3DCD0-5CC9-4C67-8C76-B82876D14930}";

// A server with one property of each kind and an event interface.
class Server : public TNamedDispatch {
public:
    // "homelat" is put in lower case later and read back as "HomeLat", so member names are matched
    // regardless of case.
    Server() : TNamedDispatch({"HomeLat", "LongPath", "Band", "DxCall", "PredictPoint", "Quit"}) {}
    Variant values[4];
    int predicted = 0;
    TConnectionPoints points;
    Variant Invoke(DispId id, InvokeKind kind, const std::vector<Variant>& args) override {
        if (id == 4) { ++predicted; return {}; }
        // Quit sends event id 1 to every sink advised on kEvents, which is what sink->got records.
        if (id == 5) { points.Fire(kEvents, 1); return {}; }
        if (kind == InvokeKind::PropertyPut) { values[id] = args.at(0); return {}; }
        return values[id];
    }
    int Advise(const QString& iid, const DispatchRef& sink) override { return points.Advise(iid, sink); }
    void Unadvise(const QString& iid, int cookie) override { points.Unadvise(iid, cookie); }
};

// A sink that answers by dispatch identifier only, as event sinks do.
class Sink : public IDispatch {
public:
    std::vector<DispId> got;
    IDispatch* QueryInterface(const QString& iid) override {
        return iid == kEvents ? this : IDispatch::QueryInterface(iid);
    }
    // An event sink is never asked for a name; a name-based call into it fails here.
    DispId GetIDOfName(const QString&) override { throw EOleSysError("nicht implementiert"); }
    Variant Invoke(DispId id, InvokeKind, const std::vector<Variant>&) override {
        got.push_back(id);
        return {};
    }
};

TEST(Automation, CreateAttachPutGetCallAndEvents) {
    ResetAutomationForTesting();
    // Before registration, both attaching and creating fail with EOleSysError.
    EXPECT_THROW(GetActiveOleObject("HamCap.HamCapApp"), EOleSysError);
    EXPECT_THROW(CreateOleObject("HamCap.HamCapApp"), EOleSysError);
    auto server = std::make_shared<Server>();
    // The factory also registers the server as the active object, so a later GetActiveOleObject
    // returns the very object CreateOleObject made.
    RegisterAutomationServer("HamCap.HamCapApp", [server] {
        RegisterActiveObject("HamCap.HamCapApp", server);
        return server;
    });
    // The lower-case ProgID still finds the factory registered as "HamCap.HamCapApp".
    const Variant created = CreateOleObject("hamcap.hamcapapp");
    const Variant attached = GetActiveOleObject("HamCap.HamCapApp");
    EXPECT_EQ(attached, created);

    OlePropertyPut(attached, "homelat", 50.5);
    OlePropertyPut(attached, "LongPath", false);
    OlePropertyPut(attached, "Band", 3);
    OlePropertyPut(attached, "DxCall", "W1AW");
    EXPECT_EQ(OlePropertyGet(attached, "HomeLat").ToDouble(), 50.5);
    EXPECT_EQ(OlePropertyGet(attached, "LongPath"), Variant(false));
    EXPECT_EQ(OlePropertyGet(attached, "Band").ToInt(), 3);
    EXPECT_EQ(OlePropertyGet(attached, "DxCall").ToString(), "W1AW");
    OleFunction(attached, "PredictPoint");
    EXPECT_EQ(server->predicted, 1);
    // An unknown member name and an empty Variant both fail as EOleSysError, not as a crash.
    EXPECT_THROW(OleFunction(attached, "NoSuchMember"), EOleSysError);
    EXPECT_THROW(OleFunction(Variant(), "PredictPoint"), EOleSysError);

    auto sink = std::make_shared<Sink>();
    const int cookie = InterfaceConnect(attached, kEvents, sink);
    EXPECT_NE(cookie, 0);
    OleFunction(attached, "Quit");
    EXPECT_EQ(sink->got, std::vector<DispId>{1});
    // After disconnecting, a second Quit reaches no sink, and disconnecting the same cookie again
    // throws.
    InterfaceDisconnect(attached, kEvents, cookie);
    OleFunction(attached, "Quit");
    EXPECT_EQ(sink->got.size(), 1u);
    EXPECT_THROW(InterfaceDisconnect(attached, kEvents, cookie), EOleSysError);

    RevokeActiveObject("HamCap.HamCapApp");
    EXPECT_THROW(GetActiveOleObject("HamCap.HamCapApp"), EOleSysError);
    ResetAutomationForTesting();
}

// Conversions follow a comma decimal separator: "1,5" reads as 1.5 and 2.5 prints as "2,5"; true
// converts to -1, and Describe gives the type name followed by the quoted value.
TEST(Automation, VariantConversions) {
    EXPECT_EQ(Variant("12").ToInt(), 12);
    EXPECT_EQ(Variant("1,5").ToDouble(), 1.5);
    EXPECT_EQ(Variant(true).ToInt(), -1);
    EXPECT_EQ(Variant(2.5).ToString(), "2,5");
    EXPECT_THROW(Variant("x").ToInt(), EOleSysError);
    EXPECT_THROW(Variant(1).ToDispatch(), EOleSysError);
    EXPECT_EQ(Variant("a").Describe(), "String \"a\"");
}

}  // namespace
