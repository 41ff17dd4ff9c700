#pragma once
// The screen saver's settings file "QSL.ini" in its own program folder: the own call and the
// QSL folder, read by the show and written by the settings dialog.
#include <QString>

struct TSaverSettings {
    QString EigenesCall;
    QString QslPath;
};
// "QSL.ini" of the program folder; a missing key gives an empty call and the program folder.
QString SaverIniFileName();
TSaverSettings ReadSaverSettings();
// Stores both keys, the folder with its trailing delimiter added when it has none.
void WriteSaverSettings(const QString& call, const QString& qslPath);
