/*
 * Builds the options tab that shows the Enter order of the mask's fields and binds each field
 * letter to a function key ("---" or B1 and up) and, for some fields, to a start-up check box.
 * Every chooser and box change runs DateComboBoxChange, which stores the bindings through
 * StoreKeyBindings, shows back the choices that call returns without raising change signals, saves
 * the settings and emits KeysChanged. ShowKeys and ShowStartUpFlags put stored settings on screen.
 */
#include "OrdnungEingabeTab.h"

#include "Logbook.h"
#include "NamedWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace kivo;

namespace {

// The rows of the page: the fields of the mask in their Enter order, then the editor fields
// and the rest. `order` is the Enter position shown (-1: none), `letter` the field letter
// (0: Call and the RST fields, which have none).
struct Row {
    const char* caption;
    int order;
    char letter;
};
constexpr Row kRows[] = {
    {"Call", 0, 0},        {"RST TX", 1, 0},       {"RST RX", 2, 0},      {"DOK", 3, 'e'},
    {"Locator", 4, 'f'},   {"QTH", 5, 'h'},        {"Name", 6, 'i'},      {"Date", -1, 'a'},
    {"UTC", -1, 'b'},      {"Band", -1, 'c'},      {"Mode", -1, 'd'},     {"TX Pwr", -1, 'g'},
    {"Comments", -1, 'j'}, {"QSL Out", -1, 'k'},   {"QSL In", -1, 'l'},
};

}  // namespace

TOrdnungEingabeTab::TOrdnungEingabeTab(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("OrdnungEingabeTS");
    auto* grid = new QGridLayout(this);
    Label40 = MakeLabel(this, "Label40", "Reihenfolge");
    Label41 = MakeLabel(this, "Label41", "Ein/Aus Taste/Button");
    Label4 = MakeLabel(this, "Label4", "bei Start anzeigen");
    grid->addWidget(Label40, 0, 1);
    grid->addWidget(Label41, 0, 2);
    grid->addWidget(Label4, 0, 3);

    // Item 0 is "---", no key; item n is Bn, so a chooser's index is the key's number.
    QStringList items{"---"};
    for (int n = 1; n <= kFunctionKeys; ++n) items << QString("B%1").arg(n);
    int r = 1;
    for (const Row& row : kRows) {
        grid->addWidget(new QLabel(QString::fromLatin1(row.caption), this), r, 0);
        if (row.order >= 0) {
            auto* order = new QLineEdit(QString::number(row.order), this);
            order->setReadOnly(true);
            order->setFocusPolicy(Qt::NoFocus);
            order->setMaximumWidth(40);
            grid->addWidget(order, r, 1);
        }
        // A letter of 0 gives a negative index, so Call and the RST rows get no chooser.
        const int letter = FieldLetterIndex(QChar::fromLatin1(row.letter));
        if (letter < 0) {
            grid->addWidget(new QLabel(" ---", this), r, 2);  // Call and RST have no key
        } else {
            const FieldLetterInfo& f = FieldLetterTable()[size_t(letter)];
            auto* chooser = Make<QComboBox>(this, f.comboBox);
            chooser->addItems(items);
            // Choosers are stored by letter index, not by row, so the slots follow the field
            // letters.
            choosers_[size_t(letter)] = chooser;
            grid->addWidget(chooser, r, 2);
            connect(chooser, &QComboBox::currentIndexChanged, this, [this] { DateComboBoxChange(); });
            if (f.startUpBox) {
                auto* box = Make<QCheckBox>(this, f.startUpBox);
                // Checked until ShowStartUpFlags puts the stored flags on screen.
                box->setChecked(true);
                startUp_[size_t(letter)] = box;
                grid->addWidget(box, r, 3);
                connect(box, &QCheckBox::toggled, this, [this] { DateComboBoxChange(); });
            }
        }
        ++r;
    }
    grid->setRowStretch(r, 1);
    grid->setColumnStretch(4, 1);

    // The slot numbers follow the letters from a to l as the rows give them: Date with 'a' is slot
    // 0, QSL In with 'l' is slot 11.
    DateComboBox = choosers_[0];
    UtcComboBox = choosers_[1];
    BandComboBox = choosers_[2];
    ModeComboBox = choosers_[3];
    DokComboBox = choosers_[4];
    LocatorComboBox = choosers_[5];
    TxPwrComboBox = choosers_[6];
    QthComboBox = choosers_[7];
    NameComboBox = choosers_[8];
    CommentsComboBox = choosers_[9];
    QslOutComboBox = choosers_[10];
    QslInComboBox = choosers_[11];
    DokCheckBox = startUp_[4];
    LocatorCheckBox = startUp_[5];
    QthCheckBox = startUp_[7];
    NameCheckBox = startUp_[8];
    CommentsCheckBox = startUp_[9];
    QslOutCheckBox = startUp_[10];
    QslInCheckBox = startUp_[11];
}

void TOrdnungEingabeTab::ShowStartUpFlags(const StartUpFlags& flags) {
    for (int l = 0; l < kFieldLetters; ++l)
        if (QCheckBox* box = startUp_[size_t(l)]) box->setChecked(flags[size_t(l)]);
}

void TOrdnungEingabeTab::ShowKeys(const std::array<QString, kFunctionKeys>& keys) {
    const KeyChoices choices = ChoicesFromKeys(keys);
    // Not blocked: once book_.FormReady is set, each index set here runs DateComboBoxChange and
    // stores the bindings.
    for (int l = 0; l < kFieldLetters; ++l) choosers_[size_t(l)]->setCurrentIndex(choices[size_t(l)]);
}

KeyChoices TOrdnungEingabeTab::Choices() const {
    KeyChoices c{};
    // A chooser with no current item reports -1, counted as 0, that is "---".
    for (int l = 0; l < kFieldLetters; ++l) c[size_t(l)] = std::max(0, choosers_[size_t(l)]->currentIndex());
    return c;
}

void TOrdnungEingabeTab::ShowChoices(const KeyChoices& choices) {
    // Putting back what the uniqueness rule decided is no change of the operator's.
    for (int l = 0; l < kFieldLetters; ++l) {
        const QSignalBlocker block(choosers_[size_t(l)]);
        choosers_[size_t(l)]->setCurrentIndex(choices[size_t(l)]);
    }
}

void TOrdnungEingabeTab::DateComboBoxChange() {
    // Until book_.FormReady is set, changes are shown only, never stored.
    if (!book_.FormReady) return;
    StartUpFlags flags;
    for (int l = 0; l < kFieldLetters; ++l)
        if (QCheckBox* box = startUp_[size_t(l)]) flags[size_t(l)] = box->isChecked();
    // StoreKeyBindings returns the choices after its uniqueness rule; they are shown back before
    // the settings are saved and KeysChanged is emitted.
    ShowChoices(StoreKeyBindings(*book_.Ini, Choices(), flags));
    book_.SaveSettings();
    emit KeysChanged();
}
