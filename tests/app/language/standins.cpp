#include "standins.h"

#include "app/language/LanguageTable.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using language::LanguageLines;
using language::Sets;

namespace {

// Top-level menus are QMenus, every other menu item a QAction.
bool IsTopMenu(const QString& name) {
    // Only these four names become QMenu; every other MenuCaption name becomes a QAction.
    return name == "Datei1" || name == "Hilfe1" || name == "ext1" || name == "Format1";
}

QObject* MakeControl(const QString& name, Sets sets, QWidget* window, QTabWidget* pages) {
    QObject* o = nullptr;
    switch (sets) {
    case Sets::MenuCaption:
        if (IsTopMenu(name)) o = new QMenu(window);
        else o = new QAction(window);
        break;
    case Sets::MemoLines: o = new QPlainTextEdit(window); break;
    case Sets::ComboItems: o = new QComboBox(window); break;
    case Sets::ColumnTitles: o = new QTableWidget(0, 2, window); break;
    case Sets::TabCaptions: o = new QTabBar(window); break;
    case Sets::Hint: o = new QToolButton(window); break;
    case Sets::Caption:
        // The page is made without a parent and addTab reparents it into the tab widget, with an
        // empty tab text for the line to fill.
        if (name.endsWith("TS") || name.startsWith("TabSheet")) {
            auto* page = new QWidget;
            pages->addTab(page, QString());
            o = page;
        } else if (name.contains("GroupBox")) o = new QGroupBox(window);
        else if (name.contains("CheckBox") || name.contains("ChkBox") || name.contains("ChkBtn")) o = new QCheckBox(window);
        else if (name.contains("RadioBtn")) o = new QRadioButton(window);
        else if (name.contains("Btn") || name.contains("Button")) o = new QPushButton(window);
        else o = new QLabel(window);
        break;
    // Any other kind returns nullptr, and no control is created for that line.
    default: break;
    }
    if (o) o->setObjectName(name);
    return o;
}

}  // namespace

std::unique_ptr<QWidget> MakeStandInWindow(const QString& formName) {
    auto window = std::make_unique<QWidget>();
    window->setObjectName(formName);
    auto* pages = new QTabWidget(window.get());
    pages->setObjectName("StandInPages");
    for (const auto& line : LanguageLines()) {
        // Lines with no window or no control, and lines for another form, are skipped.
        if (!line.window || formName != line.window || !line.control) continue;
        const QString name = QString::fromLatin1(line.control);
        // findChild searches the whole tree, including the tab pages, so a name repeated in the
        // table finds the control made for its first line.
        if (window->findChild<QObject*>(name)) continue;
        MakeControl(name, line.sets, window.get(), pages);
    }
    return window;
}
