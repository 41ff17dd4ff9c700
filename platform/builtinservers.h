#pragma once
// The automation servers this platform brings in-process, for the automation layer's registry;
// each is made by its own unit.
#include "automation.h"

namespace platform {

DispatchRef CreateXlsxExcelApplication();  // "Excel.Application" (xlsxapplication.cpp)

}  // namespace platform
