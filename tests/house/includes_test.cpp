// The units of the program's code (a .cpp with its .h) include each other in one direction only:
// a header that two units would need from each other becomes a declaration or a small header
// of its own. Read from the source tree, so a circle fails here before it sets in.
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
