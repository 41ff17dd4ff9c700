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

// Threads are started in one place for each use: a loop on all cores (platform/parallel.h), a
// job beside the user-interface thread (platform/background.h), and the Morse output, whose
// QThread is the player's own life (started, ended on the user-interface thread, waited for).
TEST(Threads, OnlyTheHelpersStartThem) {
    const fs::path root = fs::canonical(KIVO_SOURCE_DIR);
    const std::set<std::string> helpers = {"platform/parallel.h", "platform/background.h", "morse/CwAusgabe.h",
                                           "morse/CwAusgabe.cpp"};
    const std::regex start(R"re(\bstd::(j?thread\b(?!::)|async\b)|\bQThread(Pool)?\b(?!::)|\bQtConcurrent\b|\bpthread_create\b)re");
    std::vector<std::string> starts;
    size_t files = 0;
    for (const char* folder : kFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".c")) continue;
            ++files;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            if (helpers.count(file)) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                const std::string code = line.substr(0, line.find("//"));
                if (std::regex_search(code, start)) starts.push_back(file + ":" + std::to_string(n));
            }
        }
    }
    ASSERT_GT(files, 100u);  // the tree was read
    EXPECT_TRUE(starts.empty()) << ::testing::PrintToString(starts);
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
