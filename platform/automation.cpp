/*
 * Implements the automation layer. A registry for the whole process maps lower-case program
 * identifiers to server factories and to running objects. Variant converts between the kinds it
 * holds and throws EOleSysError where a kind has no such form. The call-by-name functions unwrap
 * an object variant, turn the member name into a dispatch identifier and pass it to Invoke with
 * the matching kind. TNamedDispatch resolves names by list index, and TConnectionPoints keeps
 * event sinks by interface and cookie and calls them on Fire.
 */
#include "automation.h"

#include "exceptions.h"
#include "sysutils.h"

#include <QHash>
#include <cmath>

namespace platform {

// The built-in "Excel.Application", made by the spreadsheet server (xlsxapplication.cpp), which
// itself builds on this layer.
DispatchRef CreateXlsxExcelApplication();

namespace {

struct Registry {
    QHash<QString, AutomationServerFactory> servers;  // by lower-case identifier
    QHash<QString, DispatchRef> running;

    // Builtins clears both tables, so ResetAutomationForTesting drops servers registered later and
    // every running object.
    Registry() { Builtins(); }
    void Builtins() {
        servers.clear();
        running.clear();
        servers.insert("excel.application", &CreateXlsxExcelApplication);
    }
};

// The registry is built on the first call, so the first registration or lookup already finds the
// built-in server.
Registry& Reg() {
    static Registry r;
    return r;
}

// This throws for any non-object variant and also for an object variant that holds a null pointer.
DispatchRef ObjectOf(const Variant& v) {
    if (v.type() != Variant::Type::Dispatch || !v.ToDispatch())
        throw EOleSysError("Variante referenziert kein Automatisierungsobjekt");
    return v.ToDispatch();
}

}  // namespace

// ---- Variant ---------------------------------------------------------------------------

bool Variant::ToBool() const {
    switch (type_) {
        case Type::Boolean: case Type::Integer: return int_ != 0;
        case Type::Double: return double_ != 0;
        // "true" and "false" match in any case. Any other text is read as an integer, so "2" gives
        // true and "abc" throws from ToInt with its message.
        case Type::String:
            if (string_.compare("true", Qt::CaseInsensitive) == 0) return true;
            if (string_.compare("false", Qt::CaseInsensitive) == 0) return false;
            return ToInt() != 0;
        case Type::Empty: return false;
        default: break;
    }
    throw EOleSysError("Typen unverträglich: " + Describe() + " ist kein Boolean");
}

int Variant::ToInt() const {
    switch (type_) {
        case Type::Boolean: return int_ ? -1 : 0;
        case Type::Integer: return int_;
        case Type::Double:
            // nearbyint rounds in the current rounding mode, which defaults to halves to even: 2.5
            // gives 2 and 3.5 gives 4. The bound keeps the rounded value inside int, while NaN,
            // infinities and larger magnitudes fall through to the error.
            if (std::isfinite(double_) && std::fabs(double_) < 2147483647.5) return int(std::nearbyint(double_));
            break;
        case Type::String: {
            int v;
            if (TryStrToInt(string_, v)) return v;
            break;
        }
        case Type::Empty: return 0;
        default: break;
    }
    throw EOleSysError("Typen unverträglich: " + Describe() + " ist keine ganze Zahl");
}

double Variant::ToDouble() const {
    switch (type_) {
        case Type::Boolean: return int_ ? -1 : 0;
        case Type::Integer: return int_;
        case Type::Double: return double_;
        case Type::String: {
            double v;
            if (TryStrToFloat(string_, v)) return v;
            break;
        }
        case Type::Empty: return 0;
        default: break;
    }
    throw EOleSysError("Typen unverträglich: " + Describe() + " ist keine Zahl");
}

QString Variant::ToString() const {
    switch (type_) {
        case Type::Boolean: return int_ ? "True" : "False";
        case Type::Integer: return QString::number(int_);
        case Type::Double: return FloatToStr(double_);
        case Type::String: return string_;
        case Type::Empty: return QString();
        default: break;
    }
    // Only Dispatch reaches this throw.
    throw EOleSysError("Typen unverträglich: ein Objekt ist kein Text");
}

DispatchRef Variant::ToDispatch() const {
    if (type_ != Type::Dispatch) throw EOleSysError("Typen unverträglich: " + Describe() + " ist kein Objekt");
    // The pointer returned here may be null; ObjectOf checks for that.
    return object_;
}

QString Variant::Describe() const {
    switch (type_) {
        case Type::Empty: return "Empty";
        case Type::Boolean: return int_ ? "Boolean true" : "Boolean false";
        case Type::Integer: return "Integer " + QString::number(int_);
        case Type::Double: return "Double " + FloatToStr(double_);
        case Type::String: return "String \"" + string_ + "\"";
        case Type::Dispatch: return "Object";
    }
    return QString();
}

// Values of different types are never equal: Integer 1 differs from Double 1.0 and from Boolean
// true. Doubles compare with ==, so NaN is unequal to itself, and objects compare by pointer
// identity.
bool Variant::operator==(const Variant& o) const {
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Empty: return true;
        case Type::Boolean: case Type::Integer: return int_ == o.int_;
        case Type::Double: return double_ == o.double_;
        case Type::String: return string_ == o.string_;
        case Type::Dispatch: return object_ == o.object_;
    }
    return false;
}

// ---- IDispatch and the calls by name ----------------------------------------------------

const QString IID_IUnknown = QStringLiteral("{00000000-0000-0000-C000-000000000046}");
const QString IID_IDispatch = QStringLiteral("{00020400-0000-0000-C000-000000000046}");

// TConnectionPoints::Advise takes a null answer from a sink as a refusal.
IDispatch* IDispatch::QueryInterface(const QString& iid) {
    if (iid.compare(IID_IUnknown, Qt::CaseInsensitive) == 0 || iid.compare(IID_IDispatch, Qt::CaseInsensitive) == 0)
        return this;
    return nullptr;
}

void IDispatch::GetTypeInfo(int) { throw EOleSysError("GetTypeInfo: nicht implementiert"); }

int IDispatch::Advise(const QString& eventInterface, const DispatchRef&) {
    throw EOleSysError("Das Objekt hat keine Verbindungsstelle f\u00fcr " + eventInterface);
}

void IDispatch::Unadvise(const QString& eventInterface, int) {
    throw EOleSysError("Das Objekt hat keine Verbindungsstelle f\u00fcr " + eventInterface);
}

Variant OlePropertyGet(const Variant& object, const QString& name, const std::vector<Variant>& args) {
    const DispatchRef o = ObjectOf(object);
    // GetIDOfName throws for an unknown name, so Invoke only ever gets resolved identifiers.
    return o->Invoke(o->GetIDOfName(name), InvokeKind::PropertyGet, args);
}

void OlePropertyPut(const Variant& object, const QString& name, const Variant& value) {
    const DispatchRef o = ObjectOf(object);
    o->Invoke(o->GetIDOfName(name), InvokeKind::PropertyPut, {value});
}

Variant OleFunction(const Variant& object, const QString& name, const std::vector<Variant>& args) {
    const DispatchRef o = ObjectOf(object);
    return o->Invoke(o->GetIDOfName(name), InvokeKind::Method, args);
}

Variant CreateOleObject(const QString& progId) {
    // An entry holding an empty function counts as missing, like an absent one.
    const auto it = Reg().servers.constFind(progId.toLower());
    if (it == Reg().servers.constEnd() || !*it) throw EOleSysError("Ung\u00fcltige Klassenzeichenfolge: " + progId + " (auf diesem System ist kein Automatisierungsserver dieses Namens registriert)");
    // The factory runs on every call; a null result is an error.
    DispatchRef object = (*it)();
    if (!object) throw EOleSysError("Der Server " + progId + " konnte nicht gestartet werden");
    return Variant(object);
}

Variant GetActiveOleObject(const QString& progId) {
    // This only looks up objects put there by RegisterActiveObject and never starts a server.
    const auto it = Reg().running.constFind(progId.toLower());
    if (it == Reg().running.constEnd()) throw EOleSysError("Vorgang nicht verf\u00fcgbar: " + progId + " l\u00e4uft nicht");
    return Variant(*it);
}

int InterfaceConnect(const Variant& source, const QString& eventInterface, const DispatchRef& sink) {
    return ObjectOf(source)->Advise(eventInterface, sink);
}

void InterfaceDisconnect(const Variant& source, const QString& eventInterface, int cookie) {
    ObjectOf(source)->Unadvise(eventInterface, cookie);
}

void RegisterAutomationServer(const QString& progId, AutomationServerFactory factory) {
    // A second registration of the same identifier replaces the first.
    if (factory) Reg().servers.insert(progId.toLower(), std::move(factory));
    else Reg().servers.remove(progId.toLower());
}

// The table holds a shared reference, which keeps the object alive until RevokeActiveObject or a
// reset.
void RegisterActiveObject(const QString& progId, const DispatchRef& object) { Reg().running.insert(progId.toLower(), object); }

void RevokeActiveObject(const QString& progId) { Reg().running.remove(progId.toLower()); }

void ResetAutomationForTesting() { Reg().Builtins(); }

// ---- helpers for servers ------------------------------------------------------------------

DispId TNamedDispatch::GetIDOfName(const QString& name) {
    // Linear search, and the first match wins, so a name listed twice resolves to its first index.
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    throw EOleSysError("Unbekannter Name: " + name);
}

void TNamedDispatch::Refuse(DispId id, const QString& why) const {
    // The member's name is used when the id is in range, else the number: id 7 on a three-name
    // list gives "7: why".
    throw EOleSysError(QString("%1: %2").arg(id >= 0 && id < names_.size() ? names_[id] : QString::number(id), why));
}

int TConnectionPoints::Advise(const QString& eventInterface, const DispatchRef& sink) {
    if (!sink) throw EOleSysError("Keine Ereignissenke f\u00fcr " + eventInterface);
    // The sink itself must answer QueryInterface for the event interface.
    if (!sink->QueryInterface(eventInterface))
        throw EOleSysError("Die Ereignissenke unterst\u00fctzt die Schnittstelle " + eventInterface + " nicht");
    // Cookies count up from 1 for each connection-points object.
    const int cookie = next_++;
    // The interface is stored upper-case, so Unadvise, Fire and Count match it in any case.
    sinks_.push_back({eventInterface.toUpper(), cookie, sink});
    return cookie;
}

void TConnectionPoints::Unadvise(const QString& eventInterface, int cookie) {
    const QString iid = eventInterface.toUpper();
    // Both interface and cookie must match, so a right cookie given with another interface throws.
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it)
        if (it->iid == iid && it->cookie == cookie) {
            sinks_.erase(it);
            return;
        }
    throw EOleSysError(QString("Keine Verbindung mit dem Cookie %1 f\u00fcr %2").arg(cookie).arg(eventInterface));
}

void TConnectionPoints::Fire(const QString& eventInterface, DispId id, const std::vector<Variant>& args) {
    const QString iid = eventInterface.toUpper();
    std::vector<DispatchRef> targets;  // a sink may disconnect while it handles the event
    for (const Sink& s : sinks_)
        if (s.iid == iid) targets.push_back(s.sink);
    // Sinks are called in the order they connected, and the copied references keep a sink that
    // disconnects alive until its call returns. An exception from one sink skips the rest.
    for (const DispatchRef& t : targets) t->Invoke(id, InvokeKind::Method, args);
}

int TConnectionPoints::Count(const QString& eventInterface) const {
    const QString iid = eventInterface.toUpper();
    int n = 0;
    // The comparison adds 1 or 0.
    for (const Sink& s : sinks_) n += s.iid == iid;
    return n;
}

}  // namespace platform
