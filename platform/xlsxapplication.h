#pragma once
// The in-process "Excel.Application" of the automation layer. It keeps the workbooks that the
// calls build (values, formulas, fonts); once the calls have returned to the event loop it
// writes each new or changed workbook as an .xlsx file and opens a new one with the shell in the
// operator's spreadsheet program, while the application is visible, saying where it lies.
//
// Objects and members: Application (Visible, Workbooks, Name), Workbooks (Add, Count, Item),
// Workbook (Worksheets, Sheets, Name), Sheets (Item by name or number, Count), Worksheet (Cells,
// Name), Range (Item(row, column) from 1, Value, Formula, Font), Font (Name, Bold).
#include "automation.h"

#include <QString>
#include <vector>

namespace platform {

// The application object (declared for the automation layer's registry as well).
DispatchRef CreateXlsxExcelApplication();

// Writes every workbook changed since it was last written now. A file that cannot be written
// raises EInOutError naming it.
void FlushXlsxWorkbooks();

// What is wrong with a written workbook, read back: a part not whole by its checksum, an XML
// part whose document element does not close at its end, a sheet (sheetN.xml, from 1) without
// as many cells as given; empty when it is whole.
QString XlsxWorkbookProblem(const QString& path, const std::vector<qint64>& cellsOfSheet);

// The formula as the file holds it: the German function names in English (SUMME becomes SUM)
// and ";" between arguments as ",", both outside quoted text; without the leading "=".
QString XlsxFileFormula(const QString& formula);

// The folder the workbooks go to: the operator's documents folder, else a private folder of
// the operator's own in the temporary one (PrivateTempFolder).
QString XlsxWorkbookFolder();
// The information shown once a new workbook is written and handed to the spreadsheet program.
QString XlsxWrittenText(const QString& path);
void SetXlsxWorkbookFolderForTesting(const QString& folder);  // empty: the normal folder

}  // namespace platform
