#include "timezones.h"

#include <QHash>
#include <QStringList>
#include <cmath>

namespace refdata {

namespace {

struct Names { const char* std1; const char* std2; const char* dst1; const char* dst2; };

const Names kCet{"Mitteleuropäische Zeit", "MEZ", "Mitteleuropäische Sommerzeit", "MESZ"};
const Names kWet{"Westeuropäische Zeit", "WEZ", "Westeuropäische Sommerzeit", "WESZ"};
const Names kUk{"Greenwich Mean Time", "GMT", "Britische Sommerzeit", "BST"};
const Names kEet{"Osteuropäische Zeit", "OEZ", "Osteuropäische Sommerzeit", "OESZ"};
const Names kAzores{"Azoren-Normalzeit", "AZOT", "Azoren-Sommerzeit", "AZOST"};
const Names kEastern{"Eastern Standard Time", "EST", "Eastern Daylight Time", "EDT"};
const Names kAtlantic{"Atlantic Standard Time", "AST", "Atlantic Daylight Time", "ADT"};
const Names kAlaska{"Alaska Standard Time", "AKST", "Alaska Daylight Time", "AKDT"};
const Names kStPierre{"Saint-Pierre-et-Miquelon-Normalzeit", "PMST", "Saint-Pierre-et-Miquelon-Sommerzeit", "PMDT"};
const Names kCuba{"Kubanische Normalzeit", "CST", "Kubanische Sommerzeit", "CDT"};
const Names kIsrael{"Israelische Normalzeit", "IST", "Israelische Sommerzeit", "IDT"};
const Names kAustraliaEast{"Australische Ostküsten-Normalzeit", "AEST", "Australische Ostküsten-Sommerzeit", "AEDT"};
const Names kLordHowe{"Lord-Howe-Normalzeit", "LHST", "Lord-Howe-Sommerzeit", "LHDT"};
const Names kNorfolk{"Norfolk-Normalzeit", "NFT", "Norfolk-Sommerzeit", "NFDT"};
const Names kNewZealand{"Neuseeland-Normalzeit", "NZST", "Neuseeland-Sommerzeit", "NZDT"};
const Names kChatham{"Chatham-Normalzeit", "CHAST", "Chatham-Sommerzeit", "CHADT"};
const Names kChile{"Chilenische Normalzeit", "CLT", "Chilenische Sommerzeit", "CLST"};
const Names kEaster{"Osterinsel-Normalzeit", "EAST", "Osterinsel-Sommerzeit", "EASST"};
const Names kParaguay{"Paraguayische Normalzeit", "PYT", "Paraguayische Sommerzeit", "PYST"};

QString Hhmm(double hours) {
    double h = std::fmod(hours + 48, 24);
    const int minutes = int(std::lround(h * 60));
    return QString("%1:%2").arg(minutes / 60, 2, 10, QChar('0')).arg(minutes % 60, 2, 10, QChar('0'));
}

ZoneInfo Make(const Names& n, double offset, const char* timeA, const char* ruleA, const char* timeB, const char* ruleB,
              double dst = 1) {
    ZoneInfo z;
    z.stdName1 = QString::fromUtf8(n.std1);
    z.stdName2 = QString::fromUtf8(n.std2);
    z.dstName1 = QString::fromUtf8(n.dst1);
    z.dstName2 = QString::fromUtf8(n.dst2);
    z.utcOffset = offset;
    z.dstOffset = dst;
    z.timeA = timeA;
    z.timeB = timeB;
    z.ruleA = QString::fromUtf8(ruleA);
    z.ruleB = QString::fromUtf8(ruleB);
    return z;
}

// European Union and neighbours: last Sunday of March to last Sunday of October, 01:00 UTC.
ZoneInfo Europe(const Names& n, double offset) {
    return Make(n, offset, "01:00", "Beginn: Letzter Sonntag im Maerz", "01:00", "Ende: Letzter Sonntag im Oktober");
}

// United States and Canada: second Sunday of March 02:00 local to first Sunday of November 02:00 local.
ZoneInfo NorthAmerica(const Names& n, double offset) {
    ZoneInfo z = Make(n, offset, "", "Beginn: Zweiter Sonntag im Maerz", "", "Ende: Erster Sonntag im November");
    z.timeA = Hhmm(2 - offset);
    z.timeB = Hhmm(2 - (offset + 1));
    return z;
}

QHash<QString, ZoneInfo> BuildTable() {
    QHash<QString, ZoneInfo> t;
    for (const char* p : {"1A", "3A", "4O", "4U1I", "9A", "9H", "C3", "DL", "E7", "EA", "EA6", "EA9", "F", "HA", "HB",
                          "HB0", "HV", "I", "IS", "JW", "JX", "LA", "LX", "OE", "OK", "OM", "ON", "OZ", "PA", "S5", "SM",
                          "SP", "T7", "TK", "YU", "Z3", "Z6", "ZA", "ZB"})
        t.insert(p, Europe(kCet, 1));
    for (const char* p : {"CT", "CT3", "EA8", "EI", "OY"}) t.insert(p, Europe(kWet, 0));
    for (const char* p : {"G", "GD", "GI", "GJ", "GM", "GU", "GW"}) t.insert(p, Europe(kUk, 0));
    for (const char* p : {"ES", "LY", "YL", "OH", "OH0", "OJ0", "LZ", "YO", "SV", "SV/a", "SV5", "SV9", "5B", "ZC4", "UR"})
        t.insert(p, Europe(kEet, 2));
    t.insert("CU", Europe(kAzores, -1));
    // Moldova changes at 02:00 and 03:00 local time.
    t.insert("ER", Make(kEet, 2, "00:00", "Beginn: Letzter Sonntag im Maerz", "00:00", "Ende: Letzter Sonntag im Oktober"));

    for (const char* p : {"K", "VE", "4U1U", "KG4", "C6", "HH", "VP5"}) t.insert(p, NorthAmerica(kEastern, -5));
    for (const char* p : {"VP9", "CY0", "CY9"}) t.insert(p, NorthAmerica(kAtlantic, -4));
    t.insert("KL", NorthAmerica(kAlaska, -9));
    t.insert("FP", NorthAmerica(kStPierre, -3));
    // Cuba: 00:00 local standard time to 01:00 local summer time.
    t.insert("CM", Make(kCuba, -5, "05:00", "Beginn: Zweiter Sonntag im Maerz", "05:00", "Ende: Erster Sonntag im November"));

    // Israel: the Friday before the last Sunday of March, 02:00 local, to the last Sunday of
    // October, 02:00 local summer time (the Saturday before in UTC).
    t.insert("4X", Make(kIsrael, 2, "00:00", "Beginn: Erster Freitag nach dem 22. Maerz", "23:00",
                        "Ende: Erster Samstag nach dem 23. Oktober"));
    // Lebanon: midnight local at the starts of the last Sundays of March and October.
    t.insert("OD", Make(kEet, 2, "22:00", "Beginn: Erster Samstag nach dem 23. Maerz", "21:00",
                        "Ende: Erster Samstag nach dem 23. Oktober"));
    // Egypt: last Friday of April 00:00 local to last Thursday of October 24:00 local.
    t.insert("SU", Make(kEet, 2, "22:00", "Beginn: Erster Donnerstag nach dem 22. April", "21:00",
                        "Ende: Letzter Donnerstag im Oktober"));

    // South-east Australia: first Sunday of October 02:00 local to first Sunday of April 03:00
    // local summer time; both fall on the Saturday before in UTC.
    t.insert("VK", Make(kAustraliaEast, 10, "16:00", "Beginn: Erster Samstag nach dem 29. September", "16:00",
                        "Ende: Erster Samstag nach dem 30. Maerz"));
    t.insert("VK9L", Make(kLordHowe, 10.5, "15:30", "Beginn: Erster Samstag nach dem 29. September", "15:00",
                          "Ende: Erster Samstag nach dem 30. Maerz", 0.5));
    t.insert("VK9N", Make(kNorfolk, 11, "15:00", "Beginn: Erster Samstag nach dem 29. September", "15:00",
                          "Ende: Erster Samstag nach dem 30. Maerz"));
    // New Zealand: last Sunday of September 02:00 local to first Sunday of April 03:00 local.
    t.insert("ZL", Make(kNewZealand, 12, "14:00", "Beginn: Erster Samstag nach dem 22. September", "14:00",
                        "Ende: Erster Samstag nach dem 30. Maerz"));
    t.insert("ZL7", Make(kChatham, 12.75, "14:00", "Beginn: Erster Samstag nach dem 22. September", "14:00",
                         "Ende: Erster Samstag nach dem 30. Maerz"));
    // Chile: the Sunday after the first Saturday of September to the Sunday after the first
    // Saturday of April, at the start of that Sunday on the mainland.
    for (const char* p : {"CE", "CE0X", "CE0Z"})
        t.insert(p, Make(kChile, -4, "04:00", "Beginn: Erster Sonntag nach dem 1. September", "03:00",
                         "Ende: Erster Sonntag nach dem 1. April"));
    t.insert("CE0Y", Make(kEaster, -6, "04:00", "Beginn: Erster Sonntag nach dem 1. September", "03:00",
                          "Ende: Erster Sonntag nach dem 1. April"));
    // Paraguay: first Sunday of October to the fourth Sunday of March, 00:00 local.
    t.insert("ZP", Make(kParaguay, -4, "04:00", "Beginn: Erster Sonntag im Oktober", "03:00",
                        "Ende: Erster Sonntag nach dem 21. Maerz"));
    return t;
}

QString OffsetName(double offset) {
    if (offset == 0) return "UTC";
    const double a = std::fabs(offset);
    const int minutes = int(std::lround(a * 60));
    QString s = QString("UTC%1%2").arg(offset < 0 ? '-' : '+').arg(minutes / 60);
    if (minutes % 60) s += QString(":%1").arg(minutes % 60, 2, 10, QChar('0'));
    return s;
}

}  // namespace

std::optional<ZoneInfo> DaylightZone(const QString& mainPrefix) {
    static const QHash<QString, ZoneInfo> table = BuildTable();
    const auto it = table.constFind(mainPrefix);
    if (it == table.constEnd()) return std::nullopt;
    return *it;
}

ZoneInfo StandardZone(double utcOffset) {
    ZoneInfo z;
    z.stdName1 = "Normalzeit, keine Sommerzeit";
    z.stdName2 = OffsetName(utcOffset);
    z.utcOffset = utcOffset;
    return z;
}

}  // namespace refdata
