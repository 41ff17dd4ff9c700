#pragma once
// The contest result table into a new workbook of the spreadsheet program, by late-bound
// automation calls: every cell with its value and the font "Courier New", then the sums of the
// points and multipliers below the last QSO and their product below that.
#include "platform/automation.h"

#include <QString>
#include <functional>

// What the export reads of the result grid: its size and the text of a cell (row 0 the headings).
struct TErgGridText {
    int rowCount = 0;
    int colCount = 0;
    std::function<QString(int row, int col)> cell;
};

// The spreadsheet application, kept for the rest of the run once an export has set it.
platform::Variant& ExcelApp();

// Attaches to the running "Excel.Application" or starts one, then writes the grid. An automation
// error ends it with EOleSysError; what was written until then stays in the workbook.
void ExportContestToExcel(const TErgGridText& grid);
