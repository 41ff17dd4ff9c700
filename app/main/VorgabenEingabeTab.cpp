/*
 * Shows the entry defaults as a two-column table whose left column names the fields, and writes
 * the right column to section Vorgaben of the settings whenever the focus leaves the table. Fields
 * and Keys are parallel lists: row r of the table is written under key r, looked up again by its
 * field name through Value.
 */
#include "VorgabenEingabeTab.h"

#include "Logbook.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TVorgabenEingabeTab::TVorgabenEingabeTab(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("VorgabenEingabeTS");
    auto* layout = new QVBoxLayout(this);
    PreValueListEditor = new QTableWidget(0, 2, this);
    PreValueListEditor->setObjectName("PreValueListEditor");
    PreValueListEditor->setHorizontalHeaderLabels({"Feld", "Vorgabe"});
    PreValueListEditor->verticalHeader()->hide();
    PreValueListEditor->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(PreValueListEditor);
    SetValues(QStringList());

    // focusChanged is application-wide, so this runs on every focus move; only a move from the
    // editor or one of its children (such as an open cell editor) to somewhere outside it saves
    // the values.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inside = [this](QWidget* w) { return w && (w == PreValueListEditor || PreValueListEditor->isAncestorOf(w)); };
        if (inside(old) && !inside(now)) PreValueListEditorExit();
    });
}

const QStringList& TVorgabenEingabeTab::Fields() {
    static const QStringList f = {"Call", "RST TX", "RST RX", "DOK", "Locator", "QTH", "Name", "Comments"};
    return f;
}

const QStringList& TVorgabenEingabeTab::Keys() {
    static const QStringList k = {"Call", "RstTx", "RstRx", "Dok", "Locator", "Qth", "Name", "Comments"};
    return k;
}

void TVorgabenEingabeTab::SetValues(const QStringList& values) {
    // Setting the row count to 0 first drops the old items, so every row is made anew with fresh
    // items.
    PreValueListEditor->setRowCount(0);
    PreValueListEditor->setRowCount(int(Fields().size()));
    for (int r = 0; r < Fields().size(); ++r) {
        auto* key = new QTableWidgetItem(Fields()[r]);
        key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        PreValueListEditor->setItem(r, 0, key);
        // A shorter value list leaves the remaining cells empty; the constructor passes an empty
        // list, so every default starts blank.
        PreValueListEditor->setItem(r, 1, new QTableWidgetItem(r < values.size() ? values[r] : QString()));
    }
}

QString TVorgabenEingabeTab::Value(const QString& field) const {
    for (int r = 0; r < PreValueListEditor->rowCount(); ++r) {
        const QTableWidgetItem* key = PreValueListEditor->item(r, 0);
        if (key && key->text() == field) {
            const QTableWidgetItem* v = PreValueListEditor->item(r, 1);
            return v ? v->text() : QString();
        }
    }
    return QString();
}

void TVorgabenEingabeTab::PreValueListEditorExit() {
    // Values are found by field name, so a row whose name cell is missing writes an empty value
    // under its key.
    for (int i = 0; i < Fields().size(); ++i) book_.Ini->WriteString("Vorgaben", Keys()[i], Value(Fields()[i]));
}
