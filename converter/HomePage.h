#pragma once
// The program's home-page address: one setting, read by the ADIF header, the HTML footer and
// the help menu. The main window sets it from its settings when it has read them.
#include <QString>

extern const char* const kDefaultHomePage;

const QString& HomePageAddress();
void SetHomePageAddress(const QString& address);  // empty: the default again
