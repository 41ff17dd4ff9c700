#include "ContestExport.h"

#include "platform/exceptions.h"

using namespace platform;

Variant& ExcelApp() {
    static Variant app;
    return app;
}

namespace {

const QString kFont = QStringLiteral("Courier New");

Variant CellAt(const Variant& sheet, int row, int col) {
    return OlePropertyGet(OleFunction(sheet, "Cells"), "Item", {Variant(row), Variant(col)});
}

void SetFont(const Variant& sheet, int row, int col) {
    OlePropertyPut(OleFunction(CellAt(sheet, row, col), "Font"), "Name", kFont);
}

}  // namespace

void ExportContestToExcel(const TErgGridText& grid) {
    try {
        ExcelApp() = GetActiveOleObject("Excel.Application");
    } catch (const EOleSysError&) {
        ExcelApp() = CreateOleObject("Excel.Application");
    }
    const Variant& app = ExcelApp();
    OlePropertyPut(app, "Visible", true);
    const Variant workbook = OleFunction(OleFunction(app, "Workbooks"), "Add");
    const Variant sheet = OlePropertyGet(OleFunction(workbook, "Worksheets"), "Item", {Variant("Tabelle1")});
    for (int c = 0; c < grid.colCount; ++c)
        for (int r = 0; r < grid.rowCount; ++r) {
            QString text = grid.cell(r, c);
            text.replace("\r\n", "\n");
            OlePropertyPut(CellAt(sheet, r + 1, c + 1), "Value", text);
            SetFont(sheet, r + 1, c + 1);
        }
    const int g = grid.rowCount;
    const QString last = QString::number(g);
    OlePropertyPut(CellAt(sheet, g + 1, 18), "Formula", "=SUMME(R2:R" + last + ")");
    OlePropertyPut(CellAt(sheet, g + 1, 19), "Formula", "=SUMME(S2:S" + last + ")");
    SetFont(sheet, g + 1, 18);
    SetFont(sheet, g + 1, 19);
    const QString sums = QString::number(g + 1);
    OlePropertyPut(CellAt(sheet, g + 2, 19), "Formula", "=R" + sums + "*S" + sums);
    SetFont(sheet, g + 2, 19);
}
