/*
 * Shows cabrillo::TSettings as one field per header tag, plus the exchange kind, its field list
 * and the sent part. Every edit calls UpdatePreview, which reads all fields back through
 * Settings(). It rebuilds the header with BuildHeader and a line for each given QSO with
 * BuildQsoLine. The first line that throws ends the preview, and its message is shown below it.
 * Settings() and Preview() are how the caller reads the result after the dialog closes.
 */
#include "CabrilloDialog.h"

#include "NamedWidgets.h"

#include "platform/application.h"
#include "platform/bilingual.h"
#include "platform/codec.h"
#include "platform/exceptions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace cabrillo;

namespace {

using platform::Tr;

// An editable choice of the values the Cabrillo specification names; any other may be typed.
QComboBox* Choice(QWidget* parent, const char* name, const QStringList& values, const QString& current) {
    // The empty first item lets "no value" be chosen. On an editable box, setCurrentText puts even
    // an unlisted value into the edit field.
    auto* c = Make<QComboBox>(parent, name);
    c->setEditable(true);
    c->addItems(QStringList{QString()} + values);
    c->setCurrentText(current);
    return c;
}

QStringList LinesOf(const QPlainTextEdit* e) {
    // Each line is trimmed and trailing empty lines are dropped, while inner ones stay. "a\n\n b
    // \n\n" gives a, empty, b, and an empty text gives no lines.
    QStringList lines = e->toPlainText().split('\n');
    for (QString& l : lines) l = l.trimmed();
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

TCabrilloDialog::TCabrilloDialog(const TSettings& s, const QString& claimedScore, const QString& createdBy,
                                 std::vector<TDS> firstQsos, QWidget* parent)
    : QDialog(parent), score_(claimedScore), createdBy_(createdBy), qsos_(std::move(firstQsos)) {
    setObjectName("CabrilloDialog");
    setWindowTitle(Tr(u"Cabrillo-Log", u"Cabrillo log"));
    auto* top = new QHBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form, 0);

    ContestEdit = Make<QLineEdit>(this, "ContestEdit", s.contest);
    CallsignEdit = Make<QLineEdit>(this, "CallsignEdit", s.callsign);
    LocationEdit = Make<QLineEdit>(this, "LocationEdit", s.location);
    OperatorCombo = Choice(this, "OperatorCombo", {"SINGLE-OP", "MULTI-OP", "CHECKLOG"}, s.categoryOperator);
    AssistedCombo = Choice(this, "AssistedCombo", {"NON-ASSISTED", "ASSISTED"}, s.categoryAssisted);
    BandCombo = Choice(this, "BandCombo",
                       {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M", "4M", "2M", "222", "432", "902", "1.2G", "2.3G",
                        "3.4G", "5.7G", "10G", "24G", "47G", "75G", "122G", "134G", "241G", "LIGHT", "VHF-3-BAND", "VHF-FM-ONLY"},
                       s.categoryBand);
    ModeCombo = Choice(this, "ModeCombo", {"CW", "DIGI", "FM", "RTTY", "SSB", "MIXED"}, s.categoryMode);
    PowerCombo = Choice(this, "PowerCombo", {"HIGH", "LOW", "QRP"}, s.categoryPower);
    TransmitterCombo = Choice(this, "TransmitterCombo", {"ONE", "TWO", "LIMITED", "UNLIMITED", "SWL"}, s.categoryTransmitter);
    NameEdit = Make<QLineEdit>(this, "NameEdit", s.name);
    AddressEdit = Make<QPlainTextEdit>(this, "AddressEdit");
    AddressEdit->setPlainText(s.address.join('\n'));
    AddressEdit->setTabChangesFocus(true);
    // Four text lines high.
    AddressEdit->setFixedHeight(AddressEdit->fontMetrics().lineSpacing() * 4);
    OperatorsEdit = Make<QLineEdit>(this, "OperatorsEdit", s.operators);
    SoapboxEdit = Make<QPlainTextEdit>(this, "SoapboxEdit");
    SoapboxEdit->setPlainText(s.soapbox.join('\n'));
    SoapboxEdit->setTabChangesFocus(true);
    SoapboxEdit->setFixedHeight(SoapboxEdit->fontMetrics().lineSpacing() * 4);
    ExchangeCombo = Make<QComboBox>(this, "ExchangeCombo");
    ExchangeCombo->addItems({Tr(u"RST und laufende Nummer", u"RST and serial number"), Tr(u"RST und DOK", u"RST and DOK"),
                             Tr(u"RST und Locator", u"RST and locator"), Tr(u"Feldliste", u"Field list")});
    // The items follow the TExchange order, so the enum value is the index.
    ExchangeCombo->setCurrentIndex(int(s.exchange));
    FieldsEdit = Make<QLineEdit>(this, "FieldsEdit", s.fields.join(';'));
    FieldsEdit->setPlaceholderText(ExchangeFieldNames().join(';'));
    FieldsEdit->setToolTip(Tr(u"Die Teile jeder Seite, durch \";\" getrennt: ", u"The parts of each side, separated by \";\": ") +
                           ExchangeFieldNames().join(';'));
    SentEdit = Make<QLineEdit>(this, "SentEdit", s.sentExchange);
    SentEdit->setToolTip(Tr(u"Was gesendet wird, wo RST TX nach dem Rapport nichts enth\u00e4lt (eigener DOK); "
                            u"bei \"RST und Locator\" der eigene Locator",
                            u"What is sent where RST TX holds nothing after the report (own DOK); "
                            u"for \"RST and locator\" the own locator"));

    form->addRow("CONTEST:", ContestEdit);
    form->addRow("CALLSIGN:", CallsignEdit);
    form->addRow("LOCATION:", LocationEdit);
    form->addRow("CATEGORY-OPERATOR:", OperatorCombo);
    form->addRow("CATEGORY-ASSISTED:", AssistedCombo);
    form->addRow("CATEGORY-BAND:", BandCombo);
    form->addRow("CATEGORY-MODE:", ModeCombo);
    form->addRow("CATEGORY-POWER:", PowerCombo);
    form->addRow("CATEGORY-TRANSMITTER:", TransmitterCombo);
    form->addRow("NAME:", NameEdit);
    form->addRow("ADDRESS:", AddressEdit);
    form->addRow("OPERATORS:", OperatorsEdit);
    form->addRow("SOAPBOX:", SoapboxEdit);
    form->addRow(Tr(u"Austausch:", u"Exchange:"), ExchangeCombo);
    form->addRow(Tr(u"Felder:", u"Fields:"), FieldsEdit);
    form->addRow(Tr(u"Gesendet:", u"Sent:"), SentEdit);

    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    PreviewEdit = Make<QPlainTextEdit>(this, "PreviewEdit");
    PreviewEdit->setReadOnly(true);
    // The Cabrillo lines fit its width; a longer line (what cannot be written) wraps in the
    // window instead of running out of it.
    PreviewEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    PreviewEdit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    PreviewEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // In the fixed font every character has the same width, so this is a width in characters.
    PreviewEdit->setMinimumWidth(PreviewEdit->fontMetrics().horizontalAdvance(QString(82, 'M')));
    right->addWidget(PreviewEdit, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Tr(u"Speichern ...", u"Save ..."));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tr(u"Abbrechen", u"Cancel"));
    right->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The connections come after every field has its start value, so the initial setters do not
    // call UpdatePreview while later fields are still unset. The one call at the end builds the
    // first preview.
    for (QLineEdit* e : {ContestEdit, CallsignEdit, LocationEdit, NameEdit, OperatorsEdit, FieldsEdit, SentEdit})
        connect(e, &QLineEdit::textChanged, this, &TCabrilloDialog::UpdatePreview);
    for (QComboBox* c : {OperatorCombo, BandCombo, ModeCombo, PowerCombo, AssistedCombo, TransmitterCombo})
        connect(c, &QComboBox::currentTextChanged, this, &TCabrilloDialog::UpdatePreview);
    // The exchange is read by index, so its index signal is used.
    connect(ExchangeCombo, &QComboBox::currentIndexChanged, this, &TCabrilloDialog::UpdatePreview);
    for (QPlainTextEdit* e : {AddressEdit, SoapboxEdit}) connect(e, &QPlainTextEdit::textChanged, this, &TCabrilloDialog::UpdatePreview);
    UpdatePreview();
}

TSettings TCabrilloDialog::Settings() const {
    TSettings s;
    s.contest = ContestEdit->text().trimmed();
    // The call is stored upper-case, whatever was typed.
    s.callsign = CallsignEdit->text().trimmed().toUpper();
    s.location = LocationEdit->text().trimmed();
    s.categoryOperator = OperatorCombo->currentText().trimmed();
    s.categoryAssisted = AssistedCombo->currentText().trimmed();
    s.categoryBand = BandCombo->currentText().trimmed();
    s.categoryMode = ModeCombo->currentText().trimmed();
    s.categoryPower = PowerCombo->currentText().trimmed();
    s.categoryTransmitter = TransmitterCombo->currentText().trimmed();
    s.name = NameEdit->text().trimmed();
    s.address = LinesOf(AddressEdit);
    s.operators = OperatorsEdit->text().trimmed();
    s.soapbox = LinesOf(SoapboxEdit);
    // qBound keeps a -1 (no item) or any other index inside the four kinds.
    s.exchange = TExchange(qBound(0, ExchangeCombo->currentIndex(), 3));
    // Empty and blank parts are dropped: "a; ;b;" gives a and b.
    for (const QString& f : FieldsEdit->text().split(';', Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty()) s.fields << f.trimmed();
    s.sentExchange = SentEdit->text().trimmed();
    return s;
}

QString TCabrilloDialog::Preview() const { return PreviewEdit->toPlainText(); }

void TCabrilloDialog::UpdatePreview() {
    // The field list only applies to the "Feldliste" exchange.
    FieldsEdit->setEnabled(ExchangeCombo->currentIndex() == int(TExchange::Fields));
    const TSettings s = Settings();
    QByteArray text = BuildHeader(s, score_, createdBy_);
    QString problem;
    for (const TDS& ds : qsos_) {
        try {
            // BuildQsoLine throws platform::Exception for a QSO it cannot write. The lines before
            // it stay in the preview.
            text += BuildQsoLine(s, ds);
        } catch (const platform::Exception& e) {
            problem = e.Message();
            break;
        }
    }
    // The "..." line is added when there are no QSOs, when a line failed, or when five or more
    // were given.
    if (qsos_.empty() || !problem.isEmpty() || qsos_.size() >= 5) text += "...\r\n";
    // The lines are built as bytes ending in CR LF. They are turned into text, and the CRs are
    // removed for the editor.
    QString shown = platform::FromAnsi(text).remove('\r');
    if (!problem.isEmpty()) shown += "\n" + Tr(u"Nicht schreibbar: ", u"Cannot be written: ") + problem + "\n";
    PreviewEdit->setPlainText(shown);
}
