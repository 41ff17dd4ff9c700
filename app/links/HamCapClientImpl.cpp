/*
 * Wires the HamCap automation link: band names map to HamCap's band index, and TClockSink turns
 * HamCap's event calls into the main window's handlers.
 */
#include "HamCapClientImpl.h"

#include "platform/application.h"
#include "platform/exceptions.h"

#include <QStringList>

using namespace platform;

const QString kHamCapProgId = QStringLiteral("HamCap.HamCapApp");
const QString DIID_IHamCapEvents = QStringLiteral("{2AC3DCD0-5CC9-4C67-8C76-B82876D14930}");

int HamCapBandIndex(const QString& band) {
    static const QStringList kBands{"80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m"};
    const qsizetype i = kBands.indexOf(band);
    // An unknown band falls back to 0, the same index as "80m"; "20m", for example, gives 3.
    return i < 0 ? 0 : int(i);
}

IDispatch* TClockSink::QueryInterface(const QString& iid) {
    // Only the event interface is answered here; every other IID goes to the base class.
    if (iid.compare(DIID_IHamCapEvents, Qt::CaseInsensitive) == 0) return this;
    return IDispatch::QueryInterface(iid);
}

DispId TClockSink::GetIDOfName(const QString&) { throw EOleSysError("GetIDsOfNames: nicht implementiert"); }

Variant TClockSink::Invoke(DispId id, InvokeKind, const std::vector<Variant>&) {
    const std::function<void()>* handler = nullptr;
    switch (id) {
    case heExitRequest: handler = &handlers_.ExitRequest; break;
    case heError: handler = &handlers_.Error; break;
    case heMapChange: handler = &handlers_.MapChange; break;
    case heChartChange: handler = &handlers_.ChartChange; break;
    default: break;
    }
    // An event without a handler set is ignored.
    if (handler && *handler) {
        try {
            (*handler)();
        } catch (...) {
            // Nothing thrown by a handler passes back into HamCap; the application's handler shows
            // it.
            TApplication::HandleCurrentException();
        }
    }
    // An empty Variant is returned for every identifier, known or not.
    return {};
}
