#pragma once
// The link to the propagation program HamCap: its automation identifiers, the band index it
// takes, and the event sink that hands its four events to the main window.
#include "platform/automation.h"

#include <QString>
#include <functional>

extern const QString kHamCapProgId;        // "HamCap.HamCapApp"
extern const QString DIID_IHamCapEvents;   // HamCap's event interface

// HamCap's band index for the band of the entry mask, compared with regard to case: "80m" 0,
// "40m" 1, "30m" 2, "20m" 3, "17m" 4, "15m" 5, "12m" 6, "10m" 7, any other band 0.
int HamCapBandIndex(const QString& band);

// The event dispatch identifiers of HamCap.
enum THamCapEvent { heExitRequest = 1, heError = 2, heMapChange = 3, heChartChange = 4 };

// What the sink calls, one handler per event.
struct THamCapEventHandlers {
    std::function<void()> ExitRequest, Error, MapChange, ChartChange;
};

// The sink HamCap's connection point holds. It answers by dispatch identifier only and reads
// no parameters; any other identifier does nothing. Every call succeeds: an error of a handler
// is shown in the default error box and goes no further into HamCap.
class TClockSink : public platform::IDispatch {
public:
    explicit TClockSink(THamCapEventHandlers handlers) : handlers_(std::move(handlers)) {}
    // The event interface answers with the dispatch interface, as do the base ones.
    IDispatch* QueryInterface(const QString& iid) override;
    // EOleSysError: the sink has no names.
    platform::DispId GetIDOfName(const QString& name) override;
    platform::Variant Invoke(platform::DispId id, platform::InvokeKind kind,
                             const std::vector<platform::Variant>& args) override;

private:
    THamCapEventHandlers handlers_;
};
