/*
 * Pushes the lines of a language file into the running program, finding for each line its target
 * by the objectName of a window and a control. ApplyLanguageLines walks the line table in file
 * order: table entries go to UiText or to the converter sink, and every other line goes through
 * FindWindow, ResolveLine and ApplyLine. ResolveLine accepts a control only when its owning window
 * is the named one and its kind can take that line's text, so the setters below never meet an
 * unfit object. The language menu helpers keep the menu's check mark, its caption and the setting
 * in step.
 */
#include "Language.h"

#include "LanguageFile.h"
#include "UiText.h"

#include "logfile/vru.h"
#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <map>
#include <string>

namespace language {
namespace {

// A function-local static, so it exists before any SetConverterTextSink and stays empty until one
// is set.
ConverterTextSink& Sink() {
    static ConverterTextSink sink;
    return sink;
}

// Widgets take the line feed alone as their line break.
QString ForDisplay(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// The tab widget whose page this widget is, or null.
QTabWidget* TabWidgetOfPage(QWidget* page) {
    // Only a widget the tab widget itself lists as a page counts; a control nested deeper inside a
    // page yields null.
    for (QWidget* p = page->parentWidget(); p; p = p->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(p)) return tabs->indexOf(page) >= 0 ? tabs : nullptr;
    }
    return nullptr;
}

// The window a control belongs to: its nearest ancestor that is a window of its own
// (a menu pops up as a window but belongs to the window that holds it).
QWidget* OwningWindow(QObject* o) {
    for (QObject* p = o; p; p = p->parent()) {
        auto* w = qobject_cast<QWidget*>(p);
        // Menus are skipped because they pop up as windows of their own; without this a menu's
        // actions would never match the window that carries the menu.
        if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) return w;
    }
    return nullptr;
}

bool TakesCaption(QObject* o) {
    if (qobject_cast<QLabel*>(o) || qobject_cast<QAbstractButton*>(o) || qobject_cast<QGroupBox*>(o) ||
        qobject_cast<QAction*>(o) || qobject_cast<QMenu*>(o))
        return true;
    // Any other widget takes a caption only as a tab page, which SetCaption then renames through
    // its tab widget.
    auto* w = qobject_cast<QWidget*>(o);
    return w && TabWidgetOfPage(w);
}

bool TakesKind(QObject* o, Sets sets) {
    switch (sets) {
    case Sets::Caption: return TakesCaption(o);
    case Sets::MenuCaption: return qobject_cast<QAction*>(o) || qobject_cast<QMenu*>(o);
    case Sets::MemoLines:
        return qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o) || qobject_cast<QListWidget*>(o);
    case Sets::ComboItems: return qobject_cast<QComboBox*>(o) != nullptr;
    case Sets::ColumnTitles: {
        auto* view = qobject_cast<QAbstractItemView*>(o);
        // A view without a model has no headings to title, so it is refused here rather than
        // failing in SetItems.
        return view && view->model();
    }
    case Sets::TabCaptions: return qobject_cast<QTabBar*>(o) || qobject_cast<QTabWidget*>(o);
    case Sets::Hint: return qobject_cast<QWidget*>(o) || qobject_cast<QAction*>(o);
    case Sets::WindowCaption:
    case Sets::UiTextEntry:
    // These kinds never name a control: ResolveLine answers window captions before asking, and
    // table entries are never resolved.
    case Sets::ConverterTextEntry: return false;
    }
    return false;
}

void SetCaption(QObject* o, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(o)) label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(o)) button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(o)) group->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(o)) action->setText(text);
    else if (auto* menu = qobject_cast<QMenu*>(o)) menu->setTitle(text);
    else if (auto* page = qobject_cast<QWidget*>(o)) {
        // Never null here: ApplyLine only reaches this branch for an object TakesCaption accepted
        // as a tab page.
        QTabWidget* tabs = TabWidgetOfPage(page);
        tabs->setTabText(tabs->indexOf(page), text);
    }
}

void SetItems(QObject* o, const QStringList& items) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(o)) {
        memo->setPlainText(items.join('\n'));
    } else if (auto* rich = qobject_cast<QTextEdit*>(o)) {
        rich->setPlainText(items.join('\n'));
    } else if (auto* list = qobject_cast<QListWidget*>(o)) {
        list->clear();
        list->addItems(items);
    } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
        // The items keep their meaning by position, so a choice made before survives the new
        // wording; no change handler runs, as nothing the operator chose has changed.
        QSignalBlocker block(combo);
        const int chosen = combo->currentIndex();
        combo->clear();
        combo->addItems(items);
        // The old position is kept when the new list still has it, else nothing is chosen: chosen
        // 3 with two items gives -1, and -1 stays -1.
        combo->setCurrentIndex(chosen < items.size() ? chosen : -1);
    } else if (auto* table = qobject_cast<QTableWidget*>(o)) {
        // Its model refuses titles for columns that have no heading item yet.
        for (int c = 0; c < table->columnCount(); ++c)
            table->setHorizontalHeaderItem(c, new QTableWidgetItem(c < items.size() ? items[c] : QString()));
    } else if (auto* view = qobject_cast<QAbstractItemView*>(o)) {
        QAbstractItemModel* model = view->model();
        for (int c = 0; c < model->columnCount(); ++c)
            model->setHeaderData(c, Qt::Horizontal, c < items.size() ? items[c] : QString());
    } else if (auto* bar = qobject_cast<QTabBar*>(o)) {
        QSignalBlocker block(bar);
        // The bar is grown or shrunk to the item count, so for five tabs and three items the last
        // two are removed; the chosen tab is restored only if it still exists.
        const int chosen = bar->currentIndex();
        while (bar->count() > items.size()) bar->removeTab(bar->count() - 1);
        while (bar->count() < items.size()) bar->addTab(QString());
        for (int i = 0; i < items.size(); ++i) bar->setTabText(i, items[i]);
        if (chosen >= 0 && chosen < bar->count()) bar->setCurrentIndex(chosen);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
        // Pages cannot be made from text: the existing tabs are renamed.
        for (int i = 0; i < tabs->count(); ++i) tabs->setTabText(i, i < items.size() ? items[i] : QString());
    }
}

void SetHint(QObject* o, const QString& text) {
    if (auto* action = qobject_cast<QAction*>(o)) action->setToolTip(text);
    else if (auto* menu = qobject_cast<QMenu*>(o)) menu->menuAction()->setToolTip(text);
    else if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(text);
}

}  // namespace

void SetConverterTextSink(ConverterTextSink sink) { Sink() = std::move(sink); }

QString LanguageFileName(const platform::TMemIniFile& ini) {
    // A missing key chooses the German file.
    return ini.ReadString("Language", "Language", "deutsch.lng");
}

QString LanguageFilePath(const platform::TMemIniFile& ini) { return GetAppPath() + LanguageFileName(ini); }

QWidget* FindWindow(const char* name) {
    const QString wanted = QString::fromLatin1(name);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The first top-level widget with that name wins.
        if (w->objectName() == wanted) return w;
    }
    return nullptr;
}

QObject* ResolveLine(QWidget* window, const LanguageLine& line) {
    if (!window || !line.window) return nullptr;
    if (line.sets == Sets::WindowCaption) return window;
    // Every other kind needs a control name; a line without one resolves to nothing.
    if (!line.control) return nullptr;
    // Side windows may be children of the main window and reuse its control names.
    for (QObject* o : window->findChildren<QObject*>(QString::fromLatin1(line.control))) {
        // findChildren searches all descendants, so a same-named control of a side window is
        // rejected by its owning window, and one of an unfit kind by TakesKind.
        if (OwningWindow(o) == window && TakesKind(o, line.sets)) return o;
    }
    return nullptr;
}

bool ApplyLine(QWidget* window, const LanguageLine& line, const QString& text) {
    QObject* o = ResolveLine(window, line);
    if (!o) return false;
    switch (line.sets) {
    // Single texts lose their "\r\n" for "\n"; list kinds are split into items instead.
    case Sets::WindowCaption: window->setWindowTitle(ForDisplay(text)); break;
    case Sets::Caption:
    case Sets::MenuCaption: SetCaption(o, ForDisplay(text)); break;
    case Sets::Hint: SetHint(o, ForDisplay(text)); break;
    case Sets::MemoLines:
    case Sets::ComboItems:
    case Sets::ColumnTitles:
    case Sets::TabCaptions: SetItems(o, SplitItems(text)); break;
    case Sets::UiTextEntry:
    // Table entries have no window object; ApplyLanguageLines handles them before reaching here.
    case Sets::ConverterTextEntry: return false;
    }
    return true;
}

void ApplyLanguageLines(const QStringList& lines) {
    const auto& table = LanguageLines();
    // Caches each window name's lookup, a null result included, so a missing window is searched
    // for once per load, not once per line.
    std::map<std::string, QWidget*> windows;
    for (int k = 0; k < kLineCount; ++k) {
        const LanguageLine& line = table[size_t(k)];
        // Lines the list lacks are applied as empty text, so every target is written on each load.
        const QString text = k < lines.size() ? lines[k] : QString();
        switch (line.sets) {
        // line.index is taken from the table as it stands; nothing here checks it against
        // kUiTextCount.
        case Sets::UiTextEntry: MutableUiText()[size_t(line.index)] = text; break;
        case Sets::ConverterTextEntry:
            // With no sink set, converter lines are read and dropped.
            if (Sink()) Sink()(line.index, text);
            break;
        default: {
            auto found = windows.find(line.window);
            if (found == windows.end()) found = windows.emplace(line.window, FindWindow(line.window)).first;
            if (found->second) ApplyLine(found->second, line, text);
        }
        }
    }
}

LanguageMenuItems CreateLanguageMenu(QWidget* parent) {
    LanguageMenuItems m;
    m.LanguageMenu = new QMenu(QStringLiteral("Deutsch"), parent);
    m.LanguageMenu->setObjectName("LanguageMenu");
    // The exclusive group makes the two items behave as radio items: checking one unchecks the
    // other.
    auto* group = new QActionGroup(m.LanguageMenu);
    group->setExclusive(true);
    m.EnglishMenu = new QAction(QStringLiteral("English"), m.LanguageMenu);
    m.EnglishMenu->setObjectName("EnglishMenu");
    m.DeutschMenu = new QAction(QStringLiteral("Deutsch"), m.LanguageMenu);
    m.DeutschMenu->setObjectName("DeutschMenu");
    // Both actions are children of the menu, so deleting the menu deletes them with the group.
    for (QAction* a : {m.EnglishMenu, m.DeutschMenu}) {
        a->setCheckable(true);
        group->addAction(a);
        m.LanguageMenu->addAction(a);
    }
    m.DeutschMenu->setChecked(true);
    return m;
}

void ShowLanguageInMenu(const platform::TMemIniFile& ini, const LanguageMenuItems& menu) {
    const QString name = LanguageFileName(ini);
    // Only these two file names are known to the menu; any other name leaves check mark and
    // caption unchanged.
    if (name == "deutsch.lng") {
        menu.DeutschMenu->setChecked(true);
        menu.LanguageMenu->setTitle("Deutsch");
    } else if (name == "english.lng") {
        menu.EnglishMenu->setChecked(true);
        menu.LanguageMenu->setTitle("English");
    }
}

void TakeLanguageFromMenu(const LanguageMenuItems& menu, platform::TMemIniFile& ini) {
    // Reads the check mark the click has already moved; if neither item is checked, nothing is
    // written.
    if (menu.EnglishMenu->isChecked()) {
        menu.LanguageMenu->setTitle("English");
        ini.WriteString("Language", "Language", "english.lng");
    } else if (menu.DeutschMenu->isChecked()) {
        ini.WriteString("Language", "Language", "deutsch.lng");
        menu.LanguageMenu->setTitle("Deutsch");
    }
}

int RunFirstLanguageLoad(const std::function<void()>& load) {
    try {
        load();
        return 0;
    } catch (const platform::Exception& e) {
        platform::ShowException(e.Message());
    } catch (const std::exception& e) {
        platform::ShowException(QString::fromLocal8Bit(e.what()));
    }
    return 1;
}

}  // namespace language

void ApplyLanguage(const platform::TMemIniFile& ini) {
    // The whole file is read before any text changes, so a failed read leaves every text as it was.
    language::ApplyLanguageLines(language::ReadLanguageFile(language::LanguageFilePath(ini)));
}
