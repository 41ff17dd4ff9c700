// House rules read from the source tree, so a break fails here before it sets in. The units of
// the program's code (a .cpp with its .h) include each other in one direction only: a header
// that two units would need from each other becomes a declaration or a small header of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kFolders[] = {"app", "platform", "logfile", "callbook", "converter", "morse", "screensaver"};

// A unit is a file's path without its extension, relative to the source tree.
std::string UnitOf(const fs::path& file, const fs::path& root) {
    return fs::relative(file, root).replace_extension().generic_string();
}

std::map<std::string, std::set<std::string>> IncludeGraph(const fs::path& root) {
    std::map<std::string, std::set<std::string>> graph;
    const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    for (const char* folder : kFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& file = entry.path();
            const std::string ext = file.extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".c")) continue;
            const std::string unit = UnitOf(file, root);
            std::ifstream in(file);
            std::string line;
            std::smatch m;
            while (std::getline(in, line)) {
                if (!std::regex_search(line, m, include)) continue;
                // Beside the file first, then from the source tree, as the build's include path.
                fs::path target = file.parent_path() / m[1].str();
                if (!fs::exists(target)) target = root / m[1].str();
                if (!fs::exists(target)) continue;  // a generated or outside header
                const std::string other = UnitOf(fs::canonical(target), fs::canonical(root));
                if (other != unit) graph[unit].insert(other);
            }
        }
    }
    return graph;
}

TEST(Includes, NoTwoUnitsIncludeEachOther) {
    const fs::path root = fs::canonical(KIVO_SOURCE_DIR);
    const auto graph = IncludeGraph(root);
    ASSERT_GT(graph.size(), 50u);  // the tree was read
    std::vector<std::string> pairs;
    for (const auto& [unit, includes] : graph)
        for (const std::string& other : includes) {
            const auto back = graph.find(other);
            if (unit < other && back != graph.end() && back->second.count(unit)) pairs.push_back(unit + " <-> " + other);
        }
    EXPECT_TRUE(pairs.empty()) << ::testing::PrintToString(pairs);
}

}  // namespace

// QTest's own checks (QVERIFY, QCOMPARE, QTRY_...) report to QTest's log, which a gtest program
// never reads: a failing one returns from the test and the test passes. Tests use gtest's
// assertions and support/eventually.h for waits.
TEST(Tests, UseNoCheckOfQTestsOwn) {
    const fs::path root = fs::canonical(KIVO_SOURCE_DIR);
    const std::regex check(R"re(\b(QTRY_[A-Z_]+|QVERIFY[A-Z_0-9]*|QCOMPARE[A-Z_]*|QFAIL)\s*\()re");
    std::vector<std::string> uses;
    for (const char* folder : {"tests", "bench"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            if (entry.path().filename() == "eventually.h" || entry.path().filename() == "house_test.cpp") continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                if (std::regex_search(line, check))
                    uses.push_back(fs::relative(entry.path(), root).generic_string() + ":" + std::to_string(n));
        }
    }
    EXPECT_TRUE(uses.empty()) << ::testing::PrintToString(uses);
}

// The texts the language file has no line for come from platform/bilingual.h, German first:
// a file of its own deciding the language, or a helper of its own, soon has the order the
// other way round or asks before the language is loaded.
TEST(Texts, OneBilingualHelper) {
    const fs::path root = fs::canonical(KIVO_SOURCE_DIR);
    const std::regex own(R"re(\b(QString|bool)\s+(Tr|English|InEnglish)\s*\(|ToolkitLanguage\(\)\s*[=!]=|\?\s*(en|de)\s*:\s*(de|en)\b)re");
    std::vector<std::string> uses;
    for (const char* folder : kFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            if (entry.path().parent_path().filename() == "platform" && entry.path().stem() == "bilingual") continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                if (std::regex_search(line, own)) uses.push_back(fs::relative(entry.path(), root).generic_string() + ":" + std::to_string(n));
        }
    }
    EXPECT_TRUE(uses.empty()) << ::testing::PrintToString(uses);
}
