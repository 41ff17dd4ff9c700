#pragma once
// The settings of the three links to programs on the air: the WSJT-X/JTDX receiver ([WSJTX]),
// the DX-cluster client ([DXCluster]) and the rotator ([Rotor]) in "Kivo.ini". Every link is off
// until the operator switches it on. The defaults are written down here once; the settings
// table of the main window names them from here.
#include "platform/inifile.h"

#include <QString>

namespace links {

// Keys and defaults as they stand in the file.
inline constexpr const char* kWsjtxSection = "WSJTX";
inline constexpr const char* kDxClusterSection = "DXCluster";
inline constexpr const char* kRotorSection = "Rotor";
inline constexpr const char* kKeyAktiv = "Aktiv";
inline constexpr const char* kKeyAdresse = "Adresse";
inline constexpr const char* kKeyHost = "Host";
inline constexpr const char* kKeyPort = "Port";
inline constexpr const char* kKeyAdifPort = "AdifPort";
inline constexpr const char* kKeySchnittstelle = "Schnittstelle";

inline constexpr const char* kWsjtxDefaultAddress = "127.0.0.1";
inline constexpr int kWsjtxDefaultPort = 2237;        // WSJT-X's own default
inline constexpr int kWsjtxSuggestedAdifPort = 2333;  // what JTDX and JS8Call send to
inline constexpr const char* kDxClusterDefaultHost = "";  // no node is chosen for the operator
inline constexpr int kDxClusterDefaultPort = 7300;    // DXSpider's telnet port
inline constexpr const char* kRotorDefaultHost = "localhost";
inline constexpr int kRotorDefaultPort = 4533;        // rotctld's own default

struct TWsjtxSettings {
    bool Aktiv = false;
    QString Adresse = kWsjtxDefaultAddress;  // a unicast address to listen on, or a multicast group
    int Port = kWsjtxDefaultPort;
    int AdifPort = 0;  // plain ADIF datagrams; 0 = off
    // The network interface a multicast group is joined on ("eth0"); empty: the loopback
    // interface, so only programs on this computer reach the group.
    QString Schnittstelle;
};

struct TDxClusterSettings {
    bool Aktiv = false;
    QString Host = kDxClusterDefaultHost;
    int Port = kDxClusterDefaultPort;
};

struct TRotorSettings {
    bool Aktiv = false;
    QString Host = kRotorDefaultHost;
    int Port = kRotorDefaultPort;
};

// True for 1..65535.
bool IsPort(int port);

// Reading never fails: a missing key gives its default, a port outside 1..65535 gives the
// default port (AdifPort: 0, off), an empty address or host gives the default, and text is
// trimmed.
TWsjtxSettings ReadWsjtxSettings(const platform::TMemIniFile& ini);
TDxClusterSettings ReadDxClusterSettings(const platform::TMemIniFile& ini);
TRotorSettings ReadRotorSettings(const platform::TMemIniFile& ini);

// Writing changes the memory copy only (the caller saves the file as for every other
// setting); Aktiv is written as 1 or 0.
void WriteWsjtxSettings(platform::TMemIniFile& ini, const TWsjtxSettings& s);
void WriteDxClusterSettings(platform::TMemIniFile& ini, const TDxClusterSettings& s);
void WriteRotorSettings(platform::TMemIniFile& ini, const TRotorSettings& s);

}  // namespace links
