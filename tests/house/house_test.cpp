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

const char* const kFolders[] = {"app", "platform", "logfile", "formats", "callbook", "converter", "morse", "screensaver"};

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

// The names the widget module's headers go by (QWidget, QLabel, ...), read from its include folder.
std::set<std::string> WidgetHeaders() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(KIVO_QT_WIDGETS_DIR)) names.insert(entry.path().filename().string());
    return names;
}

// Each include of a source file as it is written, with its line number.
std::vector<std::pair<int, std::string>> Includes(const fs::path& file) {
    static const std::regex include(R"re(^\s*#\s*include\s*[<"]([^>"]+)[>"])re");
    std::vector<std::pair<int, std::string>> found;
    std::ifstream in(file);
    std::string line;
    std::smatch m;
    for (int n = 1; std::getline(in, line); ++n)
        if (std::regex_search(line, m, include)) found.emplace_back(n, m[1].str());
    return found;
}

bool IsSource(const fs::directory_entry& entry) {
    const std::string ext = entry.path().extension().string();
    return entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".c");
}

// The file formats know no window and nothing above them: a file of formats/ includes no
// header of Qt's widgets module and, of the program's own, only platform/, logfile/ and
// formats/.
TEST(Includes, FormatsKnowNoWindow) {
    const fs::path root = fs::canonical(KIVO_SOURCE_DIR);
    const fs::path widgets = KIVO_QT_WIDGETS_DIR;
    ASSERT_TRUE(fs::exists(widgets / "QWidget")) << widgets;
    const std::regex own(R"re(^\s*#\s*include\s+"([^"]+)")re"), system(R"re(^\s*#\s*include\s+<([^>]+)>)re");
    std::vector<std::string> found;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "formats")) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        for (int n = 1; std::getline(in, line); ++n) {
            const std::string where = fs::relative(entry.path(), root).generic_string() + ":" + std::to_string(n);
            if (std::regex_search(line, m, system)) {
                const std::string name = m[1].str();
                const std::string bare = name.rfind("QtWidgets/", 0) == 0 ? name.substr(10) : name;
                if (name.rfind("QtWidgets/", 0) == 0 || fs::exists(widgets / bare)) found.push_back(where + " " + name);
            } else if (std::regex_search(line, m, own)) {
                const std::string name = m[1].str();
                const bool beside = name.find('/') == std::string::npos;
                const bool allowed = beside || name.rfind("platform/", 0) == 0 || name.rfind("logfile/", 0) == 0 ||
                                     name.rfind("formats/", 0) == 0;
                if (!allowed) found.push_back(where + " " + name);
            }
        }
    }
    EXPECT_GE(files, 8);
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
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

// The logic, the reference data, the links and the log file run and are tested without a window:
// they include no widget header and nothing of the windows above them (the formats are held to
// more above).
TEST(Layers, TheLayersBelowTheWindowsIncludeNoWidgetAndNoWindow) {
    const fs::path root = fs::canonical(KIVO_SOURCE_DIR);
    const std::set<std::string> widgets = WidgetHeaders();
    ASSERT_TRUE(widgets.count("QWidget")) << KIVO_QT_WIDGETS_DIR;
    std::vector<std::string> breaks;
    for (const char* folder : {"app/logic", "app/reference", "app/links", "logfile"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!IsSource(entry)) continue;
            for (const auto& [n, name] : Includes(entry.path())) {
                const std::string base = fs::path(name).filename().string();
                const bool widget = name.rfind("QtWidgets/", 0) == 0 || (name.find('/') == std::string::npos && widgets.count(base));
                const bool window = name.rfind("app/main/", 0) == 0 || name.rfind("app/windows/", 0) == 0;
                if (widget || window)
                    breaks.push_back(fs::relative(entry.path(), root).generic_string() + ":" + std::to_string(n) + " " + name);
            }
        }
    }
    EXPECT_TRUE(breaks.empty()) << ::testing::PrintToString(breaks);
}

// A page or tab reaches another through TLogbook or a signal that the main window connects,
// never through its header. The two pages that hold tabs make them, and the evaluation tabs share
// their base.
TEST(Layers, APageIncludesNoOtherPage) {
    const fs::path main = fs::canonical(KIVO_SOURCE_DIR) / "app" / "main";
    const std::regex page(R"re(^(?:app/main/)?([A-Za-z]+(?:Page|Tab))\.h$)re");
    auto isPage = [](const std::string& unit) {
        return unit.size() > 4 && (unit.compare(unit.size() - 4, 4, "Page") == 0 || unit.compare(unit.size() - 3, 3, "Tab") == 0);
    };
    std::vector<std::string> breaks;
    for (const auto& entry : fs::directory_iterator(main)) {
        if (!IsSource(entry)) continue;
        const std::string unit = entry.path().stem().string();
        if (!isPage(unit)) continue;
        const bool holdsTabs = unit == "AuswertungenPage" || unit == "OptionenPage";
        for (const auto& [n, name] : Includes(entry.path())) {
            std::smatch m;
            if (!std::regex_match(name, m, page)) continue;
            const std::string other = m[1].str();
            const bool tab = other.compare(other.size() - 3, 3, "Tab") == 0;
            if (other == unit || other == "EvalTab" || (holdsTabs && tab)) continue;
            breaks.push_back(entry.path().filename().string() + ":" + std::to_string(n) + " " + name);
        }
    }
    EXPECT_TRUE(breaks.empty()) << ::testing::PrintToString(breaks);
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
