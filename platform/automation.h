#pragma once
// COM-style automation: servers found by program identifier, late-bound calls by member name
// (property put, property get, method call) with Boolean, 32-bit integer, double and text
// arguments, and event sinks connected to an event interface and disconnected by cookie.
// Servers run in-process; a running server registers itself so that attaching finds it.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class IDispatch;
using DispatchRef = std::shared_ptr<IDispatch>;

// An automation value.
class Variant {
public:
    enum class Type { Empty, Boolean, Integer, Double, String, Dispatch };
    Variant() = default;
    Variant(bool v) : type_(Type::Boolean), int_(v) {}
    Variant(int v) : type_(Type::Integer), int_(v) {}
    Variant(double v) : type_(Type::Double), double_(v) {}
    Variant(const QString& v) : type_(Type::String), string_(v) {}
    Variant(const char* v) : type_(Type::String), string_(QString::fromUtf8(v)) {}
    Variant(DispatchRef v) : type_(Type::Dispatch), object_(std::move(v)) {}

    Type type() const { return type_; }
    bool IsEmpty() const { return type_ == Type::Empty; }
    // Conversions as automation does them; EOleSysError when the value has no such form.
    bool ToBool() const;
    int ToInt() const;
    double ToDouble() const;
    QString ToString() const;
    DispatchRef ToDispatch() const;  // EOleSysError unless it holds an object
    // "Boolean true", "Integer 2", "String \"x\"": for messages and test records.
    QString Describe() const;
    bool operator==(const Variant& o) const;

private:
    Type type_ = Type::Empty;
    int int_ = 0;
    double double_ = 0;
    QString string_;
    DispatchRef object_;
};

enum class InvokeKind { Method, PropertyGet, PropertyPut };
using DispId = int;

// The identifiers of the base interface and of the dispatch interface.
extern const QString IID_IUnknown;
extern const QString IID_IDispatch;

// A late-bound object. Member names are matched without regard to case. The reference count is
// the shared pointer's: an object frees itself when the last holder lets it go.
class IDispatch {
public:
    virtual ~IDispatch() = default;
    // The interface of that identifier (matched without regard to case), or null when the object
    // does not support it. Every object is its base and its dispatch interface.
    virtual IDispatch* QueryInterface(const QString& iid);
    // The object's type descriptions: none unless it says so.
    virtual int GetTypeInfoCount() { return 0; }
    // EOleSysError "nicht implementiert" unless the object has type descriptions.
    virtual void GetTypeInfo(int index);
    // EOleSysError "Unbekannter Name" when the object has no such member.
    virtual DispId GetIDOfName(const QString& name) = 0;
    // For a property put the value is the last argument.
    virtual Variant Invoke(DispId id, InvokeKind kind, const std::vector<Variant>& args) = 0;
    // Connection points: a sink connected to an event interface (its identifier, such as
    // "{2AC3DCD0-...}") gets the events as Invoke calls by dispatch identifier. The cookie is never
    // 0. Objects without events refuse with EOleSysError, and so does a connection point whose
    // sink answers its QueryInterface for the event interface with null.
    virtual int Advise(const QString& eventInterface, const DispatchRef& sink);
    virtual void Unadvise(const QString& eventInterface, int cookie);
};

// Late-bound calls by name on an object held in a variant (EOleSysError for an empty variant).
Variant OlePropertyGet(const Variant& object, const QString& name, const std::vector<Variant>& args = {});
void OlePropertyPut(const Variant& object, const QString& name, const Variant& value);
Variant OleFunction(const Variant& object, const QString& name, const std::vector<Variant>& args = {});

// Starts a new server of the program identifier; EOleSysError when there is none.
Variant CreateOleObject(const QString& progId);
// The running server registered for the identifier; EOleSysError when none runs.
Variant GetActiveOleObject(const QString& progId);
// Connects a sink to the source's event interface; the cookie.
int InterfaceConnect(const Variant& source, const QString& eventInterface, const DispatchRef& sink);
void InterfaceDisconnect(const Variant& source, const QString& eventInterface, int cookie);

// ---- for servers ----

// Makes a server known by its program identifier (matched without regard to case); an empty
// factory removes it. The built-in ones are known from the start.
using AutomationServerFactory = std::function<DispatchRef()>;
void RegisterAutomationServer(const QString& progId, AutomationServerFactory factory);
// The running-object table: a server that runs registers itself; revoking forgets it.
void RegisterActiveObject(const QString& progId, const DispatchRef& object);
void RevokeActiveObject(const QString& progId);
// Test-only: the built-in servers again, no running object.
void ResetAutomationForTesting();

// An object whose members are a fixed list of names: the index in the list is the identifier.
class TNamedDispatch : public IDispatch {
public:
    explicit TNamedDispatch(QStringList names) : names_(std::move(names)) {}
    DispId GetIDOfName(const QString& name) override;

protected:
    // A refused call: the member exists but not in this way, or an argument is wrong.
    [[noreturn]] void Refuse(DispId id, const QString& why) const;
    const QString& NameOf(DispId id) const { return names_[id]; }

private:
    QStringList names_;
};

// The sinks of a server's event interfaces, by cookie.
class TConnectionPoints {
public:
    int Advise(const QString& eventInterface, const DispatchRef& sink);
    // EOleSysError when the cookie is not connected.
    void Unadvise(const QString& eventInterface, int cookie);
    // Calls every sink of the interface with the event's identifier.
    void Fire(const QString& eventInterface, DispId id, const std::vector<Variant>& args = {});
    int Count(const QString& eventInterface) const;

private:
    struct Sink { QString iid; int cookie; DispatchRef sink; };
    std::vector<Sink> sinks_;
    int next_ = 1;
};

}  // namespace platform
