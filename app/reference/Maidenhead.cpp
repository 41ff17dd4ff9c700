/*
 * Converts six-character Maidenhead locators to degrees, derives bearing and great-circle distance
 * from them, computes sunrise and sunset, and holds the small decisions behind the locator and
 * sun-zenith fields. DecodeAxis does the decoding for both the throwing LocatToLang/LocatToBreit
 * and the upper-casing geo::DecodeLocator. BearingDistance feeds the rounding text helpers, and
 * the two locator entry points show a message instead of throwing. The bearing routines use the
 * rounded constants at the top, the sun routine the exact ones further down.
 */
#include "Maidenhead.h"

#include "platform/dialogs.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/sysutils.h"

#include <cmath>

namespace {

constexpr double kDegPerRad = 57.2958;
constexpr double kHalfCircle = 3.1415915302692343;  // 180 / 57.2958, used in place of pi
constexpr double kEarthRadiusKm = 6365.11;

// A function-local static, made on first use, so SetInvalidLocatorText may be called at any time;
// while it holds no function the German default applies.
std::function<QString()>& InvalidTextSource() {
    static std::function<QString()> source;
    return source;
}

QString InvalidLocatorText() {
    const auto& source = InvalidTextSource();
    return source ? source() : QStringLiteral("Ungültiger Locator");
}

// One axis of a locator at the given positions (0-based): the field, square and sub-square
// values tested against their bounds in that order.
bool DecodeAxis(const QString& loc, int fieldPos, double& degreesHalf) {
    // At least fieldPos + 5 characters are needed, so the latitude axis (fieldPos 1) needs all
    // six.
    if (loc.size() <= fieldPos + 4) return false;
    const double f = LocatorLetterValue(loc[fieldPos]);
    if (f < 0 || f > 17) return false;
    // Letters are used as given: a digit plus 17 gives 0 to 9, and a letter A to X at the last
    // step gives 0.5 to 23.5, the centre of the sub-square.
    const double s = LocatorLetterValue(loc[fieldPos + 2]) + 17;
    if (s < 0 || s > 9) return false;
    const double c = LocatorLetterValue(loc[fieldPos + 4]) + 0.5;
    if (c < 0 || c > 24) return false;
    // For "JO62QM" the longitude axis gives 10·9 + 6 + 16.5/24 − 90 = 6.6875, which LocatToLang
    // doubles to 13.375°; the latitude axis gives 140 + 2 + 12.5/24 − 90 ≈ 52.521°.
    degreesHalf = 10 * f + s + c / 24 - 90;
    return true;
}

[[noreturn]] void ThrowBadLocator(const QString& locator) {
    throw platform::EConvertError("Locator nicht möglich (" + locator + ")");
}

}  // namespace

int LocatorLetterValue(QChar c) { return int(c.unicode()) - int('A'); }

double LocatToLang(const QString& locator) {
    double v;
    if (!DecodeAxis(locator, 0, v)) ThrowBadLocator(locator);
    return 2 * v;
}

double LocatToBreit(const QString& locator) {
    double v;
    if (!DecodeAxis(locator, 1, v)) ThrowBadLocator(locator);
    return v;
}

void SetInvalidLocatorText(std::function<QString()> source) { InvalidTextSource() = std::move(source); }

namespace geo {

// Exactly 6 characters here, stricter than DecodeAxis alone; the upper-casing admits lower-case
// letters that LocatToLang would reject.
bool DecodeLocator(const QString& locator, double& lon, double& lat) {
    if (locator.size() != 6) return false;
    const QString up = platform::AnsiUpper(locator);
    double x, y;
    if (!DecodeAxis(up, 0, x) || !DecodeAxis(up, 1, y)) return false;
    lon = 2 * x;
    lat = y;
    return true;
}

double ArcOfCosine(double c) {
    if (c >= 1) return 0;
    if (c <= -1) return kHalfCircle;
    if (c == 0) return kHalfCircle / 2;
    const double d = std::atan(std::sqrt(1 - c * c) / c);
    // Adding the half circle turns the negative arctangent of an obtuse arc into its angle: c =
    // −0.5 gives atan(√0.75 / −0.5) ≈ −1.0472, plus the half circle ≈ 2.0944, that is 120°.
    return d < 0 ? d + kHalfCircle : d;
}

void BearingDistance(double fromLon, double fromLat, double toLon, double toLat, double& bearing, double& km) {
    const double p1 = fromLat / kDegPerRad;
    const double p2 = toLat / kDegPerRad;
    const double dl = (toLon - fromLon) / kDegPerRad;
    // c is the cosine of the central angle by the spherical law of cosines; the distance is that
    // angle times the radius.
    const double c = std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl);
    km = kEarthRadiusKm * ArcOfCosine(c);

    double b = 0;
    // The start value for equal longitudes: the sign of p1 − p2 gives 180 (south) when the start
    // lies north of the target and 0 when it lies south; equal latitudes keep 0.
    if (p1 != p2) b = (std::fabs(p1 - p2) / (p1 - p2) + 1) * 90;
    if (dl != 0) {
        const double den = std::cos(p1) * std::cos(p2) * std::sin(dl);
        // den is 0 only for a target on the opposite meridian: then north or south stands.
        if (den != 0) b = std::atan((std::sin(p1) * c - std::sin(p2)) / den) * kDegPerRad + 90;
    }
    // The arctangent form yields 0 to 180 only; a target with a negative sine of the longitude
    // difference is moved into 180 to 360.
    if (std::sin(dl) < 0) b += 180;
    bearing = b;
}

double RoundHalfEven(double v) {
    const double r = std::round(v);  // halves away from zero
    // Example: 2.5 gives 2·round(1.25) = 2, 3.5 gives 2·round(1.75) = 4, −2.5 gives −2; values
    // that are not exact halves keep std::round's result.
    if (std::fabs(v - std::trunc(v)) == 0.5) return 2 * std::round(v / 2);
    return r;
}

QString BearingText(double degrees) { return QString::number(qint64(RoundHalfEven(degrees))) + " °"; }
QString DistanceText(double km) { return QString::number(qint64(RoundHalfEven(km))) + " km"; }
// Example: 1236 km → 123.6 → 124 → "1240 km".
QString DistanceText10(double km) { return QString::number(qint64(RoundHalfEven(km / 10)) * 10) + " km"; }

}  // namespace geo

void LocatorBearingDistance(const QString& own, const QString& other, QString& bearing, QString& distance) {
    double lon1, lat1, lon2, lat2;
    if (!geo::DecodeLocator(own, lon1, lat1) || !geo::DecodeLocator(other, lon2, lat2)) {
        platform::MessageError(InvalidLocatorText() + " (" + own + " / " + other + ")");
        return;
    }
    double b, km;
    geo::BearingDistance(lon1, lat1, lon2, lat2, b, km);
    bearing = geo::BearingText(b);
    distance = geo::DistanceText(km);
}

void LocatToBearingDistance(const QString& locator, double lon, double lat, QString& bearing, QString& distance) {
    double lon1, lat1;
    if (!geo::DecodeLocator(locator, lon1, lat1)) {
        platform::MessageError(InvalidLocatorText() + " (" + locator + ")");
        return;
    }
    double b, km;
    geo::BearingDistance(lon1, lat1, lon, lat, b, km);
    bearing = geo::BearingText(b);
    distance = geo::DistanceText10(km);
}

namespace {
constexpr double kToRad = 0.017453292519943295;
constexpr double kToDeg = 57.29577951308232;
double SinD(double x) { return std::sin(x * kToRad); }
double CosD(double x) { return std::cos(x * kToRad); }
double TanD(double x) { return std::tan(x * kToRad); }
double AtanD(double x) { return std::atan(x) * kToDeg; }
double AsinD(double x) { return std::asin(x) * kToDeg; }
double AcosD(double x) { return std::acos(x) * kToDeg; }
// Folds into −360 to 360 only, not 0 to 360; the quadrant step below works with floor of L/90 and
// RA/90 instead.
double IntoRange(double v) {
    while (v > 360) v -= 360;
    while (v < -360) v += 360;
    return v;
}
}  // namespace

double SunOn(int dayOfYear, bool sunset, double lat, double lon, double zenith) {
    const double lngHour = lon / 15;
    // The day number plus 6:00 (sunrise) or 18:00 (sunset) local time, shifted to UTC by the
    // longitude in hours (15° per hour).
    const double t = dayOfYear + ((sunset ? 18 : 6) - lngHour) / 24;
    const double M = 0.9856 * t - 3.289;
    const double L = IntoRange(M + 1.916 * SinD(M) + 0.020 * SinD(2 * M) + 282.634);
    double RA = IntoRange(AtanD(0.91764 * TanD(L)));
    // Puts RA into the quadrant of L: with L = 200, atan(0.91764·tan 200°) ≈ 18.5°, and adding 180
    // − 0 gives ≈ 198.5°, ≈ 13.2 hours after the next step.
    RA = RA + (std::floor(L / 90) * 90 - std::floor(RA / 90) * 90);
    RA = RA / 15;
    const double sinDec = 0.39782 * SinD(L);
    const double cosDec = CosD(AsinD(sinDec));
    const double cosH = (CosD(zenith) - sinDec * SinD(lat)) / (cosDec * CosD(lat));
    if (cosH > 1) return -1;
    if (cosH < -1) return -2;
    // Sunrise takes the morning hour angle, 360 minus the arc.
    double H = sunset ? AcosD(cosH) : 360 - AcosD(cosH);
    H = H / 15;
    const double T = H + RA - 0.06571 * t - 6.622;
    double UT = T - lngHour;
    while (UT >= 24) UT -= 24;
    while (UT < 0) UT += 24;
    if (UT >= 24) UT = 0;  // a tiny negative value plus 24 rounds to 24 itself
    const double day = UT / 24;
    // A NaN from the division above fails both cosH tests and both loops and ends here as well.
    if (!(day >= 0 && day < 1)) throw platform::Exception("UT nicht zwischen 0 und 24 nach function Sun");
    return day;
}

double Sun(bool sunset, double lat, double lon, double zenith) {
    int y, m, d;
    const platform::TDateTime today = platform::Date();
    platform::DecodeDate(today, y, m, d);
    // Days since 1 January plus one: 1 February gives 31 + 1 = 32.
    const int n = int(today - platform::EncodeDate(y, 1, 1)) + 1;
    return SunOn(n, sunset, lat, lon, zenith);
}

QString OwnLocator(const platform::TMemIniFile& ini) { return ini.ReadString("Allgemein", "EigenerLocator", "II00AA"); }
double SunZenith(const platform::TMemIniFile& ini) { return ini.ReadFloat("Allgemein", "SunZenith", 90.8333); }

LocatorLabels LocatorEditLabels(const QString& ownLocator, const QString& fieldText) {
    LocatorLabels labels;
    if (fieldText.size() == 6) LocatorBearingDistance(ownLocator, fieldText, labels.bearing, labels.distance);
    return labels;
}

QString SunEditStartText() { return QStringLiteral("90,8333°"); }

QString SunButtonText(int tag) { return tag == 90 ? SunEditStartText() : QString::number(tag) + "°"; }

bool SunEditKeyAllowed(QChar key) { return key == QChar('\b') || (key >= QChar('0') && key <= QChar('9')); }

SunEditChange SunEditChanged(const QString& text) {
    SunEditChange r;
    r.text = text;
    if (text.isEmpty()) return r;
    if (!text.endsWith(QChar(0x00B0))) {
        r.text += QChar(0x00B0);
        r.textChanged = true;
    }
    double v;
    // Example: "90" becomes "90°" with textChanged set and 90 stored; "°" alone leaves an empty
    // number text, so nothing is stored.
    if (platform::TryStrToFloat(r.text.left(r.text.size() - 1), v)) {
        r.store = true;
        r.zenith = v;
    }
    return r;
}

QChar OwnCallKey(QChar key) {
    const QString up = platform::AnsiUpper(QString(key));
    return up.isEmpty() ? key : up[0];
}
