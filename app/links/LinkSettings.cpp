/*
 * Reads the three link sections from the in-memory ini into their structs and writes them back. On
 * reading, bad ports and empty hosts fall back to defaults. On writing, text is only trimmed.
 * Every reader falls back key by key, so a file without a section yields the struct defaults with
 * Aktiv false. Writers store ports as given without checking them.
 */
#include "LinkSettings.h"

namespace links {

bool IsPort(int port) { return port >= 1 && port <= 65535; }

namespace {
// Whitespace-only values count as empty, so "  " yields the default, not a blank host.
QString ReadHost(const platform::TMemIniFile& ini, const char* section, const char* key, const char* def) {
    const QString v = ini.ReadString(section, key, def).trimmed();
    return v.isEmpty() ? QString(def) : v;
}
// A stored 0 or 70000 is replaced by the default port rather than rejected.
int ReadPort(const platform::TMemIniFile& ini, const char* section, const char* key, int def) {
    const int v = ini.ReadInteger(section, key, def);
    return IsPort(v) ? v : def;
}
}  // namespace

TWsjtxSettings ReadWsjtxSettings(const platform::TMemIniFile& ini) {
    TWsjtxSettings s;
    s.Aktiv = ini.ReadBool(kWsjtxSection, kKeyAktiv, false);
    s.Adresse = ReadHost(ini, kWsjtxSection, kKeyAdresse, kWsjtxDefaultAddress);
    s.Port = ReadPort(ini, kWsjtxSection, kKeyPort, kWsjtxDefaultPort);
    const int adif = ini.ReadInteger(kWsjtxSection, kKeyAdifPort, 0);
    // An out-of-range ADIF port turns the ADIF receiver off (0) instead of taking a default.
    s.AdifPort = IsPort(adif) ? adif : 0;
    s.Schnittstelle = ini.ReadString(kWsjtxSection, kKeySchnittstelle, "").trimmed();
    return s;
}

TDxClusterSettings ReadDxClusterSettings(const platform::TMemIniFile& ini) {
    TDxClusterSettings s;
    s.Aktiv = ini.ReadBool(kDxClusterSection, kKeyAktiv, false);
    // Read without ReadHost: the default host is empty anyway, so an empty or blank entry stays
    // empty.
    s.Host = ini.ReadString(kDxClusterSection, kKeyHost, kDxClusterDefaultHost).trimmed();
    s.Port = ReadPort(ini, kDxClusterSection, kKeyPort, kDxClusterDefaultPort);
    return s;
}

TRotorSettings ReadRotorSettings(const platform::TMemIniFile& ini) {
    TRotorSettings s;
    s.Aktiv = ini.ReadBool(kRotorSection, kKeyAktiv, false);
    s.Host = ReadHost(ini, kRotorSection, kKeyHost, kRotorDefaultHost);
    s.Port = ReadPort(ini, kRotorSection, kKeyPort, kRotorDefaultPort);
    return s;
}

void WriteWsjtxSettings(platform::TMemIniFile& ini, const TWsjtxSettings& s) {
    ini.WriteBool(kWsjtxSection, kKeyAktiv, s.Aktiv);
    ini.WriteString(kWsjtxSection, kKeyAdresse, s.Adresse.trimmed());
    ini.WriteInteger(kWsjtxSection, kKeyPort, s.Port);
    ini.WriteInteger(kWsjtxSection, kKeyAdifPort, s.AdifPort);
    ini.WriteString(kWsjtxSection, kKeySchnittstelle, s.Schnittstelle.trimmed());
}

void WriteDxClusterSettings(platform::TMemIniFile& ini, const TDxClusterSettings& s) {
    ini.WriteBool(kDxClusterSection, kKeyAktiv, s.Aktiv);
    ini.WriteString(kDxClusterSection, kKeyHost, s.Host.trimmed());
    ini.WriteInteger(kDxClusterSection, kKeyPort, s.Port);
}

void WriteRotorSettings(platform::TMemIniFile& ini, const TRotorSettings& s) {
    ini.WriteBool(kRotorSection, kKeyAktiv, s.Aktiv);
    ini.WriteString(kRotorSection, kKeyHost, s.Host.trimmed());
    ini.WriteInteger(kRotorSection, kKeyPort, s.Port);
}

}  // namespace links
