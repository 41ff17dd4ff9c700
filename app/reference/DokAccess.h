#pragma once
// "DOK.ini" of the program folder (sections OV, Distrikt and Website), parsed once and kept
// until the file changes on disk; the results are those of reading it on every call. A
// missing or unreadable file reads as empty.
#include "platform/inifile.h"

#include <memory>

std::shared_ptr<const platform::TMemIniFile> DokIni();

namespace dok {
// Forgets the parsed file; the next call reads it again.
void ResetCache();
}  // namespace dok
