// Every line of the language file must find its control in the real windows.
#include "fixture.h"
#include "standins.h"

#include "app/language/Language.h"
#include "app/language/LanguageTable.h"
#include "app/main/MainForm.h"
#include "app/windows/Dateiformate.h"
#include "app/windows/Doppelt.h"
#include "app/windows/HotKey.h"
#include "app/windows/Map.h"
#include "app/windows/QslInShow.h"
#include "app/windows/QslPresentation.h"
#include "app/windows/Text.h"
#include "converter/LogConverterForm.h"
#include "support/testutil.h"

#include <QLineEdit>
#include <functional>
#include <map>
#include <set>
#include <string>

using language::LanguageLines;
using language::ResolveLine;

namespace {

using WindowFactory = std::function<std::unique_ptr<QWidget>()>;

// The windows the language file writes into, each made as the program makes it.
const std::pair<const char*, WindowFactory> kRealWindows[] = {
    {"MainForm", [] { return std::unique_ptr<QWidget>(new TMainForm); }},
    {"DoppeltForm", [] { return std::unique_ptr<QWidget>(new TDoppeltForm); }},
    {"HotKeyForm", [] { return std::unique_ptr<QWidget>(new THotKeyForm); }},
    {"TextForm", [] { return std::unique_ptr<QWidget>(new TTextForm); }},
    {"LogConverterForm", [] { return std::unique_ptr<QWidget>(new TLogConverterForm); }},
    {"DateiformateForm", [] { return std::unique_ptr<QWidget>(new TDateiformateForm); }},
    {"QslInShowForm", [] { return std::unique_ptr<QWidget>(new TQslInShowForm); }},
    {"QslPresentationForm", [] { return std::unique_ptr<QWidget>(new TQslPresentationForm); }},
    {"MapForm", [] {
         // The recorder lives only inside this lambda, so it catches what TMapForm shows while it
         // is constructed and nothing after.
         testutil::DialogRecorder quiet;  // its map picture is not in the test's program folder
         return std::unique_ptr<QWidget>(new TMapForm);
     }},
};

std::vector<int> UnresolvedLines(QWidget* window, const char* form) {
    std::vector<int> missing;
    for (int k = 0; k < language::kLineCount; ++k) {
        const auto& line = LanguageLines()[size_t(k)];
        if (line.window && std::string(line.window) == form && !ResolveLine(window, line)) missing.push_back(k + 1);
    }
    return missing;
}

}  // namespace

TEST(LanguageWindows, EveryLineOfEveryBuiltWindowResolves) {
    // The main window reads its settings from a program folder while it is built.
    testutil::TempAppDir dir;
    std::set<std::string> named;
    for (const auto& line : LanguageLines())
        if (line.window) named.insert(line.window);
    std::set<std::string> listed;
    for (const auto& [form, make] : kRealWindows) listed.insert(form);
    // The window names in the table must equal the factory list, so a window added on one side
    // only fails here.
    EXPECT_EQ(named, listed);

    for (const auto& [form, make] : kRealWindows) {
        // Guards against an empty std::function, which would throw std::bad_function_call when
        // called.
        ASSERT_TRUE(make) << form << " has no factory here";
        std::unique_ptr<QWidget> window = make();
        EXPECT_EQ(window->objectName(), form);
        EXPECT_EQ(UnresolvedLines(window.get(), form), std::vector<int>{}) << form;
    }
}

// Each table entry is counted once: UiText and converter entries by their index, every other entry
// under its window. The window totals add to 238, and 238 + 99 + 36 gives 373 entries in all.
TEST(LanguageWindows, TableCountsPerWindowAndKind) {
    std::map<std::string, int> perWindow;
    int ui = 0, conv = 0;
    std::set<int> uiIndexes, convIndexes;
    for (const auto& line : LanguageLines()) {
        if (line.sets == language::Sets::UiTextEntry) { ++ui; uiIndexes.insert(line.index); }
        else if (line.sets == language::Sets::ConverterTextEntry) { ++conv; convIndexes.insert(line.index); }
        else ++perWindow[line.window];
    }
    EXPECT_EQ(ui, 99);
    EXPECT_EQ(uiIndexes.size(), 99u);
    // 99 distinct indexes with 98 as the largest.
    EXPECT_EQ(*uiIndexes.rbegin(), 98);
    EXPECT_EQ(conv, 36);
    EXPECT_EQ(convIndexes.size(), 36u);
    // 36 distinct converter indexes, with 26 not among them.
    EXPECT_FALSE(convIndexes.count(26));
    EXPECT_EQ(perWindow, (std::map<std::string, int>{{"MainForm", 183}, {"LogConverterForm", 23}, {"MapForm", 12},
                                                     {"TextForm", 6}, {"DoppeltForm", 5}, {"DateiformateForm", 4},
                                                     {"QslInShowForm", 3}, {"HotKeyForm", 1}, {"QslPresentationForm", 1}}));
}

TEST(LanguageWindows, StandInsOfEveryWindowResolveEveryLine) {
    for (const char* form : kLanguageWindows) {
        std::unique_ptr<QWidget> window = MakeStandInWindow(form);
        EXPECT_EQ(UnresolvedLines(window.get(), form), std::vector<int>{}) << form;
    }
}

TEST(LanguageWindows, ControlsOfTheWrongKindOrOutsideTabsDoNotResolve) {
    QWidget window;
    window.setObjectName("MainForm");
    (new QLineEdit(&window))->setObjectName("SearchBtn");  // line 23: a caption
    (new QWidget(&window))->setObjectName("EingabeTS");    // line 9: no tab page
    (new QLineEdit(&window))->setObjectName("sOperatorComboBox1");
    const std::vector<int> missing = UnresolvedLines(&window, "MainForm");
    for (int k : {9, 23, 24}) EXPECT_NE(std::find(missing.begin(), missing.end(), k), missing.end()) << k;
    EXPECT_FALSE(language::ApplyLine(&window, LanguageLines()[22], "x"));
}
