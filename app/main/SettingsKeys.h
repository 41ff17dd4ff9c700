#pragma once
// Every section and key of "Kivo.ini" with its type and default, in one table. Every reader
// goes through it, so a default is written down once; asking for a key that is not in the
// table is a programming error (std::logic_error).
#include "app/logic/qslcards.h"
#include "platform/inifile.h"

#include <QRect>
#include <QString>
#include <vector>

enum class TSettingType { Text, Bool, Integer, Float };

struct TSettingKey {
    const char* section;
    const char* key;    // a family of keys holds "%1" for its number, first..last
    TSettingType type;
    const char* def;    // the default as it would stand in the file; "\x01" = the program folder
    int first = 0;
    int last = 0;
};

const std::vector<TSettingKey>& SettingKeys();
// The sections, in the table's order.
QStringList SettingSections();
// The entry for section and key (case-insensitive); null when there is none.
const TSettingKey* FindSettingKey(const QString& section, const QString& key);
// The key's default as text (the program folder for `QslPath`).
QString SettingDefault(const QString& section, const QString& key);

namespace settings {
QString ReadText(const platform::TMemIniFile& ini, const QString& section, const QString& key);
bool ReadBool(const platform::TMemIniFile& ini, const QString& section, const QString& key);
int ReadInt(const platform::TMemIniFile& ini, const QString& section, const QString& key);
double ReadFloat(const platform::TMemIniFile& ini, const QString& section, const QString& key);
// The main window's place and size (section Positionen), within what a window can take.
QRect ReadMainFormGeometry(const platform::TMemIniFile& ini);
// Section "QSL": which QSOs the card list shows, a missing key off.
kivo::QslCardOptions ReadQslCardOptions(const platform::TMemIniFile& ini);
}  // namespace settings
