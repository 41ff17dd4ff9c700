#pragma once
// The screen saver "QSL": the mode its command line asks for, its settings (SaverSettings.h)
// and the two modes (the slide show, the settings dialog).
#include "SaverSettings.h"

#include <QString>
#include <QStringList>

enum class TSaverMode { Config, SlideShow, None };

// From the parameters after the program's name; only the first counts, in lower case:
// none or "/c..." the settings, exactly "/s" the show, anything else (also "/p") nothing.
TSaverMode SaverModeFromArguments(const QStringList& parameters);

// The modes; each returns the program's exit code.
int RunSlideShow();
int ShowConfig();
// The whole program: the application, the mode, the end.
int RunQsl(int argc, char** argv);
