// The HTML page and the fixed-width text: writing, reading back, and the table import.
#include "converter/ConverterOps.h"
#include "formats/HtmlFormat.h"
#include "formats/TextFormat.h"
#include "support/testutil.h"

#include <gtest/gtest.h>

using namespace converter;

namespace {

void WriteLog(const QString& path, const std::vector<TDS>& recs) {
    TLogFile log(path);
    log.CreateNew();
    for (const TDS& ds : recs) log.AppendRecord(ds);
}

TDS Rec(const QString& call, const QString& comments = QString()) {
    TDS ds;
    ds[dsNr] = "1";
    ds[dsDate] = "01.02.2004";
    ds[dsUtc] = "12:34:56";
    ds[dsBand] = "20m";
    ds[dsMode] = "SSB";
    ds[dsCall] = call;
    ds[dsRstTx] = "59";
    ds[dsRstRx] = "57";
    ds[dsName] = QStringLiteral("J\u00fcrgen");
    ds[dsTxPwr] = "100W";
    ds[dsComments] = comments;
    return ds;
}

}  // namespace

TEST(HtmlExport, PageLayoutAndEscaping) {
    testutil::TempAppDir dir;
    WriteLog(dir.file("a&b.log"), {Rec("DL1A", "x < y & z > w")});
    ExportHtml(dir.file("out.htm"), {"a&b.log"}, {dir.file("a&b.log")}, "Erstellt mit Kivo LogConverter", "https://h.example/kivo");
    const QByteArray page = dir.read("out.htm");
    EXPECT_TRUE(page.startsWith("<html>\r\n<head>\r\n<title>a&amp;b.log</title>\r\n</head>\r\n<h1>a&amp;b.log</h1>\r\n<body>\r\n<table border=\"1\">\r\n <tr>\r\n  <th>#</th>\r\n  <th>Date</th>\r\n"));
    EXPECT_TRUE(page.contains("  <th>QSL in</th>\r\n </tr>\r\n <tr>\r\n  <td>1</td>\r\n  <td>01.02.2004</td>\r\n"));
    EXPECT_TRUE(page.contains("  <td>x &lt; y &amp; z &gt; w</td>\r\n"));
    EXPECT_TRUE(page.contains("<td>J\xfcrgen</td>"));
    EXPECT_TRUE(page.endsWith("</table>\r\n<p align=\"right\">Erstellt mit Kivo LogConverter - <a href=\"https://h.example/kivo\" target=\"_new\">h.example/kivo</a></p>\r\n</body>\r\n</html>\r\n"));
}

// The home page goes into href="..." of the footer: a quote in it once ended the attribute.
TEST(HtmlExport, HomePageIsEscapedInItsAttribute) {
    testutil::TempAppDir dir;
    WriteLog(dir.file("a.log"), {Rec("DL1A")});
    const QString home = "https://h.example/?q=\"x\" onclick='y'&z=<1>";
    ExportHtml(dir.file("out.htm"), {"a.log"}, {dir.file("a.log")}, "F", home);
    const QByteArray page = dir.read("out.htm");
    EXPECT_TRUE(page.contains("<a href=\"https://h.example/?q=&quot;x&quot; onclick=&#39;y&#39;&amp;z=&lt;1&gt;\" target=\"_new\">"
                              "h.example/?q=\"x\" onclick='y'&amp;z=&lt;1&gt;</a></p>\r\n")) << page.constData();
    EXPECT_EQ(HtmlUnescape(HtmlAttributeEscape(home)), home);
}

TEST(HtmlImport, ExportReadsBackUnchanged) {
    testutil::TempAppDir dir;
    const std::vector<TDS> recs = {Rec("DL1A", QStringLiteral("a < b & c > d \u00e4\r\nzweite Zeile")), Rec("DL2B"), Rec("DL3C", "&amp &lt")};
    WriteLog(dir.file("a.log"), recs);
    ExportHtml(dir.file("out.htm"), {"a.log"}, {dir.file("a.log")}, "F", "https://h.example");
    const HtmlTable t = ReadHtmlTable(dir.read("out.htm"));
    EXPECT_EQ(t.columns, 16);
    ASSERT_EQ(t.rows.size(), 4u);
    std::vector<int> want(16);
    for (int i = 0; i < 16; ++i) want[size_t(i)] = i + 1;
    EXPECT_EQ(DefaultMapping(t), want);

    // Start row 2: the records in order, numbered on from the target.
    ImportTable(dir.file("b.log"), t, DefaultMapping(t), 2);
    auto got = testutil::ReadAllRecords(dir.file("b.log"));
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < recs.size(); ++i) {
        TDS expect = recs[i];
        expect[dsNr] = QString::number(i + 1);
        expect[dsComments].remove("\r\n");  // a cell over two lines of the file reads as one line
        for (int f = 1; f <= kTdsFields; ++f) EXPECT_EQ(got[i][f], expect[f]) << i << " field " << f;
    }
    // Start row 1 takes the heading row too, which the repair then normalises.
    ImportTable(dir.file("c.log"), t, DefaultMapping(t), 1);
    got = testutil::ReadAllRecords(dir.file("c.log"));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0][dsCall], "CALL");
    EXPECT_EQ(got[0][dsBand], "band");
    EXPECT_TRUE(got[0][dsComments].contains(" / Date"));
    // A start row beyond the last row appends nothing and still repairs.
    dir.write("d.log", QByteArray(kLogHeader) + "\r\n9;01.01.2001;1000;40M;cw;dl1a;599;599;;;;;5;;;\r\n");
    EXPECT_EQ(ImportTable(dir.file("d.log"), t, DefaultMapping(t), 5), 0);
    got = testutil::ReadAllRecords(dir.file("d.log"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][dsNr], "1");
    EXPECT_EQ(got[0][dsTxPwr], "5W");
}

TEST(HtmlImport, TableReading) {
    // Upper-case cell tags are not cells; attributes are not recognised either.
    HtmlTable t = ReadHtmlTable("<table>\r\n<tr><TD>a</TD><td align=\"left\">b</td></tr>\r\n<tr><td>c</td></tr></table>");
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.columns, 1);
    EXPECT_EQ(t.rows[0], QStringList{});
    EXPECT_EQ(t.rows[1], QStringList{"c"});

    t = ReadHtmlTable("<html><body>no table here</body></html>");
    EXPECT_EQ(t.columns, 1);
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0], QStringList{});
    EXPECT_EQ(DefaultMapping(t), std::vector<int>{0});

    t = ReadHtmlTable("<p>x</p><table border=\"1\"><tr><th>call</th><th>Band</th><th>x</th></tr>\n"
                      "<tr><td>&NBSP;12&nbsp;</td><td>&lt;&#65;&#x42;&gt;&quot;</td><td>\n  two\n lines  \n</td></tr>"
                      "</table><table><tr><td>second table</td></tr></table>");
    EXPECT_EQ(t.columns, 3);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[1][0], "12");
    EXPECT_EQ(t.rows[1][1], "<AB>\"");
    EXPECT_EQ(t.rows[1][2], "two lines");
    EXPECT_EQ(DefaultMapping(t), (std::vector<int>{dsCall, dsBand, 0}));

    // A cell without its closing tag is empty; the rest goes on.
    t = ReadHtmlTable("<table><tr><td>a<tr><td>b</table>");
    EXPECT_EQ(t.rows.size(), 2u);
}

// A cell over several lines of the file: its lines joined without their line breaks, in a file
// of CR LF lines as in one of LF lines; nothing of a line break reaches the log.
TEST(HtmlImport, CellOverSeveralLinesIsJoinedWithoutItsLineBreaks) {
    for (const char* eol : {"\r\n", "\n"}) {
        QByteArray page = "<table>\n<tr><th>Call</th><th>Name</th><th>Comments</th></tr>\n"
                          "<tr><td>DL1A</td><td>Hans\nPeter</td><td>a \n b\n</td></tr>\n</table>\n";
        page.replace("\n", eol);
        const HtmlTable t = ReadHtmlTable(page);
        ASSERT_EQ(t.rows.size(), 2u) << eol;
        EXPECT_EQ(t.rows[1][1], "HansPeter");
        EXPECT_EQ(t.rows[1][2], "a  b");
        testutil::TempAppDir dir;
        ImportTable(dir.file("h.log"), t, DefaultMapping(t), 2);
        const auto got = testutil::ReadAllRecords(dir.file("h.log"));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0][dsName], "HansPeter");
        EXPECT_TRUE(got[0][dsComments].startsWith("a  b /")) << got[0][dsComments].toStdString();  // the repair notes the missing date
        EXPECT_FALSE(dir.read("h.log").contains("#13#10"));
    }
}

// One wide row followed by as many empty rows once padded every row to the widest: N² cells
// (160 KB of input took more than 4 GB). The grid holds the cells of the file, no more.
TEST(HtmlImport, EmptyRowsAfterAWideRowCostNoCells) {
    constexpr int n = 20000;
    QByteArray page = "<table><tr>";
    for (int i = 0; i < n; ++i) page += "<td>x</td>";
    for (int i = 0; i < n; ++i) page += "<tr>";
    const HtmlTable t = ReadHtmlTable(page + "</table>");
    EXPECT_EQ(t.columns, n);
    ASSERT_EQ(t.rows.size(), size_t(n + 1));
    qsizetype cells = 0;
    for (const QStringList& row : t.rows) cells += row.size();
    EXPECT_EQ(cells, n);
    // Short rows read as empty cells in the records.
    std::vector<int> mapping(n, 0);
    mapping[n - 1] = dsCall;
    EXPECT_EQ(RecordFromRow(t.rows[0], mapping)[dsCall], "x");
    EXPECT_EQ(RecordFromRow(t.rows[n], mapping)[dsCall], "");
}

// Each "&" once searched the rest of the text for its ";": 1 MB of "&" took 35 s.
TEST(HtmlImport, UnescapeOfManyAmpersandsLooksOnlyAShortWayAhead) {
    const QString amps(1 << 20, '&');
    EXPECT_EQ(HtmlUnescape(amps + ";"), amps.left(amps.size() - 1) + "&;");
    EXPECT_EQ(HtmlUnescape("&amp;&&#65;&gt&lt;&#x10FFFF;&verylongname;"), QString("&&A&gt<") + QString::fromUcs4(U"\U0010FFFF") + "&verylongname;");
}

TEST(HtmlImport, MappingPicksTheRightmostColumn) {
    const QStringList row = {"1", "DL1A", "DL2B", "x"};
    const TDS ds = RecordFromRow(row, {dsNr, dsCall, dsCall, 0});
    EXPECT_EQ(ds[dsCall], "DL2B");
    EXPECT_EQ(ds[dsNr], "1");
    // A row with fewer cells than the table: the rightmost column is empty there, and so is
    // its field, whatever a column further left holds.
    EXPECT_EQ(RecordFromRow({"1", "DL1A"}, {dsNr, dsCall, dsCall, 0})[dsCall], "");
    EXPECT_EQ(RecordFromRow({"1", "DL1A", "DL2B"}, {dsNr, dsCall, 0, dsCall})[dsCall], "");
    EXPECT_EQ(RecordFromRow({"1", "DL1A"}, {dsNr, dsCall, 0, dsName})[dsCall], "DL1A");
    EXPECT_EQ(MappingField("06 - Call"), 6);
    EXPECT_EQ(MappingField("00 - none"), 0);
    EXPECT_EQ(MappingEntries().size(), 17);
    EXPECT_EQ(MappingEntries()[16], "16 - QSL in");
}

TEST(TextExport, ColumnsAndFooter) {
    testutil::TempAppDir dir;
    WriteLog(dir.file("e.log"), {});
    ExportTxtFest(dir.file("e.txt"), {dir.file("e.log")}, "Erstellt mit Kivo LogConverter");
    const QByteArray e = dir.read("e.txt");
    const QByteArray heading = "# Date UTC Band Mode Call RST TX RST RX DOK Name QTH Locator TX Pwr Comments QSL out QSL in ";
    EXPECT_EQ(e, heading + "\r\n" + QByteArray(92, '~') + "\r\n\r\n" + QByteArray(62, ' ') + "Erstellt mit Kivo LogConverter\r\n");

    TDS ds = Rec("DL1A", "a\r\nb");
    ds[dsName] = "Bob";
    ds[dsQslOut] = "03.02.2004";
    WriteLog(dir.file("a.log"), {ds});
    ExportTxtFest(dir.file("a.txt"), {dir.file("a.log")}, "Erstellt mit Kivo LogConverter");
    const QList<QByteArray> lines = dir.read("a.txt").split('\n');
    ASSERT_GE(lines.size(), 3);
    const QByteArray head = lines[0], line = lines[2];
    // Comments stay 9 wide (its heading); "a + b" is five characters and 5 blanks follow.
    EXPECT_EQ(head.indexOf("QSL out") + 1, line.indexOf("03.02.2004"));
    EXPECT_TRUE(line.contains("a + b     03.02.2004")) << line.constData();
    EXPECT_TRUE(line.startsWith("1 01.02.2004 12:34:56 20m  SSB  DL1A 59     57     "));
    EXPECT_EQ(lines[1].trimmed().size(), head.size() - 1);
}
