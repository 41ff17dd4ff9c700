/*
 * Holds one table of every ini section and key with its type and default text, and answers lookups
 * against it. FindSettingKey matches section and key case-insensitively; a key pattern holding
 * "%1" matches only a plain decimal number within the entry's first..last range. SettingDefault
 * turns a found entry into its default text and throws std::logic_error for any key the table
 * lacks. The settings readers hand that default to the ini file's own reader, so a key absent from
 * the file reads as its table default; ReadQslCardOptions instead passes false directly.
 */
#include "SettingsKeys.h"

#include "logfile/vru.h"
#include "platform/application.h"
#include "platform/sysutils.h"

#include <stdexcept>

namespace {
// Marker default for the program folder; SettingDefault compares against it and returns
// GetAppPath() instead, so no real default may equal it.
constexpr const char* kAppPath = "\x01";
using T = TSettingType;
}  // namespace

const std::vector<TSettingKey>& SettingKeys() {
    // Built once on first call. An entry with first and last stands for a numbered family, e.g.
    // "BF%1" with 1..12 covers BF1 through BF12.
    static const std::vector<TSettingKey> keys = {
        {"Allgemein", "EigenesCall", T::Text, "QQ0QQ"},
        {"Allgemein", "EigenerLocator", T::Text, "II00AA"},
        {"Allgemein", "UtcDiffAuto", T::Bool, "1"},
        {"Allgemein", "UtcDiff", T::Float, "0"},
        {"Allgemein", "QslPath", T::Text, kAppPath},
        {"Allgemein", "UserMemo", T::Text, ""},
        {"Allgemein", "LastLogFileName", T::Text, ""},
        {"Allgemein", "SunZenith", T::Float, "90,8333"},
        {"Allgemein", "CabrilloPath", T::Text, ""},  // where the last Cabrillo log was saved
        {"ShowAtStartUp", "e", T::Bool, "1"},
        {"ShowAtStartUp", "f", T::Bool, "1"},
        {"ShowAtStartUp", "h", T::Bool, "1"},
        {"ShowAtStartUp", "i", T::Bool, "1"},
        {"ShowAtStartUp", "j", T::Bool, "1"},
        {"ShowAtStartUp", "k", T::Bool, "1"},
        {"ShowAtStartUp", "l", T::Bool, "1"},
        {"Buttons", "BF%1", T::Text, "", 1, 12},
        {"Language", "Language", T::Text, "deutsch.lng"},
        {"Vorgaben", "Call", T::Text, ""},
        {"Vorgaben", "RstTx", T::Text, ""},
        {"Vorgaben", "RstRx", T::Text, ""},
        {"Vorgaben", "Dok", T::Text, ""},
        {"Vorgaben", "Locator", T::Text, ""},
        {"Vorgaben", "Qth", T::Text, ""},
        {"Vorgaben", "Name", T::Text, ""},
        {"Vorgaben", "Comments", T::Text, ""},
        {"ErgRstTx", "Text", T::Text, ""},
        {"ErgRstTx", "Nummer", T::Bool, "0"},
        {"Positionen", "MainForm.Top", T::Integer, "106"},
        {"Positionen", "MainForm.Left", T::Integer, "195"},
        {"Positionen", "MainForm.Width", T::Integer, "744"},
        {"Positionen", "MainForm.Height", T::Integer, "452"},
        {"Positionen", "ListeStringGrid.ColWidths[%1]", T::Integer, "64", 0, 15},
        {"Doppel-Check", "Options", T::Text, "000"},
        {"Referenz-Logs", "Luxusfunktion", T::Bool, "0"},
        {"Referenz-Logs", "Log%1", T::Text, "", 1, 4},
        {"RAC", "FileName", T::Text, ""},
        {"RAC", "Name", T::Bool, "0"},
        {"RAC", "Vorname", T::Bool, "0"},
        {"RAC", "Adresse", T::Bool, "0"},
        {"RAC", "Licence", T::Bool, "0"},
        {"RAC", "Comment", T::Bool, "0"},
        {"RAC", "FaxNr", T::Bool, "0"},
        {"RAC", "EMail", T::Bool, "0"},
        {"Clock", "Show", T::Bool, "0"},
        {"Clock", "UTC", T::Bool, "1"},
        {"Clock", "Format", T::Text, "hh:nn:ss"},
        {"Clock", "Left", T::Integer, "405"},
        {"Clock", "Top", T::Integer, "159"},
        {"QSL", "FirstQso", T::Bool, "0"},
        {"QSL", "Band", T::Bool, "0"},
        {"QSL", "Mode", T::Bool, "0"},
        {"QSL", "Day", T::Bool, "0"},
        {"QSL", "Year", T::Bool, "0"},
        {"StatusBar", "Text", T::Text, ""},
        {"CW", "Frq", T::Integer, "800"},
        {"CW", "WpM", T::Integer, "75"},
        {"CW", "Volume", T::Integer, "12"},
        {"CW", "PcSpeaker", T::Bool, "0"},
        {"CW", "Feld%1", T::Bool, "0", 1, 16},
        // Where the radio link finds Hamlib's rigctld, which stands in for the radio program.
        {"HRD", "RigctldHost", T::Text, "localhost"},
        {"HRD", "RigctldPort", T::Integer, "4532"},
        // The links to programs on the air, read and written through app/links/LinkSettings.h
        // (a test holds these defaults to its own).
        {"WSJTX", "Aktiv", T::Bool, "0"},
        {"WSJTX", "Adresse", T::Text, "127.0.0.1"},
        {"WSJTX", "Port", T::Integer, "2237"},
        {"WSJTX", "AdifPort", T::Integer, "0"},
        {"WSJTX", "Schnittstelle", T::Text, ""},
        {"DXCluster", "Host", T::Text, ""},
        {"DXCluster", "Port", T::Integer, "7300"},
        {"DXCluster", "Aktiv", T::Bool, "0"},
        {"Rotor", "Host", T::Text, "localhost"},
        {"Rotor", "Port", T::Integer, "4533"},
        {"Rotor", "Aktiv", T::Bool, "0"},
        // The LoTW upload through TQSL (app/main/LotwCommands.h).
        {"LoTW", "StationLocation", T::Text, ""},
        {"LoTW", "LastUpload", T::Text, ""},
        {"LoTW", "Tqsl", T::Text, "tqsl"},
    };
    return keys;
}

QStringList SettingSections() {
    QStringList out;
    for (const TSettingKey& k : SettingKeys())
        if (!out.contains(k.section)) out << k.section;
    return out;
}

const TSettingKey* FindSettingKey(const QString& section, const QString& key) {
    for (const TSettingKey& k : SettingKeys()) {
        // Sections compare without case, so "referenz-logs" finds the same entries as
        // "Referenz-Logs".
        if (section.compare(k.section, Qt::CaseInsensitive) != 0) continue;
        const QString pattern = k.key;
        const qsizetype at = pattern.indexOf("%1");
        // A key without "%1" needs a whole, case-insensitive match.
        if (at < 0) {
            if (key.compare(pattern, Qt::CaseInsensitive) == 0) return &k;
            continue;
        }
        // The pattern splits around "%1": "ListeStringGrid.ColWidths[%1]" gives head
        // "ListeStringGrid.ColWidths[" and tail "]".
        const QString head = pattern.left(at), tail = pattern.mid(at + 2);
        // The key must be longer than head plus tail, so at least one character lies where the
        // number goes.
        if (key.size() <= head.size() + tail.size() || !key.startsWith(head, Qt::CaseInsensitive) ||
            !key.endsWith(tail, Qt::CaseInsensitive))
            continue;
        const QString number = key.mid(head.size(), key.size() - head.size() - tail.size());
        bool ok = false;
        const int n = number.toInt(&ok);
        // The round trip through QString::number rejects forms such as "01" or "+3": "Log01"
        // fails, "Log4" passes within 1..4 and "Log5" fails the range.
        if (ok && number == QString::number(n) && n >= k.first && n <= k.last) return &k;
    }
    // No entry matches; Require turns this into an exception.
    return nullptr;
}

static const TSettingKey& Require(const QString& section, const QString& key) {
    const TSettingKey* k = FindSettingKey(section, key);
    // An unknown key is treated as a programming error and stops the call instead of reading an
    // arbitrary default.
    if (!k) throw std::logic_error(("Kivo.ini: unknown key [" + section + "] " + key).toStdString());
    return *k;
}

QString SettingDefault(const QString& section, const QString& key) {
    const TSettingKey& k = Require(section, key);
    // Only the exact marker becomes the application path; every other default, the empty text
    // included, is returned as written.
    return QString(k.def) == kAppPath ? GetAppPath() : QString(k.def);
}

namespace settings {
QString ReadText(const platform::TMemIniFile& ini, const QString& section, const QString& key) {
    return ini.ReadString(section, key, SettingDefault(section, key));
}
bool ReadBool(const platform::TMemIniFile& ini, const QString& section, const QString& key) {
    // A Bool default counts as true for any text but "0", e.g. "1".
    return ini.ReadBool(section, key, SettingDefault(section, key) != "0");
}
int ReadInt(const platform::TMemIniFile& ini, const QString& section, const QString& key) {
    // The default text is converted with toInt, e.g. "4532" gives 4532.
    return ini.ReadInteger(section, key, SettingDefault(section, key).toInt());
}
double ReadFloat(const platform::TMemIniFile& ini, const QString& section, const QString& key) {
    return ini.ReadFloat(section, key, platform::StrToFloat(SettingDefault(section, key)));
}
QRect ReadMainFormGeometry(const platform::TMemIniFile& ini) {
    using platform::WindowPlaceFromSettings;
    using platform::WindowSizeFromSettings;
    // Each stored value passes through the platform's window place or size function before it
    // forms the rectangle, in QRect's order of left, top, width and height.
    return QRect(WindowPlaceFromSettings(ReadInt(ini, "Positionen", "MainForm.Left")),
                 WindowPlaceFromSettings(ReadInt(ini, "Positionen", "MainForm.Top")),
                 WindowSizeFromSettings(ReadInt(ini, "Positionen", "MainForm.Width")),
                 WindowSizeFromSettings(ReadInt(ini, "Positionen", "MainForm.Height")));
}
kivo::QslCardOptions ReadQslCardOptions(const platform::TMemIniFile& ini) {
    // These read with a literal false rather than the table default, which is "0" for all five QSL
    // keys; changing those table defaults does not reach this reader.
    return {ini.ReadBool("QSL", "FirstQso", false), ini.ReadBool("QSL", "Band", false),
            ini.ReadBool("QSL", "Mode", false), ini.ReadBool("QSL", "Day", false), ini.ReadBool("QSL", "Year", false)};
}

}  // namespace settings
