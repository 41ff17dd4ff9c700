// The reference table at the sizes where its work is split over the cores: the filter's pieces
// and the logs read side by side give what one pass in order gives.
#include "app/logic/reflogs.h"
#include "platform/exceptions.h"

#include "testutil.h"

#include <gtest/gtest.h>

using namespace kivo;

namespace {

// A line of the open log (number in column 0) for call and DOK.
QByteArray Line(int nr, const QByteArray& call, const QByteArray& dok) {
    return QByteArray::number(nr) + ";01.05.2024;10:00:00;20m;SSB;" + call + ";59;59;" + dok + ";;;JO31;;;;";
}

TEST(RefTableParallel, AFilterInPiecesGivesTheEntriesOfOnePassInOrder) {
    // More entries than one piece holds, calls of every length around the four bytes a head
    // keeps, a suffix, lower case and a character outside ASCII.
    const QByteArray calls[] = {"D", "DL", "DL1", "DL1A", "DL1AB", "DL1ABC", "dl1abc/p", "QQ0ZZZ", "D\xe4X", ""};
    QByteArray rows;
    auto part = std::make_shared<TRefLogPart>();
    const int n = 600000;
    for (int i = 0; i < n; ++i) {
        const QByteArray line = Line(i + 1, calls[i % 10], i % 3 ? "B01" : "A02");
        part->AddOuterLine(quint32(rows.size()), std::string_view(line.constData(), size_t(line.size())));
        rows += line;
    }
    TRefTable t;
    TRefLogCache cache;
    testutil::TempAppDir dir;
    BuildRefTable(t, cache, dir.file("open.log"), part, rows, {});
    ASSERT_EQ(t.Count(), n);

    // What one pass over the entries in order gives, by the base call and the DOK.
    std::vector<std::pair<QString, QString>> kept;
    for (int i = 0; i < n; ++i) {
        const TDS e = t.Entry(i);
        kept.emplace_back(ExtractCall(e[dsCall]), e[dsDok]);
    }
    auto expected = [&](const QString& call, const QString& dok) {
        std::vector<int> shown;
        const QString base = ExtractCall(call);
        // A beginning by its characters: an empty one begins every text, the empty one too.
        auto begins = [](const QString& text, const QString& start) {
            return text.size() >= start.size() && QStringView(text).left(start.size()) == start;
        };
        for (int i = 0; i < n; ++i)
            if (begins(kept[size_t(i)].first, base) && begins(kept[size_t(i)].second, dok)) shown.push_back(i);
        return shown;
    };
    const std::pair<QString, QString> cases[] = {
        {"D", ""},       {"DL", ""},      {"DL1A", ""},   {"DL1AB", ""},        {"DL1ABC/P", ""},
        {"dl1a", "B"},   {"D", "A02"},    {"Q", ""},      {"D\u00e4", ""},      {"/", ""},
        {"X", ""},       {"DL1ABCD", ""},
    };
    std::vector<int> shown;
    std::vector<TRefTable::ShownLine> lines;
    for (const auto& [call, dok] : cases) {
        t.Filter(call, dok, "", shown, &lines);
        EXPECT_EQ(shown, expected(call, dok)) << call.toStdString() << " " << dok.toStdString();
        ASSERT_EQ(lines.size(), shown.size());
        for (size_t k = 0; k < shown.size(); k += 997) {
            EXPECT_EQ(lines[k].block, t.BlockOf(shown[k]));
            EXPECT_EQ(lines[k].start, t.LineStart(shown[k]));
            EXPECT_EQ(lines[k].size, quint32(t.Line(shown[k]).size()));
        }
        EXPECT_EQ(t.Filter(call, dok, ""), shown);
    }
}

class RefLogsReadTogether : public ::testing::Test {
protected:
    testutil::TempAppDir dir;
    QString Log(const QString& name, const QByteArray& body) {
        dir.write(name, QByteArray(kLogHeader) + "\r\n" + body);
        return dir.file(name);
    }
};

TEST_F(RefLogsReadTogether, TheFirstLogThatCannotBeReadEndsTheTableAfterTheLogsBeforeIt) {
    const QString a = Log("a.log", "1;01.05.2024;10:00:00;20m;SSB;QQ1AA;;;;;;;;;;\r\n");
    const QString bad = Log("bad.log", "1;a\r\n" + QByteArray(17, ';') + "\r\n");
    const QString c = Log("c.log", "1;01.05.2024;10:00:00;20m;SSB;QQ3CC;;;;;;;;;;\r\n");
    TRefLogCache cache;
    TRefTable t;
    EXPECT_THROW(BuildRefTable(t, cache, QString(), nullptr, QByteArray(), {a, bad, c, a}), platform::ERangeError);
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Entry(0)[dsCall], "QQ1AA");

    // Without the bad log: each in the order named, a log named twice shown twice.
    BuildRefTable(t, cache, QString(), nullptr, QByteArray(), {a, c, QString(), a});
    ASSERT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Entry(1)[dsCall], "QQ3CC");
    EXPECT_EQ(t.Entry(2)[dsCall], "QQ1AA");
}

}  // namespace
