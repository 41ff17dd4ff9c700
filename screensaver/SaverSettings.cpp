/*
 * Reads and writes the two keys in section "Allgemein" of the settings file, opening the file
 * afresh on each call.
 */
#include "SaverSettings.h"

#include "logfile/vru.h"
#include "platform/inifile.h"

namespace {
const char* const kSection = "Allgemein";
}

QString SaverIniFileName() { return GetAppPath() + "QSL.ini"; }

TSaverSettings ReadSaverSettings() {
    const platform::TMemIniFile ini(SaverIniFileName());
    return {ini.ReadString(kSection, "EigenesCall", QString()), ini.ReadString(kSection, "QslPath", GetAppPath())};
}

void WriteSaverSettings(const QString& call, const QString& qslPath) {
    platform::TMemIniFile ini(SaverIniFileName());
    ini.WriteString(kSection, "EigenesCall", call);
    // An empty folder is stored as "/".
    ini.WriteString(kSection, "QslPath", qslPath.endsWith('/') ? qslPath : qslPath + '/');
    ini.UpdateFile();
}
