/*
 * Answers automation property calls for an application, its workbooks, sheets, cells and fonts,
 * keeping what is put in shared per-workbook data. Every change marks its workbook dirty and
 * queues one zero-delay flush on the event loop; the flush writes each dirty workbook as an .xlsx
 * file through libxlsxwriter. Before a written copy replaces the file, it is read back as a zip
 * and each part is checked by checksum, by a closed document element and by cell count. Formulas
 * are turned from German function names and separators into the file's syntax, and a small
 * evaluator supplies the cached result stored beside each formula.
 */
#include "xlsxapplication.h"

#include "application.h"
#include "bilingual.h"
#include "dialogs.h"
#include "exceptions.h"
#include "fileio.h"
#include "shell.h"
#include "sysutils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <xlsxwriter.h>
#include <zlib.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace platform {

namespace {

// The sheet's largest row and column numbers; Item refuses cells beyond them.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

// fontSet alone makes a cell with no content be written, as a formatted blank.
struct CellData {
    QString content;  // a formula when it begins with "=", unless quoted
    bool quoted = false;  // put with a leading apostrophe: text whatever it holds, without the apostrophe
    QString fontName;
    bool bold = false;
    bool fontSet = false;
};

struct SheetData {
    QString name;
    // std::map orders the pairs, so the cells reach the library row by row and column by column
    // within a row, as its constant-memory mode needs.
    std::map<std::pair<int, int>, CellData> cells;  // (row, column) from 1, in row order
};

struct WorkbookData {
    // From Workbooks.Add; it names the workbook "Mappe<number>" and is the first file number
    // tried.
    int number = 0;
    std::vector<std::shared_ptr<SheetData>> sheets;
    // Starts true, so a new workbook is written once even if nothing is put into it.
    bool dirty = true;
    QString path;  // set when first written
};

struct AppData {
    bool visible = false;
    int workbooksAdded = 0;
    // Owned here; the objects handed out hold shared pointers to the same data, so changes through
    // any of them are seen by the others.
    std::vector<std::shared_ptr<WorkbookData>> workbooks;
};

QString g_folderForTesting;
// Workbooks waiting to be written; weak, so a workbook nobody holds any more is skipped.
std::vector<std::weak_ptr<WorkbookData>> g_changed;
// Searched by AppOfWorkbookVisible to find the application owning a workbook.
std::vector<std::weak_ptr<AppData>> g_apps;
// True while one flush timer is pending, so many changes within one event produce one flush.
bool g_flushQueued = false;

void ScheduleFlush();

// A workbook is queued only when it turns dirty, so it appears once per round of changes. Add
// queues new workbooks itself, because they start dirty and would not be queued here.
void Changed(const std::shared_ptr<WorkbookData>& wb) {
    if (!wb->dirty) {
        wb->dirty = true;
        g_changed.push_back(wb);
    }
    ScheduleFlush();
}

class Font : public TNamedDispatch {
public:
    Font(std::shared_ptr<WorkbookData> wb, std::shared_ptr<SheetData> sheet, int row, int col)
        : TNamedDispatch({"Name", "Bold"}), wb_(std::move(wb)), sheet_(std::move(sheet)), row_(row), col_(col) {}
    // Id 0 is Name and any other id is Bold, in the order of the names given to the base.
    Variant Invoke(DispId id, InvokeKind kind, const std::vector<Variant>& args) override {
        if (kind == InvokeKind::PropertyPut) {
            if (args.size() != 1) Refuse(id, "ein Wert wird erwartet");
            // operator[] creates the cell if it is absent, so a font put on an empty cell makes it
            // exist.
            CellData& c = sheet_->cells[{row_, col_}];
            if (id == 0) c.fontName = args[0].ToString();
            else c.bold = args[0].ToBool();
            c.fontSet = true;
            Changed(wb_);
            return {};
        }
        const auto it = sheet_->cells.find({row_, col_});
        // Reading never creates a cell; a cell without a font name reports "Calibri".
        if (id == 0) return it == sheet_->cells.end() || it->second.fontName.isEmpty() ? Variant("Calibri") : Variant(it->second.fontName);
        return it != sheet_->cells.end() && it->second.bold;
    }

private:
    std::shared_ptr<WorkbookData> wb_;
    std::shared_ptr<SheetData> sheet_;
    int row_, col_;
};

// A range: the whole sheet (row 0) or one cell.
class Range : public TNamedDispatch {
public:
    // Row 0 stands for the whole sheet. The cell coordinates are 1-based.
    Range(std::shared_ptr<WorkbookData> wb, std::shared_ptr<SheetData> sheet, int row = 0, int col = 0)
        : TNamedDispatch({"Item", "Value", "Formula", "Font", "Row", "Column"}), wb_(std::move(wb)),
          sheet_(std::move(sheet)), row_(row), col_(col) {}
    Variant Invoke(DispId id, InvokeKind kind, const std::vector<Variant>& args) override {
        switch (id) {
            case 0: {  // Item(row, column), relative to this range
                if (kind == InvokeKind::PropertyPut || args.size() != 2) Refuse(id, "Zeile und Spalte werden erwartet");
                // Relative to this range: on the sheet, Item(2, 3) is (2, 3); on cell (5, 4),
                // Item(2, 3) is 2 + 5 - 1 = 6 and 3 + 4 - 1 = 6, giving (6, 6).
                const int r = args[0].ToInt() + (row_ ? row_ - 1 : 0);
                const int c = args[1].ToInt() + (col_ ? col_ - 1 : 0);
                if (r < 1 || r > kMaxRows || c < 1 || c > kMaxColumns)
                    Refuse(id, QString("Zelle (%1, %2) liegt au\u00dferhalb des Blatts").arg(r).arg(c));
                return Variant(DispatchRef(std::make_shared<Range>(wb_, sheet_, r, c)));
            }
            case 1: case 2: {  // Value, Formula: one content, as the spreadsheet keeps it
                NeedCell(id);
                if (kind == InvokeKind::PropertyPut) {
                    if (args.size() != 1) Refuse(id, "ein Wert wird erwartet");
                    // As the spreadsheet does: a leading apostrophe makes the rest text.
                    CellData& cell = sheet_->cells[{row_, col_}];
                    const QString v = args[0].ToString();
                    // Only a string value is checked for an apostrophe, so a number put here is
                    // never quoted. "'=A1" is kept as the text "=A1".
                    cell.quoted = args[0].type() == Variant::Type::String && v.startsWith('\'');
                    cell.content = cell.quoted ? v.mid(1) : v;
                    Changed(wb_);
                    return {};
                }
                const auto it = sheet_->cells.find({row_, col_});
                // An empty Variant for a cell never put; a cell whose content was put empty
                // returns an empty string.
                return it == sheet_->cells.end() ? Variant() : Variant(it->second.content);
            }
            case 3:
                NeedCell(id);
                if (kind == InvokeKind::PropertyPut) Refuse(id, "nur lesbar");
                // Each read hands out a new Font bound to the same cell, so its puts land in the
                // shared sheet data.
                return Variant(DispatchRef(std::make_shared<Font>(wb_, sheet_, row_, col_)));
            case 4: NeedCell(id); return row_;
            // Covers Column (id 5) and any other id.
            default: NeedCell(id); return col_;
        }
    }

private:
    // Value, Formula, Font, Row and Column need one cell; the whole-sheet range only serves Item.
    void NeedCell(DispId id) const {
        if (row_ == 0) Refuse(id, "nur f\u00fcr eine einzelne Zelle");
    }
    std::shared_ptr<WorkbookData> wb_;
    std::shared_ptr<SheetData> sheet_;
    int row_, col_;
};

class Worksheet : public TNamedDispatch {
public:
    Worksheet(std::shared_ptr<WorkbookData> wb, std::shared_ptr<SheetData> sheet)
        : TNamedDispatch({"Cells", "Name"}), wb_(std::move(wb)), sheet_(std::move(sheet)) {}
    Variant Invoke(DispId id, InvokeKind kind, const std::vector<Variant>& args) override {
        if (id == 0) {
            if (kind == InvokeKind::PropertyPut) Refuse(id, "nur lesbar");
            Variant cells(DispatchRef(std::make_shared<Range>(wb_, sheet_)));
            // With arguments, Cells(r, c) goes through the range's Item, so it gets the same
            // bounds check.
            return args.empty() ? cells : OlePropertyGet(cells, "Item", args);
        }
        if (kind == InvokeKind::PropertyPut) {
            // The name is not checked here; an invalid one surfaces when the workbook is written,
            // from workbook_validate_sheet_name. With no argument, at() throws std::out_of_range.
            sheet_->name = args.at(0).ToString();
            Changed(wb_);
            return {};
        }
        return sheet_->name;
    }

private:
    std::shared_ptr<WorkbookData> wb_;
    std::shared_ptr<SheetData> sheet_;
};

class Sheets : public TNamedDispatch {
public:
    explicit Sheets(std::shared_ptr<WorkbookData> wb) : TNamedDispatch({"Item", "Count"}), wb_(std::move(wb)) {}
    Variant Invoke(DispId id, InvokeKind kind, const std::vector<Variant>& args) override {
        if (kind == InvokeKind::PropertyPut) Refuse(id, "nur lesbar");
        if (id == 1) return int(wb_->sheets.size());
        if (args.size() != 1) Refuse(id, "ein Name oder eine Nummer wird erwartet");
        // A string matches the first sheet whose name equals it case-insensitively; any other
        // value is a 1-based number.
        if (args[0].type() == Variant::Type::String) {
            for (const auto& s : wb_->sheets)
                if (s->name.compare(args[0].ToString(), Qt::CaseInsensitive) == 0)
                    return Variant(DispatchRef(std::make_shared<Worksheet>(wb_, s)));
        } else {
            const int n = args[0].ToInt();
            if (n >= 1 && n <= int(wb_->sheets.size()))
                return Variant(DispatchRef(std::make_shared<Worksheet>(wb_, wb_->sheets[size_t(n - 1)])));
        }
        Refuse(id, "Index au\u00dferhalb des g\u00fcltigen Bereichs: " + args[0].ToString());
    }

private:
    std::shared_ptr<WorkbookData> wb_;
};

class Workbook : public TNamedDispatch {
public:
    explicit Workbook(std::shared_ptr<WorkbookData> wb) : TNamedDispatch({"Worksheets", "Sheets", "Name"}), wb_(std::move(wb)) {}
    Variant Invoke(DispId id, InvokeKind kind, const std::vector<Variant>& args) override {
        if (kind == InvokeKind::PropertyPut) Refuse(id, "nur lesbar");
        // Name comes from the number alone, e.g. the third workbook added reads "Mappe3" even if
        // its file was written under another number.
        if (id == 2) return "Mappe" + QString::number(wb_->number);
        Variant sheets(DispatchRef(std::make_shared<Sheets>(wb_)));
        // Worksheets and Sheets both give the sheet collection; with arguments they go straight to
        // its Item.
        return args.empty() ? sheets : OlePropertyGet(sheets, "Item", args);
    }

private:
    std::shared_ptr<WorkbookData> wb_;
};

class Workbooks : public TNamedDispatch {
public:
    explicit Workbooks(std::shared_ptr<AppData> app) : TNamedDispatch({"Add", "Count", "Item"}), app_(std::move(app)) {}
    Variant Invoke(DispId id, InvokeKind kind, const std::vector<Variant>& args) override {
        if (kind == InvokeKind::PropertyPut) Refuse(id, "nur lesbar");
        if (id == 1) return int(app_->workbooks.size());
        if (id == 2) {
            // Item without an argument reads as 0 and is refused like any index outside 1 ..
            // Count.
            const int n = args.empty() ? 0 : args[0].ToInt();
            if (n < 1 || n > int(app_->workbooks.size())) Refuse(id, "Index au\u00dferhalb des g\u00fcltigen Bereichs");
            return Variant(DispatchRef(std::make_shared<Workbook>(app_->workbooks[size_t(n - 1)])));
        }
        // Every other id, i.e. Add: a workbook with one sheet named "Tabelle1", numbered by a
        // counter that only grows for this application.
        auto wb = std::make_shared<WorkbookData>();
        wb->number = ++app_->workbooksAdded;
        auto sheet = std::make_shared<SheetData>();
        sheet->name = "Tabelle1";
        wb->sheets.push_back(sheet);
        app_->workbooks.push_back(wb);
        g_changed.push_back(wb);
        ScheduleFlush();
        return Variant(DispatchRef(std::make_shared<Workbook>(wb)));
    }

private:
    std::shared_ptr<AppData> app_;
};

class Application : public TNamedDispatch {
public:
    // Only a weak pointer is kept globally, so the data lives as long as this object or a workbook
    // collection taken from it.
    Application() : TNamedDispatch({"Visible", "Workbooks", "Name"}), app_(std::make_shared<AppData>()) {
        g_apps.push_back(app_);
    }
    Variant Invoke(DispId id, InvokeKind kind, const std::vector<Variant>& args) override {
        if (id == 0) {
            if (kind != InvokeKind::PropertyPut) return app_->visible;
            if (args.size() != 1) Refuse(id, "ein Wert wird erwartet");
            app_->visible = args[0].ToBool();
            // Turning visible schedules a flush, so workbooks written before are not opened, but a
            // first write from now on is shown and opened.
            if (app_->visible) ScheduleFlush();
            return {};
        }
        if (kind == InvokeKind::PropertyPut) Refuse(id, "nur lesbar");
        if (id == 2) return "Microsoft Excel";
        return Variant(DispatchRef(std::make_shared<Workbooks>(app_)));
    }
    bool Visible() const { return app_->visible; }

private:
    std::shared_ptr<AppData> app_;
};

// False when no living application holds the workbook.
bool AppOfWorkbookVisible(const WorkbookData* wb) {
    for (const auto& weak : g_apps)
        if (auto app = weak.lock())
            for (const auto& w : app->workbooks)
                if (w.get() == wb) return app->visible;
    return false;
}

void ScheduleFlush() {
    // Without an application object there is no event loop to run the timer, and nothing is
    // scheduled.
    if (g_flushQueued || !QCoreApplication::instance()) return;
    g_flushQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        // Cleared before flushing, so changes made while the flush runs, such as during a message
        // box's own event loop, schedule another flush.
        g_flushQueued = false;
        try {
            FlushXlsxWorkbooks();
        } catch (const platform::Exception& e) {
            // Only platform exceptions are shown; any other kind leaves the timer's slot.
            ShowException(e.Message());
        }
    });
}

// ---- formulas ----

QString EnglishFunction(const QString& german) {
    // Names are matched in upper case; an unknown name is returned unchanged, in its own case.
    static const QHash<QString, QString> names = {
        {"SUMME", "SUM"}, {"PRODUKT", "PRODUCT"}, {"MITTELWERT", "AVERAGE"}, {"ANZAHL", "COUNT"},
        {"ANZAHL2", "COUNTA"}, {"WENN", "IF"}, {"RUNDEN", "ROUND"}, {"SUMMEWENN", "SUMIF"},
        {"Z\u00c4HLENWENN", "COUNTIF"}, {"ABRUNDEN", "ROUNDDOWN"}, {"AUFRUNDEN", "ROUNDUP"},
        {"GANZZAHL", "INT"}, {"WURZEL", "SQRT"}, {"VERKETTEN", "CONCATENATE"}, {"L\u00c4NGE", "LEN"},
    };
    return names.value(german.toUpper(), german);
}

// Letters, digits, "_" and "." make up a name, so "A1" or "SUMME" are read as one name.
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '.'; }

// The value a formula has on the sheet, for the result the file carries beside it.
class FormulaValue {
public:
    // A recursive descent over the file formula: Expr adds and subtracts Terms, Term multiplies
    // and divides Factors, Factor is a unary minus, parentheses, a number, SUM(...) or a cell
    // reference. Anything else, division by zero, text where a number is needed, or a cycle gives
    // no value. visiting is shared with nested evaluators, so a cell reached again is a cycle.
    // Example: "2*(A1+3)" with A1 holding 4 gives 14.
    FormulaValue(const SheetData& sheet, std::set<std::pair<int, int>>& visiting) : sheet_(sheet), visiting_(visiting) {}
    std::optional<double> Of(const QString& formula) {
        s_ = formula;
        i_ = 0;
        auto v = Expr();
        Blanks();
        // The whole text must be used: "A1 B1" gives no value.
        if (!v || i_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    void Blanks() { while (i_ < s_.size() && s_[i_] == ' ') ++i_; }
    bool Eat(QChar c) {
        Blanks();
        if (i_ < s_.size() && s_[i_] == c) { ++i_; return true; }
        return false;
    }
    std::optional<double> Expr() {
        auto v = Term();
        while (v) {
            if (Eat('+')) { auto r = Term(); if (!r) return r; *v += *r; }
            else if (Eat('-')) { auto r = Term(); if (!r) return r; *v -= *r; }
            else break;
        }
        return v;
    }
    std::optional<double> Term() {
        auto v = Factor();
        while (v) {
            if (Eat('*')) { auto r = Factor(); if (!r) return r; *v *= *r; }
            else if (Eat('/')) { auto r = Factor(); if (!r || *r == 0) return std::nullopt; *v /= *r; }
            else break;
        }
        return v;
    }
    bool Ref(int& row, int& col) {
        Blanks();
        qsizetype j = i_;
        col = 0;
        while (j < s_.size() && s_[j].isLetter() && s_[j].unicode() < 128) col = col * 26 + (s_[j++].toUpper().unicode() - 'A' + 1);
        // Letters must be followed by digits; row 0 is rejected.
        if (col == 0 || j >= s_.size() || !s_[j].isDigit()) return false;
        row = 0;
        while (j < s_.size() && s_[j].isDigit()) row = row * 10 + (s_[j++].unicode() - '0');
        i_ = j;
        return row > 0;
    }
    std::optional<double> CellValue(int row, int col, bool inSum) {
        const auto it = sheet_.cells.find({row, col});
        // A missing or empty cell counts as 0.
        if (it == sheet_.cells.end() || it->second.content.isEmpty()) return 0.0;
        const QString& c = it->second.content;
        // Text counts as 0 inside a SUM range and otherwise makes the whole formula have no value.
        if (it->second.quoted) return inSum ? std::optional<double>(0.0) : std::nullopt;
        if (c.startsWith('=')) {
            // The insert fails when this cell is already being evaluated higher up, e.g. A1
            // holding "=B1" and B1 holding "=A1".
            if (!visiting_.insert({row, col}).second) return std::nullopt;
            FormulaValue inner(sheet_, visiting_);
            auto v = inner.Of(XlsxFileFormula(c));
            visiting_.erase({row, col});
            return v;
        }
        double d;
        // TryStrToFloat reads the German decimal comma: "1,5" is 1.5.
        if (TryStrToFloat(c, d)) return d;
        return inSum ? std::optional<double>(0.0) : std::nullopt;
    }
    std::optional<double> Factor() {
        Blanks();
        if (Eat('-')) { auto v = Factor(); if (v) *v = -*v; return v; }
        if (Eat('(')) { auto v = Expr(); if (!Eat(')')) return std::nullopt; return v; }
        if (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == '.')) {
            qsizetype j = i_;
            while (j < s_.size() && (s_[j].isDigit() || s_[j] == '.')) ++j;
            bool ok;
            const double v = s_.mid(i_, j - i_).toDouble(&ok);
            i_ = j;
            return ok ? std::optional<double>(v) : std::nullopt;
        }
        const qsizetype start = i_;
        // SUM is the only function evaluated, case-insensitively and with no blank before "(". Any
        // other function gives no value, so its cached result is 0.
        if (s_.mid(i_, 4).toUpper() == "SUM(") {
            i_ += 4;
            double sum = 0;
            do {
                const qsizetype at = i_;
                int r1, c1, r2, c2;
                // A range such as A1:B2 sums every cell in the rectangle, in either corner order.
                // Otherwise the position is reset and the argument is read as an expression. Then
                // a lone reference is read outside the range rule, so SUM(A1) fails on text where
                // SUM(A1:A1) counts it as 0.
                if (Ref(r1, c1) && Eat(':') && Ref(r2, c2)) {
                    for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
                        for (int c = std::min(c1, c2); c <= std::max(c1, c2); ++c) {
                            auto v = CellValue(r, c, true);
                            if (!v) return v;
                            sum += *v;
                        }
                } else {
                    i_ = at;
                    auto v = Expr();
                    if (!v) return v;
                    sum += *v;
                }
            } while (Eat(','));
            if (!Eat(')')) return std::nullopt;
            return sum;
        }
        i_ = start;
        int r, c;
        if (Ref(r, c)) return CellValue(r, c, false);
        return std::nullopt;
    }

    const SheetData& sheet_;
    std::set<std::pair<int, int>>& visiting_;
    QString s_;
    qsizetype i_ = 0;
};

QString ChooseFile(int number) {
    const QString folder = XlsxWorkbookFolder();
    QDir().mkpath(folder);
    // The first free file name from the workbook's number up: with Mappe3.xlsx present, workbook 3
    // gets Mappe4.xlsx.
    for (int n = number;; ++n) {
        const QString path = QDir(folder).filePath(QString("Mappe%1.xlsx").arg(n));
        if (!QFile::exists(path)) return path;
    }
}

// ---- reading back what was written ----

// What tells a part of the workbook that was written whole: its document element closed at its
// end; and for a sheet its cells ("<c r=", which the text of a cell cannot hold unescaped).
struct TPartEnd {
    // head keeps the first 1024 bytes, tail the last 256 and carry the last 4, for a mark of 5
    // bytes that spans pieces.
    QByteArray head, tail, carry;
    qint64 cells = 0, size = 0;
    void Add(const char* d, qsizetype n) {
        size += n;
        if (head.size() < 1024) head += QByteArray(d, std::min<qsizetype>(n, 1024 - head.size()));
        // A piece of at least 256 bytes holds the whole tail; a shorter one is appended to the old
        // tail and cut back to 256.
        tail = n >= 256 ? QByteArray(d + n - 256, 256) : (tail + QByteArray(d, n)).right(256);
        // Four bytes of the piece before, so a mark across two pieces counts once.
        const QByteArray window = carry + QByteArray::fromRawData(d, n);
        static constexpr char kCell[] = "<c r=";
        for (const char* p = window.constData(), *e = p + window.size();
             (p = static_cast<const char*>(memmem(p, size_t(e - p), kCell, 5))) != nullptr; p += 5)
            ++cells;
        // Four bytes cannot hold a whole mark, so no mark is counted twice.
        carry = window.right(4);
    }
    bool Complete() const {
        // The document element: after the declaration, up to a blank, "/" or ">".
        qsizetype p = head.startsWith("<?xml") ? head.indexOf("?>") : 0;
        if (p < 0) return false;
        if (head.startsWith("<?xml")) p += 2;
        while (p < head.size() && std::isspace(uchar(head[p]))) ++p;
        if (p >= head.size() || head[p] != '<') return false;
        qsizetype q = ++p;
        while (q < head.size() && !std::isspace(uchar(head[q])) && head[q] != '>' && head[q] != '/') ++q;
        const QByteArray root = head.mid(p, q - p);
        const QByteArray last = tail.trimmed();
        if (!root.isEmpty() && last.endsWith("</" + root + ">")) return true;
        // A document element that closes itself is the whole part.
        const qsizetype gt = head.indexOf('>', q);
        // A self-closing root such as "<Relationships/>" counts only when the whole part lay in
        // head and nothing follows the ">".
        return size <= head.size() && gt > 0 && head[gt - 1] == '/' && head.trimmed().size() == gt + 1;
    }
};

// The library writes every part of a workbook through a temporary file and looks at none of
// their write errors: a full temporary folder cut a sheet short, the zip still closed, and a
// workbook of a few rows was reported as written. So the workbook is read back before it is
// put in place: each part whole by its checksum and its document closed at its end, each sheet
// with every cell handed to it. Empty when it holds what it should, else what is wrong.
class TWrittenWorkbook {
public:
    explicit TWrittenWorkbook(const QString& path) : file_(path) {}

    QString Check(const std::vector<qint64>& cellsOfSheet) {
        if (!file_.open(QIODevice::ReadOnly)) return "kann nicht gelesen werden: " + file_.errorString();
        struct Entry {
            QString name;
            quint32 crc, packed, size, local;
            quint16 method;
        };
        std::vector<Entry> entries;
        // The end record, then the central directory it points at.
        const qint64 length = file_.size();
        // The end record is 22 bytes and may be followed by a comment of up to 65535 bytes, so the
        // last 65557 bytes hold it.
        const QByteArray tail = ReadAt(std::max<qint64>(0, length - 65557), std::min<qint64>(length, 65557));
        const qsizetype end = tail.lastIndexOf(QByteArray("PK\x05\x06", 4));
        if (end < 0 || tail.size() - end < 22) return "hat kein Inhaltsverzeichnis";
        // The end record holds the entry count at offset 10, the directory size at 12 and its
        // offset at 16.
        const quint16 count = U16(tail, end + 10);
        const QByteArray dir = ReadAt(U32(tail, end + 16), U32(tail, end + 12));
        qsizetype p = 0;
        for (int i = 0; i < count; ++i) {
            if (p + 46 > dir.size() || U32(dir, p) != 0x02014b50) return "hat ein unvollst\u00e4ndiges Inhaltsverzeichnis";
            const quint16 nameLength = U16(dir, p + 28), extra = U16(dir, p + 30), comment = U16(dir, p + 32);
            // Fixed offsets in each 46-byte central entry: method at 10, checksum at 16, packed
            // size at 20, size at 24, local header offset at 42; the name, extra field and comment
            // follow.
            entries.push_back({QString::fromUtf8(dir.mid(p + 46, nameLength)), U32(dir, p + 16), U32(dir, p + 20),
                               U32(dir, p + 24), U32(dir, p + 42), U16(dir, p + 10)});
            p += 46 + nameLength + extra + comment;
        }
        for (size_t sheet = 0; sheet < cellsOfSheet.size(); ++sheet) {
            const QString name = QString("xl/worksheets/sheet%1.xml").arg(sheet + 1);
            // Every sheet that was handed cells must be present as sheetN.xml.
            if (std::none_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; }))
                return "enth\u00e4lt " + name + " nicht";
        }
        for (const Entry& e : entries) {
            qint64 cells = 0;
            if (const QString problem = Part(e.local, e.packed, e.size, e.crc, e.method, e.name, cells); !problem.isEmpty())
                return e.name + " " + problem;
            const QRegularExpressionMatch m = QRegularExpression("^xl/worksheets/sheet(\\d+)\\.xml$").match(e.name);
            const size_t sheet = m.hasMatch() ? size_t(m.captured(1).toULongLong()) : 0;
            // Only sheet parts are compared with their cell counts; other parts are checked only
            // as whole documents.
            if (sheet >= 1 && sheet <= cellsOfSheet.size() && cells != cellsOfSheet[sheet - 1])
                return QString("%1 h\u00e4lt %2 von %3 Zellen").arg(e.name).arg(cells).arg(cellsOfSheet[sheet - 1]);
        }
        return {};
    }

private:
    static quint16 U16(const QByteArray& b, qsizetype at) {
        // Reads past the end give 0, so offsets from a broken file cannot read outside the buffer.
        return at + 2 <= b.size() ? quint16(uchar(b[at]) | uchar(b[at + 1]) << 8) : 0;
    }
    static quint32 U32(const QByteArray& b, qsizetype at) { return quint32(U16(b, at)) | quint32(U16(b, at + 2)) << 16; }
    // At most what the file holds from there: the numbers read from it may be anything.
    QByteArray ReadAt(qint64 at, qint64 n) {
        const qint64 size = file_.size();
        // An offset outside the file gives an empty array.
        if (at < 0 || at > size || !file_.seek(at)) return {};
        return file_.read(std::min(n, size - at));
    }

    // One part inflated piece by piece into its checksum and the look at its end; the cells it
    // holds are counted.
    QString Part(quint32 local, quint32 packed, quint32 size, quint32 crc, quint16 method, const QString& name,
                 qint64& cells) {
        // The data starts after the 30-byte local header and its own name and extra lengths, at
        // offsets 26 and 28, which may differ from the central directory.
        const QByteArray header = ReadAt(local, 30);
        if (header.size() < 30 || U32(header, 0) != 0x04034b50) return "fehlt";
        if (method != 0 && method != Z_DEFLATED) return "ist auf unbekannte Art gepackt";
        if (!file_.seek(qint64(local) + 30 + U16(header, 26) + U16(header, 28))) return "fehlt";
        const bool xml = name.endsWith(".xml") || name.endsWith(".rels");
        TPartEnd end;
        auto feed = [&](const char* data, qsizetype n) { end.Add(data, n); };
        z_stream z{};
        // Zip holds raw deflate data without a zlib header, hence the negative window bits.
        if (method == Z_DEFLATED && inflateInit2(&z, -MAX_WBITS) != Z_OK) return "kann nicht entpackt werden";
        std::vector<char> in(1 << 16), out(1 << 16);
        quint32 left = packed, sum = crc32(0, nullptr, 0);
        quint64 total = 0;
        int state = Z_OK;
        // Reading stops at the end of the packed bytes, at the end of the stream, or when the file
        // ends early.
        while (left > 0 && state != Z_STREAM_END) {
            const qint64 got = file_.read(in.data(), std::min<qint64>(left, qint64(in.size())));
            if (got <= 0) break;
            left -= quint32(got);
            if (method == 0) {
                sum = crc32(sum, reinterpret_cast<const Bytef*>(in.data()), uInt(got));
                total += quint64(got);
                if (xml) feed(in.data(), got);
                continue;
            }
            z.next_in = reinterpret_cast<Bytef*>(in.data());
            z.avail_in = uInt(got);
            do {
                z.next_out = reinterpret_cast<Bytef*>(out.data());
                z.avail_out = uInt(out.size());
                state = inflate(&z, Z_NO_FLUSH);
                if (state != Z_OK && state != Z_STREAM_END && state != Z_BUF_ERROR) break;
                const qsizetype n = qsizetype(out.size() - z.avail_out);
                sum = crc32(sum, reinterpret_cast<const Bytef*>(out.data()), uInt(n));
                total += quint64(n);
                if (xml) feed(out.data(), n);
            } while (z.avail_out == 0 && state == Z_OK && total <= size);
            // Z_BUF_ERROR: the output filled just as this input ran out; the stream goes on.
            if (state == Z_BUF_ERROR) state = Z_OK;
            // A part that inflates past its size is broken already: no reason to inflate on.
            if ((state != Z_OK && state != Z_STREAM_END) || total > size) break;
        }
        if (method == Z_DEFLATED) inflateEnd(&z);
        // A deflated part must reach its stream end, and size and checksum must match the central
        // directory.
        if ((method == Z_DEFLATED && state != Z_STREAM_END) || total != size || sum != crc) return "ist besch\u00e4digt";
        // The end check and the cell count apply only to .xml and .rels parts.
        if (xml && !end.Complete()) return "ist unvollst\u00e4ndig";
        cells = end.cells;
        return {};
    }

    QFile file_;
};

// Why the library's temporary files came out short, as far as the system tells: a limit on the
// size of files below what a sheet takes, or less room in the temporary folder than a sheet's
// files take together (its rows and the sheet made of them).
QString TemporaryFilesReason(const QString& folder, qint64 sheetBytes) {
    // E.g. a sheet estimated at 10 MB with 15 MB free is reported as a full disk, since its row
    // file and the sheet file need 20 MB together.
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && qint64(limit.rlim_cur) < sheetBytes)
        return QString::fromLocal8Bit(std::strerror(EFBIG));
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 && qint64(fs.f_bavail) * qint64(fs.f_frsize) < 2 * sheetBytes)
        return QString::fromLocal8Bit(std::strerror(ENOSPC));
    // Neither limit explains the shortfall.
    return "unvollst\u00e4ndig geschrieben";
}

// The library names a failed file or zip operation only by its kind ("Zip generic error
// ZIP_ERRNO"); the system's reason (a full disk) is what the operator needs, as with other saves.
QString WorkbookErrorText(lxw_error err, lxw_error closed, int closeErrno) {
    // The errno left by close is used only when close itself returned this file or zip error;
    // otherwise it may belong to something else.
    const bool fileError = closed == err && (err == LXW_ERROR_ZIP_FILE_OPERATION || err == LXW_ERROR_ZIP_FILE_ADD ||
                                             err == LXW_ERROR_ZIP_CLOSE || err == LXW_ERROR_CREATING_XLSX_FILE ||
                                             err == LXW_ERROR_CREATING_TMPFILE || err == LXW_ERROR_READING_TMPFILE);
    if (fileError && closeErrno != 0) return QString::fromLocal8Bit(std::strerror(closeErrno));
    return QString::fromUtf8(lxw_strerror(err));
}

void WriteWorkbook(WorkbookData& wb) {
    // The file is chosen once; later writes of the same workbook go to the same path.
    const QString path = wb.path.isEmpty() ? ChooseFile(wb.number) : wb.path;
    // The copy beside the workbook is made exclusively; the library writes into it by a name
    // that cannot lead elsewhere, and a failure takes it away again.
    TFileReplacement out(path, path + ".tmp");
    // The library's temporary files go to the temporary folder, named so that a message can.
    const QString tmpFolder = QDir::tempPath();
    // options.tmpdir points into this array, which lives until the function returns.
    QByteArray tmpdir = QFile::encodeName(tmpFolder);
    lxw_workbook_options options{};
    // Constant-memory mode sends each sheet's rows to a temporary file as they are written; these
    // are the files the read-back guards against.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    const QByteArray tmpName = QFile::encodeName(out.OpenCopyName());
    lxw_workbook* book = workbook_new_opt(tmpName.constData(), &options);
    if (!book) throw EInOutError("Die Arbeitsmappe " + path + " kann nicht angelegt werden");
    const auto fail = [&](const QString& reason) {
        return EInOutError(QString("Die Arbeitsmappe %1 kann nicht geschrieben werden: %2").arg(path, reason));
    };
    const auto temporaryFiles = [&](const QString& reason) {
        return QString("%1 (tempor\u00e4re Dateien in \"%2\")").arg(reason, tmpFolder);
    };
    // One format per font name and boldness, shared by all cells that use it.
    std::map<std::pair<QString, bool>, lxw_format*> formats;
    auto formatOf = [&](const CellData& c) -> lxw_format* {
        if (!c.fontSet) return nullptr;
        auto& f = formats[{c.fontName, c.bold}];
        if (!f) {
            f = workbook_add_format(book);
            if (!f) return nullptr;
            if (!c.fontName.isEmpty()) format_set_font_name(f, c.fontName.toUtf8().constData());
            if (c.bold) format_set_bold(f);
        }
        return f;
    };
    lxw_error err = LXW_NO_ERROR;
    QString sheetFailure;
    std::vector<qint64> cellsOfSheet;  // the cells handed to each sheet
    qint64 sheetBytes = 0;             // what the largest sheet takes at least
    for (const auto& sheet : wb.sheets) {
        const QByteArray sheetName = sheet->name.toUtf8();
        if (const lxw_error invalid = workbook_validate_sheet_name(book, sheetName.constData()); invalid != LXW_NO_ERROR) {
            err = invalid;
            break;
        }
        errno = 0;
        lxw_worksheet* ws = workbook_add_worksheet(book, sheetName.constData());
        if (!ws) {
            // A valid name: the sheet's temporary file could not be made.
            sheetFailure = temporaryFiles(QString::fromLocal8Bit(std::strerror(errno ? errno : ENOMEM)));
            break;
        }
        cellsOfSheet.push_back(0);
        qint64 bytes = 0;
        for (const auto& [pos, cell] : sheet->cells) {
            const lxw_row_t r = lxw_row_t(pos.first - 1);
            const lxw_col_t c = lxw_col_t(pos.second - 1);
            lxw_format* f = formatOf(cell);
            // A failed workbook_add_format is reported as an allocation failure.
            if (cell.fontSet && !f) {
                err = LXW_ERROR_MEMORY_MALLOC_FAILED;
                break;
            }
            double number;
            lxw_error e;
            // Only cells with content or a format produce a "<c r=" element, so only they count
            // toward the read-back.
            if (!cell.content.isEmpty() || f) {
                ++cellsOfSheet.back();
                bytes += cell.content.size() + 20;  // <c r="A1"><v>...</v></c> at the least
            }
            if (cell.content.isEmpty()) {
                e = f ? worksheet_write_blank(ws, r, c, f) : LXW_NO_ERROR;
            } else if (cell.quoted) {
                e = worksheet_write_string(ws, r, c, cell.content.toUtf8().constData(), f);
            } else if (cell.content.startsWith('=')) {
                // The cell itself starts as visited, so a formula that refers to its own cell has
                // no value and is cached as 0.
                std::set<std::pair<int, int>> visiting{pos};
                const auto v = FormulaValue(*sheet, visiting).Of(XlsxFileFormula(cell.content));
                e = worksheet_write_formula_num(ws, r, c, XlsxFileFormula(cell.content).toUtf8().constData(), f, v.value_or(0));
            } else if (TryStrToFloat(cell.content, number)) {
                e = worksheet_write_number(ws, r, c, number, f);
            } else {
                e = worksheet_write_string(ws, r, c, cell.content.toUtf8().constData(), f);
            }
            if (e != LXW_NO_ERROR) {
                err = e;
                break;
            }
        }
        sheetBytes = std::max(sheetBytes, bytes);
        if (err != LXW_NO_ERROR) break;
    }
    errno = 0;
    // Close runs after any failure too, so the library finishes and frees the book; errno is read
    // straight after it.
    const lxw_error closed = workbook_close(book);
    const int closeErrno = errno;
    // A sheet failure has no library error code, so it is reported first.
    if (!sheetFailure.isEmpty()) throw fail(sheetFailure);
    // An error from writing cells is reported rather than the one from close.
    if (err == LXW_NO_ERROR) err = closed;
    if (err != LXW_NO_ERROR) throw fail(WorkbookErrorText(err, closed, closeErrno));
    // Only a close without error reaches the read-back. A problem found there is blamed on the
    // temporary files, with the system's reason when one applies.
    if (const QString problem = XlsxWorkbookProblem(out.OpenCopyName(), cellsOfSheet); !problem.isEmpty()) {
        throw fail(temporaryFiles(TemporaryFilesReason(tmpFolder, sheetBytes)) + ": " + problem);
    }
    out.Commit();
    const bool first = wb.path.isEmpty();
    wb.path = path;
    // Cleared only after the copy is in place; a failure leaves it set here.
    wb.dirty = false;
    // Only the first write of a workbook whose application is visible is announced and opened.
    if (first && AppOfWorkbookVisible(&wb)) {
        // Where it lies first: the operator may have to find it when no program opens it.
        MessageInformation(XlsxWrittenText(path));
        ShellExecuteOpen(path);
    }
}

}  // namespace

DispatchRef CreateXlsxExcelApplication() {
    auto app = std::make_shared<Application>();
    // Registered as the active object by name, so later lookups by that name find this
    // application.
    RegisterActiveObject("Excel.Application", app);
    return app;
}

void FlushXlsxWorkbooks() {
    std::vector<std::weak_ptr<WorkbookData>> changed;
    // Workbooks changed while these are written queue anew instead of being lost or written twice
    // in this pass.
    changed.swap(g_changed);
    for (size_t i = 0; i < changed.size(); ++i) {
        auto wb = changed[i].lock();
        // A workbook queued more than once is written by its first entry and skipped after.
        if (!wb || !wb->dirty) continue;
        try {
            WriteWorkbook(*wb);
        } catch (...) {
            // The rest stay queued for the next return to the event loop.
            for (size_t k = i + 1; k < changed.size(); ++k) g_changed.push_back(changed[k]);
            wb->dirty = false;  // one message per failure, not one per event
            throw;
        }
    }
}

QString XlsxWorkbookProblem(const QString& path, const std::vector<qint64>& cellsOfSheet) {
    // Empty when the file holds every part whole and each sheet holds its count of cells.
    return TWrittenWorkbook(path).Check(cellsOfSheet);
}

QString XlsxFileFormula(const QString& formula) {
    QString out;
    // The leading "=" is dropped, ";" outside quotes becomes "," and a name followed by "(" is
    // translated: "=SUMME(A1;B2)" becomes "SUM(A1,B2)".
    qsizetype i = formula.startsWith('=') ? 1 : 0;
    bool quote = false;
    while (i < formula.size()) {
        const QChar c = formula[i];
        if (c == '"') { quote = !quote; out += c; ++i; continue; }
        if (quote) { out += c; ++i; continue; }
        if (c == ';') { out += ','; ++i; continue; }
        if (c.isLetter()) {
            qsizetype j = i;
            while (j < formula.size() && IsNameChar(formula[j])) ++j;
            const QString name = formula.mid(i, j - i);
            // Names not followed by "(", such as cell references, are kept as they are.
            out += (j < formula.size() && formula[j] == '(') ? EnglishFunction(name) : name;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString XlsxWorkbookFolder() {
    // A folder set for testing wins; otherwise the documents folder when it exists, else a private
    // folder in the temporary folder.
    if (!g_folderForTesting.isEmpty()) return g_folderForTesting;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && QDir(docs).exists()) return docs;
    // Others may write into the temporary folder itself: a folder of the operator's own in it.
    return PrivateTempFolder();
}

QString XlsxWrittenText(const QString& path) {
    // The message in German and English, through Tr.
    return Tr(u"Die Arbeitsmappe wurde in \"%1\" geschrieben.", u"The workbook was written to \"%1\".").arg(path);
}

// An empty folder lets XlsxWorkbookFolder choose as usual.
void SetXlsxWorkbookFolderForTesting(const QString& folder) { g_folderForTesting = folder; }

}  // namespace platform
