// The program's windows against the language file's layout as documented (tests/data/language/
// lines.tsv, written independently of the program's own line table): a file whose every line
// holds its own number lands, line by line, on the control that line names, and no control
// shows a line that is not its own.
#include "app/language/Language.h"
#include "app/language/UiText.h"
#include "app/main/HamCapLink.h"
#include "app/main/Logbook.h"
#include "app/main/MainForm.h"
#include "app/main/Program.h"
#include "app/windows/Dateiformate.h"
#include "app/windows/Doppelt.h"
#include "app/windows/HotKey.h"
#include "app/windows/Map.h"
#include "app/windows/QslInShow.h"
#include "app/windows/QslPresentation.h"
#include "app/windows/Text.h"
#include "converter/ConverterText.h"
#include "converter/HomePage.h"
#include "converter/LogConverterForm.h"
#include "platform/codec.h"
#include "platform/inifile.h"
#include "support/testutil.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <vector>

namespace {

// The kind of text a layout row's line sets. Entry is an index into the UiText or converter table,
// used at run time rather than shown on a named control.
enum class Kind { Caption, WindowCaption, MenuCaption, MemoLines, ComboItems, ColumnTitles, TabCaptions, Hint, Entry };
// Every kind but Entry; the reverse scan tries each of them on every object.
constexpr Kind kShownKinds[] = {Kind::Caption,     Kind::WindowCaption, Kind::MenuCaption, Kind::MemoLines,
                                Kind::ComboItems,  Kind::ColumnTitles,  Kind::TabCaptions, Kind::Hint};

// One row of lines.tsv: the line number, the window label, and the control's objectName, or "(the
// window)", or for entries a table name and index separated by a space. Then come the kind and the
// built-in text, with "#13#10" at breaks.
struct Row {
    int line = 0;
    QString window, control;
    Kind kind = Kind::Entry;
    QString builtIn;
    bool IsList() const {
        return kind == Kind::MemoLines || kind == Kind::ComboItems || kind == Kind::ColumnTitles ||
               kind == Kind::TabCaptions;
    }
};

// An unknown kind name records a failure but returns Entry, so reading goes on and that row is
// left out of the shown checks.
Kind KindOf(const QString& sets) {
    static const std::map<QString, Kind> kinds = {
        {"caption", Kind::Caption},          {"window caption", Kind::WindowCaption}, {"menu caption", Kind::MenuCaption},
        {"memo lines", Kind::MemoLines},     {"combo-box items", Kind::ComboItems},   {"column titles", Kind::ColumnTitles},
        {"tab captions", Kind::TabCaptions}, {"hint", Kind::Hint},                    {"table entry", Kind::Entry}};
    const auto it = kinds.find(sets);
    if (it == kinds.end()) ADD_FAILURE() << "unknown kind " << sets.toStdString();
    return it == kinds.end() ? Kind::Entry : it->second;
}

// Reads the UTF-8 table and skips empty lines and lines starting with '#'. A row without exactly
// five tab-separated fields is reported and dropped. A non-numeric line number becomes 0, which
// SetUp's order check then rejects.
std::vector<Row> ReadLayout() {
    std::vector<Row> rows;
    const QString text = QString::fromUtf8(testutil::ReadFile(testutil::TestDataDir() + "language/lines.tsv"));
    for (const QString& l : text.split('\n')) {
        if (l.isEmpty() || l.startsWith('#')) continue;
        const QStringList f = l.split('\t');
        if (f.size() != 5) {
            ADD_FAILURE() << "bad row " << l.toStdString();
            continue;
        }
        rows.push_back({f[0].toInt(), f[1], f[2], KindOf(f[3]), f[4]});
    }
    return rows;
}

// Line k of the marker file: its own number, three digits; a list line holds two such items.
QString Marker(int line) { return QString("%1").arg(line, 3, 10, QChar('0')); }
QStringList MarkerItems(int line) { return {Marker(line) + "/1", Marker(line) + "/2"}; }

// Writes one line per row in row order, so line k of the file is row k; this holds because SetUp
// checks that the rows run 1..kLineCount. List items are joined by the file's own "#13#10" marker.
QByteArray MarkerFile(const std::vector<Row>& rows) {
    QByteArray out;
    for (const Row& r : rows) {
        out += platform::ToAnsi(r.IsList() ? MarkerItems(r.line).join("#13#10") : Marker(r.line));
        out += "\r\n";
    }
    return out;
}

// ---- what an object shows, read through the toolkit's own properties ----------------------

QWidget* TabPageOf(QObject* o, QTabWidget** tabs) {
    // A tab page sits in the tab widget's internal stack, so the tab widget is two parents up;
    // *tabs is set only when the object really is one of its pages.
    auto* page = qobject_cast<QWidget*>(o);
    if (!page || !page->parentWidget()) return nullptr;
    auto* t = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
    if (!t || t->indexOf(page) < 0) return nullptr;
    *tabs = t;
    return page;
}

// A menu's own action mirrors its title.
bool IsMenuAction(const QAction* a) {
    // The action a QMenu reports as its menuAction repeats the menu's title, so the callers skip
    // it and each menu is counted once.
    auto* menu = qobject_cast<QMenu*>(a->parent());
    return menu && menu->menuAction() == a;
}

// What the object shows of that kind; nothing when it cannot show it.
std::optional<QStringList> Shown(QObject* o, Kind kind) {
    // Caption tries label, button, group box and tab page in that order, and returns on the first
    // type that fits.
    switch (kind) {
    case Kind::Caption: {
        if (auto* l = qobject_cast<QLabel*>(o)) return QStringList{l->text()};
        if (auto* b = qobject_cast<QAbstractButton*>(o)) return QStringList{b->text()};
        if (auto* g = qobject_cast<QGroupBox*>(o)) return QStringList{g->title()};
        QTabWidget* tabs = nullptr;
        if (QWidget* page = TabPageOf(o, &tabs)) return QStringList{tabs->tabText(tabs->indexOf(page))};
        return std::nullopt;
    }
    case Kind::WindowCaption: {
        auto* w = qobject_cast<QWidget*>(o);
        // A QMenu popup is also a top-level widget, so it is left out of window captions.
        if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) return QStringList{w->windowTitle()};
        return std::nullopt;
    }
    case Kind::MenuCaption:
        if (auto* m = qobject_cast<QMenu*>(o)) return QStringList{m->title()};
        // Separators show no text, and a menu's own action mirrors the title that the QMenu case
        // already gives.
        if (auto* a = qobject_cast<QAction*>(o); a && !a->isSeparator() && !IsMenuAction(a)) return QStringList{a->text()};
        return std::nullopt;
    case Kind::MemoLines:
        // Memo lines are the plain text split at '\n'; a list widget's items count as memo lines
        // too.
        if (auto* m = qobject_cast<QPlainTextEdit*>(o)) return m->toPlainText().split('\n');
        if (auto* m = qobject_cast<QTextEdit*>(o)) return m->toPlainText().split('\n');
        if (auto* l = qobject_cast<QListWidget*>(o)) {
            QStringList items;
            for (int i = 0; i < l->count(); ++i) items << l->item(i)->text();
            return items;
        }
        return std::nullopt;
    case Kind::ComboItems:
        if (auto* c = qobject_cast<QComboBox*>(o)) {
            QStringList items;
            for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
            return items;
        }
        return std::nullopt;
    case Kind::ColumnTitles: {
        auto* view = qobject_cast<QAbstractItemView*>(o);
        // Header views and list widgets are item views too but are excluded here, as is a view
        // without a model; the titles come from the model's horizontal header.
        if (!view || qobject_cast<QHeaderView*>(o) || qobject_cast<QListWidget*>(o) || !view->model()) return std::nullopt;
        QStringList titles;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            titles << view->model()->headerData(c, Qt::Horizontal).toString();
        return titles;
    }
    case Kind::TabCaptions: {
        QStringList tabs;
        if (auto* bar = qobject_cast<QTabBar*>(o)) {
            for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
            return tabs;
        }
        if (auto* t = qobject_cast<QTabWidget*>(o)) {
            for (int i = 0; i < t->count(); ++i) tabs << t->tabText(i);
            return tabs;
        }
        return std::nullopt;
    }
    case Kind::Hint:
        // A menu's hint is read from its menuAction; an action's hint is read directly.
        if (auto* a = qobject_cast<QMenu*>(o) ? qobject_cast<QMenu*>(o)->menuAction() : qobject_cast<QAction*>(o)) {
            // A menu's own action met as itself is skipped, so its hint is counted once, on the
            // menu.
            if (IsMenuAction(a) && !qobject_cast<QMenu*>(o)) return std::nullopt;
            // An action without a hint of its own shows its caption as the hint.
            QString caption = a->text();
            caption.remove('&');
            // For example, the caption "&Datei" with the tool tip "Datei" counts as no hint; an
            // empty tool tip is a prefix of any caption and also gives nothing.
            if (caption.startsWith(a->toolTip())) return std::nullopt;
            return QStringList{a->toolTip()};
        }
        if (auto* w = qobject_cast<QWidget*>(o)) return QStringList{w->toolTip()};
        return std::nullopt;
    case Kind::Entry: return std::nullopt;
    }
    return std::nullopt;
}

// The expected texts of a line, in the form Shown gives them.
QStringList Expected(const Row& r, const QString& text) {
    // List kinds give one item per marker; other kinds give one text with '\n' for each marker, so
    // "a#13#10b" becomes {"a\nb"}.
    if (r.IsList()) return text.split("#13#10");
    QString t = text;
    return {t.replace("#13#10", "\n")};
}

// ---- the program's windows ----------------------------------------------------------------

class LineLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // UiText is shared by all tests, so it is cleared here and in TearDown, and no test sees
        // another test's load.
        for (QString& t : language::MutableUiText()) t.clear();  // as at the program's start
        rows = ReadLayout();
        ASSERT_EQ(rows.size(), size_t(language::kLineCount));
        for (int k = 0; k < language::kLineCount; ++k) ASSERT_EQ(rows[size_t(k)].line, k + 1);
        {
            testutil::DialogRecorder quiet;  // the world map's picture is not in this program folder
            program.CreateWindows();
        }
        windows = {{"main window", program.Main()},      {"duplicate notice", DoppeltForm},
                   {"shortcut list", HotKeyForm},        {"text window", TextForm},
                   {"log converter", LogConverterForm},  {"file-types window", DateiformateForm},
                   {"QSL viewer", QslInShowForm},        {"slide show", QslPresentationForm},
                   {"world map", MapForm}};
    }

    // The program window an object belongs to: its nearest ancestor among the program's windows.
    QWidget* ProgramWindowOf(QObject* o) const {
        // Going up the parent chain, the first program window met wins, so a program window nested
        // in another counts as itself.
        for (QObject* p = o; p; p = p->parent())
            for (QWidget* w : program.Windows())
                if (p == w) return w;
        return nullptr;
    }

    // Every object of that name in the window that can show that kind of text.
    std::vector<QObject*> Candidates(const Row& r) const {
        QWidget* window = windows.at(r.window);
        // A row naming "(the window)" is the window itself, with no child search.
        if (r.control == "(the window)") return {window};
        std::vector<QObject*> found;
        // findChildren searches the whole subtree, nested program windows included. So objects of
        // another program window are dropped, as are objects that cannot show this kind.
        for (QObject* o : window->findChildren<QObject*>(r.control))
            if (ProgramWindowOf(o) == window && Shown(o, r.kind)) found.push_back(o);
        return found;
    }

    // Each window line shows its text on exactly one control of its window.
    void ExpectEveryLineShows(const std::function<QStringList(const Row&)>& expected) const {
        for (const Row& r : rows) {
            // Entries have no control to check, and the row with the "<home page address>"
            // placeholder is left out of the control checks.
            if (r.kind == Kind::Entry || r.builtIn == "<home page address>") continue;
            ASSERT_TRUE(windows.count(r.window)) << r.window.toStdString();
            const std::vector<QObject*> found = Candidates(r);
            // No candidate means the control is missing or cannot show the kind; two or more make
            // the line ambiguous. Either way the row is reported and the remaining rows are still
            // checked.
            if (found.size() != 1) {
                ADD_FAILURE() << "line " << r.line << ": " << found.size() << " controls " << r.control.toStdString()
                              << " in the " << r.window.toStdString() << " can take it";
                continue;
            }
            EXPECT_EQ(*Shown(found[0], r.kind), expected(r))
                << "line " << r.line << ", " << r.window.toStdString() << ", " << r.control.toStdString();
        }
    }

    void TearDown() override {
        // The windows go first; then UiText is emptied and the converter sink removed, so the next
        // test starts from a clear state.
        program.DestroyWindows();
        for (QString& t : language::MutableUiText()) t.clear();
        language::SetConverterTextSink({});
    }

    void UseLanguageFile(const QString& name, const QByteArray& bytes) {
        dir.write(name, bytes);
        // The loader takes the file name from the Language key of the Language section in the main
        // window's logbook settings.
        program.Main()->Logbook->Ini->WriteString("Language", "Language", name);
    }

    testutil::TempAppDir dir;  // the main window reads its settings from the program folder
    std::vector<Row> rows;
    TProgram program;
    std::map<QString, QWidget*> windows;
};

TEST_F(LineLayoutTest, WindowsCarryTheirBuiltInTextsBeforeTheFirstLoad) {
    // Before any load, every control shows its row's built-in text, every UiText entry is empty,
    // and converter entries hold their built-in texts with "\r\n" for each "#13#10".
    ExpectEveryLineShows([](const Row& r) { return Expected(r, r.builtIn); });
    for (const Row& r : rows) {
        if (r.kind != Kind::Entry) continue;
        // An entry's control field names a table and an index; for example, "UiText 42" gives
        // index 42 as its second space-separated section.
        const int index = r.control.section(' ', 1).toInt();
        if (r.control.startsWith("UiText")) EXPECT_EQ(UiText()[size_t(index)], "") << r.line;
        else EXPECT_EQ(ConverterText()[size_t(index)], QString(r.builtIn).replace("#13#10", "\r\n")) << r.line;
    }
    EXPECT_EQ(program.Main()->HomePageMenu->text(), HomePageAddress());
}

TEST_F(LineLayoutTest, EveryLineOfAMarkerFileLandsOnItsOwnControl) {
    // Kept to show that the load leaves converter entry 26, which no line feeds, as it was.
    const QString converter26 = ConverterText()[26];
    UseLanguageFile("marken.lng", MarkerFile(rows));
    // LoadLanguage reads the file just named in the settings and applies it to the windows and
    // tables.
    program.Main()->LoadLanguage();

    // Line to control.
    ExpectEveryLineShows([](const Row& r) { return r.IsList() ? MarkerItems(r.line) : QStringList{Marker(r.line)}; });
    for (const Row& r : rows) {
        if (r.kind != Kind::Entry) continue;
        const int index = r.control.section(' ', 1).toInt();
        const QString& got = r.control.startsWith("UiText") ? UiText()[size_t(index)] : ConverterText()[size_t(index)];
        EXPECT_EQ(got, Marker(r.line)) << r.control.toStdString();
    }
    EXPECT_EQ(ConverterText()[26], converter26) << "index 26 has no line";

    // Control to line: wherever a window line's number shows, in any window of the program,
    // it is on that line's control and of that line's kind.
    static const QRegularExpression marker("^(\\d{3})(/[12])?$");
    int seen = 0;
    for (QWidget* window : program.Windows()) {
        QList<QObject*> objects = window->findChildren<QObject*>();
        // findChildren leaves out the window itself, so the window is added at the front and its
        // own caption is scanned too.
        objects.prepend(window);
        for (QObject* o : objects) {
            // Objects of a nested program window are skipped here and scanned in that window's own
            // pass.
            if (ProgramWindowOf(o) != window) continue;
            // A tab widget's captions are its pages'; its own bar mirrors them.
            if (qobject_cast<QTabWidget*>(o) || qobject_cast<QTabWidget*>(o->parent())) continue;
            for (Kind kind : kShownKinds) {
                const std::optional<QStringList> shown = Shown(o, kind);
                if (!shown) continue;
                for (const QString& t : *shown) {
                    const auto m = marker.match(t);
                    if (!m.hasMatch()) continue;
                    const int line = m.captured(1).toInt();
                    // Three digits can fall outside the table, as with "000" or "999", and such
                    // texts are not markers.
                    if (line < 1 || line > language::kLineCount) continue;
                    const Row& r = rows[size_t(line - 1)];
                    if (r.kind == Kind::Entry) continue;  // run-time texts are composed into many places
                    ++seen;
                    // The right window, the right objectName (or the window itself) and the right
                    // kind all have to hold together.
                    const bool itsWindow = windows.at(r.window) == window;
                    const bool itsControl = r.control == "(the window)" ? o == window : o->objectName() == r.control;
                    EXPECT_TRUE(itsWindow && itsControl && kind == r.kind)
                        << "line " << line << " shows on " << o->metaObject()->className() << " \""
                        << o->objectName().toStdString() << "\" of " << window->metaObject()->className()
                        << ", not on " << r.control.toStdString() << " of the " << r.window.toStdString();
                }
            }
        }
    }
    // With too few matches the loop above could pass without checking anything, so more than 200
    // markers must have been seen.
    EXPECT_GT(seen, 200);
}

}  // namespace
