#include "ContestExport.h"

#include "platform/exceptions.h"
#include "platform/sysutils.h"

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

bool IsDigit(QChar c) { return c >= '0' && c <= '9'; }

// A plain decimal number: an optional "-", then "0" or digits not beginning with "0", then
// optionally the decimal comma and digits not ending in "0"; at most 15 digits, so the number
// is exact in a spreadsheet, and never "-0". Exactly such a text reads back from the number as it
// stood, so nothing of it is lost: "007", "1,50", "+5", "1.5", " 5" or "1E5" are no such number.
bool IsPlainNumber(const QString& text) {
    qsizetype i = text.startsWith('-') ? 1 : 0;
    const qsizetype intStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    const qsizetype intDigits = i - intStart;
    if (intDigits == 0 || (intDigits > 1 && text[intStart] == '0')) return false;
    qsizetype fracDigits = 0;
    if (i < text.size() && text[i] == ',') {
        const qsizetype fracStart = ++i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        fracDigits = i - fracStart;
        if (fracDigits == 0 || text[i - 1] == '0') return false;
    }
    if (i != text.size() || intDigits + fracDigits > 15) return false;
    return !(intStart == 1 && fracDigits == 0 && text[intStart] == '0');  // "-0"
}

// A plain decimal number goes to the spreadsheet as a number, which can never be a formula, so
// "#", reports, distances, points and multipliers sort and sum. Any other text from the log is
// text, whatever it begins with ("=...", "+...", "-...", "@..."): a leading apostrophe says so
// to the spreadsheet, as an operator would type it.
Variant CellValue(const QString& text) {
    if (!IsPlainNumber(text)) {
        const QString quoted = '\'' + text;
        return Variant(quoted);
    }
    if (!text.contains(',')) {
        bool whole = false;
        const int v = text.toInt(&whole);
        if (whole) return Variant(v);
    }
    return Variant(StrToFloat(text));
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
            OlePropertyPut(CellAt(sheet, r + 1, c + 1), "Value", CellValue(text));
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
