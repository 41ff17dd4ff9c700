#include "ContestExport.h"

#include "platform/exceptions.h"

using namespace platform;

Variant& ExcelApp() {
    static Variant app;
    return app;
}

namespace {

const QString kFont = QStringLiteral("Courier New");
constexpr int kPktColumn = 17, kMltColumn = 18;  // grid columns of "PKT" and "MLT"

Variant CellAt(const Variant& sheet, int row, int col) {
    return OlePropertyGet(OleFunction(sheet, "Cells"), "Item", {Variant(row), Variant(col)});
}

void SetFont(const Variant& sheet, int row, int col) {
    OlePropertyPut(OleFunction(CellAt(sheet, row, col), "Font"), "Name", kFont);
}

// Decimal digits with an optional minus sign.
bool IsWholeNumber(const QString& text) {
    const qsizetype start = text.startsWith('-') ? 1 : 0;
    if (text.size() <= start || text.size() > 11) return false;
    for (qsizetype i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// What comes from the log is text, whatever it begins with: the spreadsheet would take "=..."
// for a formula and "-5" for a number. A leading apostrophe says so to the spreadsheet, as an
// operator would type it. Only the points and multipliers of the QSO rows stay numbers, for
// the sums below them.
QString CellValue(const QString& text, int row, int col) {
    if (row > 0 && (col == kPktColumn || col == kMltColumn) && IsWholeNumber(text)) return text;
    return '\'' + text;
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
            OlePropertyPut(CellAt(sheet, r + 1, c + 1), "Value", CellValue(text, r, c));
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
