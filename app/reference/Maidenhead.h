#pragma once
// Maidenhead locators, bearing and great-circle distance, sunrise and sunset, and the small
// pieces of logic behind the locator field of the entry page and the sun-zenith option.
#include <QChar>
#include <QString>
#include <functional>

namespace platform { class TMemIniFile; }

// Character code minus the code of "A"; a digit gives its number minus 17.
int LocatorLetterValue(QChar c);

// Longitude (positions 1, 3, 5) and latitude (2, 4, 6) of the sub-square centre, east and north
// positive. No change of case: lower-case letters, a short text or a value out of bounds raise
// EConvertError "Locator nicht möglich (<locator>)".
double LocatToLang(const QString& locator);
double LocatToBreit(const QString& locator);

// Bearing ("123 °") and distance ("4567 km") from one locator to another, to 1 km. Either locator
// may be lower case. An invalid locator shows the invalid-locator message with both texts and
// leaves Bearing and Distance as they were.
void LocatorBearingDistance(const QString& own, const QString& other, QString& bearing, QString& distance);
// The same from a locator to a position in degrees, the distance in steps of 10 km.
void LocatToBearingDistance(const QString& locator, double lon, double lat, QString& bearing, QString& distance);

// The text of the invalid-locator message (the interface text that says a locator is not valid);
// the language layer sets it, a German default stands until then.
void SetInvalidLocatorText(std::function<QString()> source);

namespace geo {

// Bearing in degrees (0 to 360) and distance in km between two positions, as the bearing and
// distance operations compute them. Where rounding makes the cosine of the arc reach 1, -1 or
// 0 the arc takes its limit (0, half circle, quarter circle) instead of dividing by zero.
void BearingDistance(double fromLon, double fromLat, double toLon, double toLat, double& bearing, double& km);

// The arc in radians (of the half circle 3.1415915...) whose cosine is c, by the arc-tangent
// form; at c = 1, -1 and 0, and beyond 1 or -1 by rounding, its limits 0, the half and the
// quarter circle.
double ArcOfCosine(double c);

// Decodes a six-character locator after upper-casing it; false when it is invalid.
bool DecodeLocator(const QString& locator, double& lon, double& lat);

// Nearest whole number, a half going to the even neighbour.
double RoundHalfEven(double v);
QString BearingText(double degrees);   // "123 °"
QString DistanceText(double km);       // "1235 km"
QString DistanceText10(double km);     // "1240 km": in steps of 10 km

}  // namespace geo

// UTC time of sunrise (sunset false) or sunset today, as a fraction of a day; -1 when the sun
// does not rise there today, -2 when it does not set. Today is the local date of the clock.
double Sun(bool sunset, double lat, double lon, double zenith);
// Day of the year (1 for 1 January) of the given date, for Sun's first step.
double SunOn(int dayOfYear, bool sunset, double lat, double lon, double zenith);

// ---- settings and the entry and options pages ----

// EigenerLocator (default "II00AA") and SunZenith (default 90.8333) of section Allgemein.
QString OwnLocator(const platform::TMemIniFile& ini);
double SunZenith(const platform::TMemIniFile& ini);

// The two labels beside the locator field for its current text: bearing and distance from the
// own locator when the field holds exactly 6 characters, else both empty. An invalid locator
// shows the message and gives empty labels.
struct LocatorLabels {
    QString bearing;
    QString distance;
};
LocatorLabels LocatorEditLabels(const QString& ownLocator, const QString& fieldText);

// The sun-zenith field. Its start text, the text a button with this tag puts in it, and the keys
// that may be typed (Backspace and the digits).
QString SunEditStartText();
QString SunButtonText(int tag);
bool SunEditKeyAllowed(QChar key);

// What a change of the field does: the text with "°" appended when it was missing (the caret
// keeping its place), and the zenith to store, when the text before the "°" is a number.
struct SunEditChange {
    QString text;
    bool textChanged = false;
    bool store = false;
    double zenith = 0;
};
SunEditChange SunEditChanged(const QString& text);

// The own call sign and own locator fields take every typed character in upper case.
QChar OwnCallKey(QChar key);
