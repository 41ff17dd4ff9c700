#include "app/links/ContestExport.h"
#include "platform/exceptions.h"
#include "platform/shell.h"
#include "platform/xlsxapplication.h"

#include "filelimit.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace platform;

namespace {

// A server that records every call as "object.Member kind args" and hands out named objects.
struct Recording {
    QStringList calls;
    int created = 0;
};

class RecordingObject : public IDispatch {
public:
    RecordingObject(std::shared_ptr<Recording> rec, QString label) : rec_(std::move(rec)), label_(std::move(label)) {}
    DispId GetIDOfName(const QString& name) override {
        if (!names_.contains(name)) names_ << name;
        return int(names_.indexOf(name));
    }
    Variant Invoke(DispId id, InvokeKind kind, const std::vector<Variant>& args) override {
        const QString& name = names_[id];
        QStringList a;
        for (const Variant& v : args) a << v.Describe();
        const char* k = kind == InvokeKind::Method ? "call" : kind == InvokeKind::PropertyGet ? "get" : "put";
        rec_->calls << QString("%1.%2 %3 %4").arg(label_, name, k, a.join(", ")).trimmed();
        if (kind == InvokeKind::PropertyPut) return {};
        QString child = name;
        if (name == "Item" && args.size() == 2) child = QString("Cell(%1,%2)").arg(args[0].ToInt()).arg(args[1].ToInt());
        if (name == "Font") child = "Font:" + label_;
        if (name == "Item" && args.size() == 1 && args[0].ToString() != "Tabelle1")
            throw EOleSysError("Ung\u00fcltiger Index");
        return Variant(DispatchRef(std::make_shared<RecordingObject>(rec_, child)));
    }

private:
    std::shared_ptr<Recording> rec_;
    QString label_;
    QStringList names_;
};

struct ExportFixture : ::testing::Test {
    std::shared_ptr<Recording> rec = std::make_shared<Recording>();
    void SetUp() override {
        ResetAutomationForTesting();
        ExcelApp() = Variant();
        auto r = rec;
        RegisterAutomationServer("Excel.Application", [r] {
            ++r->created;
            auto app = std::make_shared<RecordingObject>(r, "App");
            RegisterActiveObject("Excel.Application", app);
            return app;
        });
    }
    void TearDown() override { ResetAutomationForTesting(); }
};

// The result grid of three QSOs: headings and three rows; comments of QSO 2 with a line break.
TErgGridText ThreeQsos() {
    TErgGridText g;
    g.rowCount = 4;
    g.colCount = 19;
    g.cell = [](int r, int c) {
        static const QStringList heads = {"fNumber", "fDate", "fUtc", "fBand", "fMode", "fCall", "fRstTx",
                                          "fRstRx", "fDok", "fName", "fQth", "fLocator", "fComments", "fDistance",
                                          "fGrdDistance", "fPrefix", "fContinent", "PKT", "MLT"};
        if (r == 0) return heads[c];
        if (c == 0) return QString::number(r);
        if (c == 5) return QString("DL%1ABC").arg(r);
        if (c == 12) return r == 2 ? QString("a\r\nb") : QString();
        if (c == 17) return QString::number(r);      // points 1, 2, 3
        if (c == 18) return QString(r == 2 ? "0" : "1");  // multipliers 1, 0, 1
        return QString();
    };
    return g;
}

TEST_F(ExportFixture, MakesThePartsCallsInOrder) {
    ExportContestToExcel(ThreeQsos());
    const QStringList& c = rec->calls;
    ASSERT_EQ(c.size(), 5 + 19 * 4 * 7 + 3 * 3 + 3 * 4);
    EXPECT_EQ(c.mid(0, 4), (QStringList{"App.Visible put Boolean true", "App.Workbooks call", "Workbooks.Add call",
                                        "Add.Worksheets call"}));
    // Sheet lookup, then the first cell: value in three calls, font in four.
    EXPECT_EQ(c.mid(4, 8), (QStringList{
        "Worksheets.Item get String \"Tabelle1\"", "Item.Cells call", "Cells.Item get Integer 1, Integer 1",
        "Cell(1,1).Value put String \"'fNumber\"", "Item.Cells call", "Cells.Item get Integer 1, Integer 1",
        "Cell(1,1).Font call", "Font:Cell(1,1).Name put String \"Courier New\""}));
}

TEST_F(ExportFixture, ColumnsOuterRowsInnerLineBreaksAndFormulas) {
    ExportContestToExcel(ThreeQsos());
    QStringList puts;
    for (const QString& s : rec->calls)
        if (s.contains(".Value put") || s.contains(".Formula put")) puts << s;
    ASSERT_EQ(puts.size(), 19 * 4 + 3);
    // Numbers go as numbers, every other cell as text.
    EXPECT_EQ(puts[1], "Cell(2,1).Value put Integer 1");
    EXPECT_EQ(puts[4], "Cell(1,2).Value put String \"'fDate\"");
    EXPECT_EQ(puts[12 * 4 + 2], "Cell(3,13).Value put String \"'a\nb\"");
    EXPECT_EQ(puts[12 * 4 + 1], "Cell(2,13).Value put String \"'\"") << "an empty cell is no number";
    EXPECT_EQ(puts.mid(17 * 4, 4), (QStringList{"Cell(1,18).Value put String \"'PKT\"", "Cell(2,18).Value put Integer 1",
                                                "Cell(3,18).Value put Integer 2", "Cell(4,18).Value put Integer 3"}));
    EXPECT_EQ(puts[18 * 4 + 2], "Cell(3,19).Value put Integer 0");
    EXPECT_EQ(puts.mid(19 * 4), (QStringList{"Cell(5,18).Formula put String \"=SUMME(R2:R4)\"",
                                             "Cell(5,19).Formula put String \"=SUMME(S2:S4)\"",
                                             "Cell(6,19).Formula put String \"=R5*S5\""}));
    // Each sum and the score gets the font, the sums after both formulas.
    const QStringList tail = rec->calls.mid(rec->calls.size() - 21);
    EXPECT_EQ(tail[8], "Cell(5,18).Font call");
    EXPECT_EQ(tail[12], "Cell(5,19).Font call");
    EXPECT_EQ(tail[16], "Cell(6,19).Formula put String \"=R5*S5\"");
    EXPECT_EQ(tail[19], "Cell(6,19).Font call");
    EXPECT_EQ(tail[20], "Font:Cell(6,19).Name put String \"Courier New\"");
}

TEST_F(ExportFixture, AttachesToTheRunningServerAfterTheFirstExport) {
    ExportContestToExcel(ThreeQsos());
    TErgGridText one = ThreeQsos();
    one.rowCount = 2;  // the tab shown again: headings and one row
    rec->calls.clear();
    ExportContestToExcel(one);
    EXPECT_EQ(rec->created, 1);
    EXPECT_TRUE(rec->calls.contains("Cell(3,18).Formula put String \"=SUMME(R2:R2)\""));
    EXPECT_TRUE(rec->calls.contains("Cell(4,19).Formula put String \"=R3*S3\""));
}

TEST_F(ExportFixture, NoServerAndARefusedCallAreThePlatformsErrors) {
    RegisterAutomationServer("Excel.Application", {});
    EXPECT_THROW(ExportContestToExcel(ThreeQsos()), EOleSysError);
}

// ---- the built-in server writes the workbook ----

// The entries of a zip file, inflated.
QHash<QString, QByteArray> Unzip(const QByteArray& zip) {
    QHash<QString, QByteArray> out;
    qsizetype p = 0;
    auto u16 = [&](qsizetype at) { return quint16(uchar(zip[at]) | uchar(zip[at + 1]) << 8); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    while (p + 30 <= zip.size() && u32(p) == 0x04034b50) {
        const int method = u16(p + 8);
        const quint32 packed = u32(p + 18), size = u32(p + 22);
        const int nameLen = u16(p + 26), extraLen = u16(p + 28);
        const QString name = QString::fromUtf8(zip.mid(p + 30, nameLen));
        const QByteArray data = zip.mid(p + 30 + nameLen + extraLen, packed);
        if (method == 0) {
            out.insert(name, data);
        } else {
            QByteArray plain(qsizetype(size), '\0');
            z_stream z{};
            inflateInit2(&z, -MAX_WBITS);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
            z.avail_in = uInt(data.size());
            z.next_out = reinterpret_cast<Bytef*>(plain.data());
            z.avail_out = uInt(plain.size());
            inflate(&z, Z_FINISH);
            inflateEnd(&z);
            out.insert(name, plain);
        }
        p += 30 + nameLen + extraLen + packed;
    }
    return out;
}

// The zip file with one entry's content replaced, stored unpacked; the rest as it was.
QByteArray ZipWith(const QByteArray& zip, const QString& entry, const QByteArray& content) {
    auto put16 = [](QByteArray& b, quint16 v) { b += char(v & 0xff); b += char(v >> 8); };
    auto put32 = [&](QByteArray& b, quint32 v) { put16(b, quint16(v & 0xffff)); put16(b, quint16(v >> 16)); };
    const auto files = Unzip(zip);
    QByteArray out, dir;
    int count = 0;
    // In the order of the file's local headers.
    qsizetype p = 0;
    auto u16 = [&](qsizetype at) { return quint16(uchar(zip[at]) | uchar(zip[at + 1]) << 8); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    while (p + 30 <= zip.size() && u32(p) == 0x04034b50) {
        const int nameLen = u16(p + 26), extraLen = u16(p + 28);
        const QByteArray name = zip.mid(p + 30, nameLen);
        p += 30 + nameLen + extraLen + u32(p + 18);
        const QByteArray data = name == entry.toUtf8() ? content : files.value(QString::fromUtf8(name));
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        const quint32 at = quint32(out.size());
        QByteArray header;
        put32(header, 0x04034b50); put16(header, 20); put16(header, 0); put16(header, 0); put32(header, 0);
        put32(header, crc); put32(header, quint32(data.size())); put32(header, quint32(data.size()));
        put16(header, quint16(name.size())); put16(header, 0);
        out += header + name + data;
        put32(dir, 0x02014b50); put16(dir, 20); put16(dir, 20); put16(dir, 0); put16(dir, 0); put32(dir, 0);
        put32(dir, crc); put32(dir, quint32(data.size())); put32(dir, quint32(data.size()));
        put16(dir, quint16(name.size())); put16(dir, 0); put16(dir, 0); put16(dir, 0); put16(dir, 0); put32(dir, 0);
        put32(dir, at);
        dir += name;
        ++count;
    }
    const quint32 dirAt = quint32(out.size());
    out += dir;
    put32(out, 0x06054b50); put16(out, 0); put16(out, 0); put16(out, quint16(count)); put16(out, quint16(count));
    put32(out, quint32(dir.size())); put32(out, dirAt); put16(out, 0);
    return out;
}

TEST(XlsxServer, WritesTheThreeQsoExampleAndOpensIt) {
    testutil::TempAppDir dir;
    testutil::DialogRecorder dialogs;
    ResetAutomationForTesting();
    ExcelApp() = Variant();
    SetXlsxWorkbookFolderForTesting(dir.path());
    QStringList opened;
    SetShellOpenHookForTesting([&](const QString& t) { opened << t; });
    ExportContestToExcel(ThreeQsos());
    EXPECT_FALSE(dir.exists("Mappe1.xlsx"));  // written once the calls returned to the event loop
    QCoreApplication::processEvents();
    ASSERT_TRUE(dir.exists("Mappe1.xlsx"));
    EXPECT_EQ(opened, QStringList{dir.file("Mappe1.xlsx")});
    // It says where the workbook lies.
    EXPECT_EQ(dialogs.texts(), QStringList{"Die Arbeitsmappe wurde in \"" + dir.file("Mappe1.xlsx") + "\" geschrieben."});

    const auto files = Unzip(dir.read("Mappe1.xlsx"));
    const QString sheet = QString::fromUtf8(files.value("xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(sheet.contains("<c r=\"R5\" s=\"1\"><f>SUM(R2:R4)</f><v>6</v></c>")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<c r=\"S5\" s=\"1\"><f>SUM(S2:S4)</f><v>2</v></c>"));
    EXPECT_TRUE(sheet.contains("<c r=\"S6\" s=\"1\"><f>R5*S5</f><v>12</v></c>"));
    EXPECT_TRUE(sheet.contains("<c r=\"F2\" s=\"1\" t=\"inlineStr\"><is><t>DL1ABC</t></is></c>"));
    EXPECT_TRUE(sheet.contains("<c r=\"R4\" s=\"1\"><v>3</v></c>"));
    EXPECT_TRUE(sheet.contains("a\nb"));
    EXPECT_TRUE(QString::fromUtf8(files.value("xl/workbook.xml")).contains("name=\"Tabelle1\""));
    EXPECT_TRUE(QString::fromUtf8(files.value("xl/styles.xml")).contains("Courier New"));

    // A second export adds a workbook to the running server, in a file of its own.
    ExportContestToExcel(ThreeQsos());
    QCoreApplication::processEvents();
    EXPECT_TRUE(dir.exists("Mappe2.xlsx"));
    EXPECT_EQ(opened.size(), 2);

    SetShellOpenHookForTesting({});
    SetXlsxWorkbookFolderForTesting({});
    ResetAutomationForTesting();
}

// The sheet XML of the workbook that one export of the grid writes into dir.
QString ExportedSheet(const testutil::TempAppDir& dir, const TErgGridText& grid) {
    testutil::DialogRecorder dialogs;
    ResetAutomationForTesting();
    ExcelApp() = Variant();
    SetXlsxWorkbookFolderForTesting(dir.path());
    SetShellOpenHookForTesting([](const QString&) {});
    ExportContestToExcel(grid);
    QCoreApplication::processEvents();
    SetShellOpenHookForTesting({});
    SetXlsxWorkbookFolderForTesting({});
    ResetAutomationForTesting();
    return QString::fromUtf8(Unzip(dir.read("Mappe1.xlsx")).value("xl/worksheets/sheet1.xml"));
}

// Every cell once arrived as text, so "#", reports, distances and points did not sort or sum as
// numbers. A plain decimal number is a number cell now; everything else from the log, whatever
// it begins with, stays a text cell, and nothing becomes a formula.
TEST(XlsxServer, PlainNumbersAreNumbersAndEveryOtherTextStaysText) {
    testutil::TempAppDir dir;
    struct Case { const char* text; const char* number; };  // number: the cell's value; null for a text cell
    const Case cases[] = {
        {"12", "12"}, {"0", "0"}, {"-10", "-10"}, {"321", "321"}, {"1,5", "1.5"}, {"-0,25", "-0.25"},
        {"0,5", "0.5"}, {"123456789012345", "123456789012345"},
        {"=1+1", nullptr}, {"=HYPERLINK(\"http://x.example/\"&amp;F2,\"klick\")", nullptr}, {"+49 30", nullptr},
        {"+5", nullptr}, {"-A", nullptr}, {"-1+1", nullptr}, {"@A01", nullptr}, {"@SUM(A1)", nullptr},
        {"007", nullptr}, {"00", nullptr}, {"-0", nullptr}, {"1,50", nullptr}, {"1,", nullptr}, {",5", nullptr},
        {"1.5", nullptr}, {" 5", nullptr}, {"5 ", nullptr}, {"1E5", nullptr}, {"0x10", nullptr}, {"--5", nullptr},
        {"1234567890123456", nullptr}, {"01.05.2024", nullptr}, {"10:00:00", nullptr}, {"\u0661\u0662", nullptr},
    };
    const int n = int(std::size(cases));
    TErgGridText g = ThreeQsos();
    g.rowCount = n + 1;
    const auto base = g.cell;
    // Each case in the "#", RST, distance and name columns of a row of its own.
    g.cell = [&](int r, int c) -> QString {
        if (r == 0) return base(r, c);
        if (c == 0 || c == 6 || c == 13 || c == 9) return QString::fromUtf8(cases[r - 1].text).replace("&amp;", "&");
        if (c == 17 || c == 18) return "1";
        return QString();
    };
    const QString sheet = ExportedSheet(dir, g);
    ASSERT_FALSE(sheet.isEmpty());
    // A cell of the sheet: "n:" and its value for a number cell, "s:" and its text for a text cell.
    auto cellOf = [&](const QString& ref) -> QString {
        const QRegularExpressionMatch m =
            QRegularExpression("<c r=\"" + ref + "\"( [^>]*?)?(/>|>(.*?)</c>)").match(sheet);
        if (!m.hasMatch()) return "missing";
        const QString attributes = m.captured(1), inner = m.captured(3);
        if (attributes.contains("t=\"inlineStr\"")) {
            QString t = QRegularExpression("<t[^>]*>(.*)</t>").match(inner).captured(1);
            t.replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
            return "s:" + t;
        }
        if (attributes.contains("t=") || inner.contains("<f>")) return "other:" + m.captured(0);
        return "n:" + QRegularExpression("<v>(.*)</v>").match(inner).captured(1);
    };
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].text);
        const QString text = QString::fromUtf8(cases[i].text).replace("&amp;", "&");
        for (const char* col : {"A", "G", "N", "J"})
            EXPECT_EQ(cellOf(col + QString::number(i + 2)), cases[i].number ? "n:" + QString(cases[i].number) : "s:" + text)
                << col;
    }
    EXPECT_TRUE(sheet.contains("<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>fNumber</t></is></c>"));
    EXPECT_EQ(sheet.count("<f>"), 3);  // the two sums and the score, nothing from the log
    const QString last = QString::number(n + 1), sums = QString::number(n + 2);
    EXPECT_TRUE(sheet.contains(QString("<f>SUM(R2:R%1)</f><v>%2</v>").arg(last).arg(n)));
    EXPECT_TRUE(sheet.contains(QString("<c r=\"S%1\" s=\"1\"><f>R%2*S%2</f><v>%3</v></c>").arg(n + 3).arg(sums).arg(n * n)));
}

TEST(XlsxServer, WithoutADocumentsFolderItWritesToAPrivateFolderAndSaysWhere) {
    testutil::TempAppDir dir;
    QDir(dir.path()).mkdir("home");
    QDir(dir.path()).mkdir("tmp");
    const QByteArray oldHome = qgetenv("HOME"), oldTmp = qgetenv("TMPDIR"), oldXdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(dir.file("home")));  // no Documents in it
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.file("home/.config")));
    qputenv("TMPDIR", QFile::encodeName(dir.file("tmp")));
    // Another user's links where the workbook and its copy used to go.
    dir.write("victim", "precious");
    for (const char* name : {"tmp/Mappe1.xlsx.tmp", "tmp/Mappe1.xlsx"})
        ASSERT_EQ(::symlink(QFile::encodeName(dir.file("victim")).constData(), QFile::encodeName(dir.file(name)).constData()), 0);

    testutil::DialogRecorder dialogs;
    ResetAutomationForTesting();
    ExcelApp() = Variant();
    QStringList opened;
    SetShellOpenHookForTesting([&](const QString& t) { opened << t; });
    ExportContestToExcel(ThreeQsos());
    QCoreApplication::processEvents();
    SetShellOpenHookForTesting({});
    ResetAutomationForTesting();
    const QString folder = XlsxWorkbookFolder();
    qputenv("HOME", oldHome);
    qputenv("TMPDIR", oldTmp);
    if (oldXdg.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldXdg);

    const QString book = folder + "/Mappe1.xlsx";
    EXPECT_EQ(folder, dir.file("tmp/Kivo-") + QString::number(::geteuid()));
    struct stat st{};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(dir.read("victim"), "precious");
    EXPECT_EQ(opened, QStringList{book});
    EXPECT_TRUE(Unzip(testutil::ReadFile(book)).contains("xl/worksheets/sheet1.xml"));
    EXPECT_EQ(dialogs.texts(), QStringList{"Die Arbeitsmappe wurde in \"" + book + "\" geschrieben."});
}

TEST(XlsxServer, AWorkbookThatCannotBeWrittenIsAClearError) {
    testutil::TempAppDir dir;
    dir.write("blocker", "x");
    ResetAutomationForTesting();
    SetXlsxWorkbookFolderForTesting(dir.file("blocker"));  // a file where the folder should be
    const Variant app = CreateOleObject("Excel.Application");
    OleFunction(OleFunction(app, "Workbooks"), "Add");
    try {
        FlushXlsxWorkbooks();
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains("Mappe1.xlsx")) << e.Message().toStdString();
    }
    SetXlsxWorkbookFolderForTesting({});
    ResetAutomationForTesting();
}

TEST(XlsxServer, AFullDiskIsSaidAsTheSystemSaysIt) {
    testutil::TempAppDir dir;
    ResetAutomationForTesting();
    SetXlsxWorkbookFolderForTesting(dir.path());
    const Variant app = CreateOleObject("Excel.Application");
    OleFunction(OleFunction(app, "Workbooks"), "Add");
    // A file at its size limit fails as on a full disk, with the system's reason (EFBIG there,
    // ENOSPC on a full disk); the library's own words name only its zip step.
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    const auto outcome = testutil::RunWithFileSizeLimit(400, [&] {
        try {
            FlushXlsxWorkbooks();
        } catch (const EInOutError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            if (!e.Message().contains(reason) || e.Message().contains("ZIP") || !e.Message().contains("Mappe1.xlsx"))
                throw std::runtime_error("not the system's reason");
            throw;
        }
    });
    EXPECT_EQ(outcome, testutil::LimitedOutcome::IoError);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << "no workbook and no copy";
    SetXlsxWorkbookFolderForTesting({});
    ResetAutomationForTesting();
}

// A contest of 2,999 QSOs: the heading, the rows and the two rows of sums, 3,002 rows.
TErgGridText ThreeThousandQsos() {
    TErgGridText g = ThreeQsos();
    g.rowCount = 3000;
    const auto base = g.cell;
    g.cell = [base](int r, int c) -> QString {
        if (r == 0) return base(r, c);
        switch (c) {
        case 0: return QString::number(r);
        case 1: return QString("%1.05.2024").arg(1 + r % 28, 2, 10, QChar('0'));
        case 5: return QString("DL%1X%2").arg(r % 10).arg(QChar('A' + r % 26));
        case 9: return QString("Name %1").arg(r * 7919 % 10007);
        case 17: return "1";
        case 18: return QString(r % 3 ? "0" : "1");
        default: return c < 12 ? QString::number(r * (c + 3) % 1000) : QString();
        }
    };
    return g;
}

// The temporary files the spreadsheet library writes the sheet through were written without a
// look at their errors: with the temporary folder full (here its files held to a size the
// workbook itself fits in), a valid workbook of a few rows was written and reported as done.
// Now the export fails with the reason, and the target stays as it was: no workbook, no copy.
TEST(XlsxServer, AWorkbookCutShortInItsTemporaryFilesIsAnErrorAndNoWorkbook) {
    testutil::TempAppDir dir;
    testutil::DialogRecorder dialogs;
    SetShellOpenHookForTesting([](const QString&) {});
    const TErgGridText grid = ThreeThousandQsos();
    // The whole workbook first, for its size and that of its sheet.
    QDir().mkpath(dir.file("whole"));
    ResetAutomationForTesting();
    ExcelApp() = Variant();
    SetXlsxWorkbookFolderForTesting(dir.file("whole"));
    ExportContestToExcel(grid);
    FlushXlsxWorkbooks();
    const QByteArray whole = dir.read("whole/Mappe1.xlsx");
    const QByteArray sheet = Unzip(whole).value("xl/worksheets/sheet1.xml");
    ASSERT_EQ(sheet.count("<row "), 3002);
    const rlim_t limit = rlim_t(whole.size()) + 16384;  // the workbook fits, its sheet does not
    ASSERT_GT(rlim_t(sheet.size()), 2 * limit);

    QDir().mkpath(dir.file("out"));
    ResetAutomationForTesting();
    ExcelApp() = Variant();
    SetXlsxWorkbookFolderForTesting(dir.file("out"));
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    const auto outcome = testutil::RunWithFileSizeLimit(limit, [&] {
        ExportContestToExcel(grid);
        try {
            FlushXlsxWorkbooks();
        } catch (const EInOutError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
            if (!e.Message().contains(reason) || !e.Message().contains("Mappe1.xlsx"))
                throw std::runtime_error("not the reason");
            throw;
        }
    });
    EXPECT_EQ(outcome, testutil::LimitedOutcome::IoError);
    EXPECT_TRUE(QDir(dir.file("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << QDir(dir.file("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(", ").toStdString();
    SetShellOpenHookForTesting({});
    SetXlsxWorkbookFolderForTesting({});
    ResetAutomationForTesting();
}

// The reading back of a written workbook tells a whole one from one cut short, changed or
// missing cells, also where every XML part still reads.
TEST(XlsxServer, AWrittenWorkbookIsReadBackPartByPartAndCellByCell) {
    testutil::TempAppDir dir;
    testutil::DialogRecorder dialogs;
    SetShellOpenHookForTesting([](const QString&) {});
    ResetAutomationForTesting();
    ExcelApp() = Variant();
    SetXlsxWorkbookFolderForTesting(dir.path());
    ExportContestToExcel(ThreeQsos());
    FlushXlsxWorkbooks();
    SetShellOpenHookForTesting({});
    SetXlsxWorkbookFolderForTesting({});
    ResetAutomationForTesting();
    const QByteArray whole = dir.read("Mappe1.xlsx");
    const QByteArray sheet = Unzip(whole).value("xl/worksheets/sheet1.xml");
    const qint64 cells = sheet.count("<c r=");
    ASSERT_GT(cells, 60);

    // The sheet stored again with its last row taken out: every part still a whole document.
    QByteArray shorter = sheet;
    const qsizetype lastRow = shorter.lastIndexOf("<row ");
    shorter.remove(lastRow, shorter.indexOf("</row>", lastRow) + 6 - lastRow);
    const QByteArray flipped = [&] {
        QByteArray z = whole;
        const qsizetype at = z.indexOf("xl/worksheets/sheet1.xml") + 40;  // inside its packed data
        z[at] = char(z[at] ^ 0x55);
        return z;
    }();
    struct Case {
        const char* what;
        QByteArray file;
        std::vector<qint64> cells;
        const char* problem;  // a part of the answer; null: whole
    };
    const Case cases[] = {
        {"whole", whole, {cells}, nullptr},
        {"a cell more was handed over", whole, {cells + 1}, "sheet1.xml h\u00e4lt"},
        {"a second sheet was handed over", whole, {cells, 1}, "sheet2.xml"},
        {"cut short", whole.left(whole.size() / 2), {cells}, "Inhaltsverzeichnis"},
        {"a byte changed", flipped, {cells}, "sheet1.xml"},
        {"the last row gone", ZipWith(whole, "xl/worksheets/sheet1.xml", shorter), {cells}, "sheet1.xml h\u00e4lt"},
        {"the sheet cut", ZipWith(whole, "xl/worksheets/sheet1.xml", sheet.left(sheet.size() - 20)), {cells},
         "sheet1.xml ist unvollst\u00e4ndig"},
        {"a part cut", ZipWith(whole, "xl/styles.xml", Unzip(whole).value("xl/styles.xml").chopped(30)), {cells},
         "styles.xml ist unvollst\u00e4ndig"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("check.xlsx", c.file);
        const QString problem = XlsxWorkbookProblem(dir.file("check.xlsx"), c.cells);
        if (!c.problem) EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        else EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
    }
}

TEST(XlsxServer, FormulasTakeTheFilesFunctionNames) {
    EXPECT_EQ(XlsxFileFormula("=SUMME(R2:R4)"), "SUM(R2:R4)");
    EXPECT_EQ(XlsxFileFormula("=R5*S5"), "R5*S5");
    EXPECT_EQ(XlsxFileFormula("=WENN(A1>0;\"SUMME(x;y)\";MITTELWERT(B1:B3))"), "IF(A1>0,\"SUMME(x;y)\",AVERAGE(B1:B3))");
}

}  // namespace
