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

// XScreenSaver's display-mode conventions, looked at before the modes above: "-window-id ID"
// (decimal or 0x hex) shows the show in that window; "-root" in the window XScreenSaver names
// in $XSCREENSAVER_WINDOW, else in the root window; no parameter with $XSCREENSAVER_WINDOW set
// in that window. Window 0 means the root window.
struct TSaverWindow {
    bool Embedded = false;  // false: the modes above
    bool Valid = true;      // false: a window id that is no number (Error says so)
    unsigned long Window = 0;
    QString Error;
};
TSaverWindow SaverWindowFromArguments(const QStringList& parameters, const QString& xscreensaverWindow);

// The modes; each returns the program's exit code.
int RunSlideShow();
int ShowConfig();
// The mode the parameters choose, run to its end; "/p" and any other parameter show nothing.
int RunSaverMode(const QStringList& parameters);
// The show inside a window of the X server (0: the root window), until that window goes.
int RunEmbeddedSlideShow(unsigned long window);
// The whole program: the application, the mode, the end.
int RunQsl(int argc, char** argv);
