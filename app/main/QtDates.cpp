/*
 * Converts platform moments to and from Qt dates and times. A moment counts whole days from
 * kZeroDate and keeps the time of day as its fraction.
 */
#include "QtDates.h"

#include <cmath>

using namespace platform;

namespace {
const QDate kZeroDate(1899, 12, 30);
}

QDate ToQDate(TDateTime dt) { return kZeroDate.addDays(qint64(std::floor(dt))); }

QTime ToQTime(TDateTime dt) {
    const double frac = dt - std::floor(dt);
    // Example: 0.5 gives 43200000 ms, which is noon. A fraction that rounds up to a full day wraps
    // to midnight.
    const int ms = int(std::llround(frac * 86400000.0)) % 86400000;
    return QTime(0, 0).addMSecs(ms);
}

TDateTime FromQDate(const QDate& d) { return TDateTime(kZeroDate.daysTo(d)); }

TDateTime FromQTime(const QTime& t) { return QTime(0, 0).msecsTo(t) / 86400000.0; }
