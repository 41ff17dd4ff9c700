/*
 * Builds the Links settings tab with three groups: WSJT-X/JTDX UDP intake, the DX cluster node and
 * the rotctld rotator. ReadSettings loads the logbook's ini into the widgets with reading_ set,
 * which keeps the change handlers quiet meanwhile. Afterwards each group's handler builds its
 * settings from the widgets and compares them with what the ini holds. Only when they differ does
 * it write them, save the settings and emit LinkSettingsChanged with that link's section. The
 * handlers also do nothing until the logbook's FormReady is set and an ini exists. ShowTexts sets
 * every caption in German or English, and runs again whenever the locale changes.
 */
#include "LinksTab.h"

#include "Logbook.h"
#include "NamedWidgets.h"
#include "platform/application.h"
#include "platform/bilingual.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Ports run from minimum to 65535. The ADIF port alone gets minimum 0, which its special value
// text shows as off.
QSpinBox* PortSpin(QWidget* parent, const char* name, int minimum) {
    auto* s = Make<QSpinBox>(parent, name);
    s->setRange(minimum, 65535);
    // The value counts when the operator has typed it whole, not at each digit.
    s->setKeyboardTracking(false);
    s->setMinimumWidth(80);
    return s;
}
}  // namespace

TLinksTab::TLinksTab(TLogbook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName("LinksTS");
    auto* page = new QVBoxLayout(this);

    WsjtxGroupBox = Make<QGroupBox>(this, "WsjtxGroupBox");
    auto* w = new QGridLayout(WsjtxGroupBox);
    WsjtxAktivChkBox = Make<QCheckBox>(WsjtxGroupBox, "WsjtxAktivChkBox");
    WsjtxAdresseLabel = MakeLabel(WsjtxGroupBox, "WsjtxAdresseLabel", QString());
    WsjtxAdresseEdit = Make<QLineEdit>(WsjtxGroupBox, "WsjtxAdresseEdit");
    WsjtxPortLabel = MakeLabel(WsjtxGroupBox, "WsjtxPortLabel", QString());
    WsjtxPortSpin = PortSpin(WsjtxGroupBox, "WsjtxPortSpin", 1);
    WsjtxAdifPortLabel = MakeLabel(WsjtxGroupBox, "WsjtxAdifPortLabel", QString());
    WsjtxAdifPortSpin = PortSpin(WsjtxGroupBox, "WsjtxAdifPortSpin", 0);
    WsjtxSchnittstelleLabel = MakeLabel(WsjtxGroupBox, "WsjtxSchnittstelleLabel", QString());
    WsjtxSchnittstelleEdit = Make<QLineEdit>(WsjtxGroupBox, "WsjtxSchnittstelleEdit");
    WsjtxHintLabel = MakeLabel(WsjtxGroupBox, "WsjtxHintLabel", QString());
    WsjtxHintLabel->setWordWrap(true);
    WsjtxSendersLabel = MakeLabel(WsjtxGroupBox, "WsjtxSendersLabel", QString());
    WsjtxSendersLabel->setWordWrap(true);
    // The WSJT-X grid has six columns: the check box, hint and senders text span all of them, and
    // row 1 holds address, port and ADIF port side by side.
    w->addWidget(WsjtxAktivChkBox, 0, 0, 1, 6);
    w->addWidget(WsjtxAdresseLabel, 1, 0);
    w->addWidget(WsjtxAdresseEdit, 1, 1);
    w->addWidget(WsjtxPortLabel, 1, 2);
    w->addWidget(WsjtxPortSpin, 1, 3);
    w->addWidget(WsjtxAdifPortLabel, 1, 4);
    w->addWidget(WsjtxAdifPortSpin, 1, 5);
    w->addWidget(WsjtxSchnittstelleLabel, 2, 0);
    w->addWidget(WsjtxSchnittstelleEdit, 2, 1);
    w->addWidget(WsjtxHintLabel, 3, 0, 1, 6);
    w->addWidget(WsjtxSendersLabel, 4, 0, 1, 6);
    // Only column 1 stretches, so the address and interface edits take the spare width.
    w->setColumnStretch(1, 1);
    page->addWidget(WsjtxGroupBox);

    // The lambda takes the member pointers by reference and fills them, building the cluster and
    // rotor groups with the same four-column layout.
    auto hostGroup = [this, page](const char* box, const char* check, const char* hostLabel, const char* hostEdit,
                                  const char* portLabel, const char* portSpin, QGroupBox*& g, QCheckBox*& c,
                                  QLabel*& hl, QLineEdit*& he, QLabel*& pl, QSpinBox*& ps) {
        g = Make<QGroupBox>(this, box);
        auto* l = new QGridLayout(g);
        c = Make<QCheckBox>(g, check);
        hl = MakeLabel(g, hostLabel, QString());
        he = Make<QLineEdit>(g, hostEdit);
        pl = MakeLabel(g, portLabel, QString());
        ps = PortSpin(g, portSpin, 1);
        l->addWidget(c, 0, 0, 1, 4);
        l->addWidget(hl, 1, 0);
        l->addWidget(he, 1, 1);
        l->addWidget(pl, 1, 2);
        l->addWidget(ps, 1, 3);
        l->setColumnStretch(1, 1);
        page->addWidget(g);
    };
    hostGroup("ClusterGroupBox", "ClusterAktivChkBox", "ClusterHostLabel", "ClusterHostEdit", "ClusterPortLabel",
              "ClusterPortSpin", ClusterGroupBox, ClusterAktivChkBox, ClusterHostLabel, ClusterHostEdit,
              ClusterPortLabel, ClusterPortSpin);
    hostGroup("RotorGroupBox", "RotorAktivChkBox", "RotorHostLabel", "RotorHostEdit", "RotorPortLabel",
              "RotorPortSpin", RotorGroupBox, RotorAktivChkBox, RotorHostLabel, RotorHostEdit, RotorPortLabel,
              RotorPortSpin);
    // The trailing stretch keeps the three groups at the top of the tab.
    page->addStretch(1);
    const std::pair<QLabel*, QWidget*> buddies[] = {
        {WsjtxAdresseLabel, WsjtxAdresseEdit}, {WsjtxPortLabel, WsjtxPortSpin}, {WsjtxAdifPortLabel, WsjtxAdifPortSpin},
        {WsjtxSchnittstelleLabel, WsjtxSchnittstelleEdit},
        {ClusterHostLabel, ClusterHostEdit},   {ClusterPortLabel, ClusterPortSpin}, {RotorHostLabel, RotorHostEdit},
        {RotorPortLabel, RotorPortSpin}};
    // Each label gets its field as buddy, so a mnemonic in the label's text moves focus to that
    // field.
    for (const auto& [label, field] : buddies) label->setBuddy(field);
    // Texts are set before the signals are connected; ShowTexts changes only texts, tooltips and
    // the tab caption, never values.
    ShowTexts();

    // Line edits report on editingFinished, on Return or focus loss, and spin boxes report only on
    // finished input. A half-typed host or port therefore never reaches the ini.
    connect(WsjtxAktivChkBox, &QCheckBox::toggled, this, [this] { WsjtxChange(); });
    connect(WsjtxAdresseEdit, &QLineEdit::editingFinished, this, [this] { WsjtxChange(); });
    connect(WsjtxSchnittstelleEdit, &QLineEdit::editingFinished, this, [this] { WsjtxChange(); });
    connect(WsjtxPortSpin, &QSpinBox::valueChanged, this, [this] { WsjtxChange(); });
    connect(WsjtxAdifPortSpin, &QSpinBox::valueChanged, this, [this] { WsjtxChange(); });
    connect(ClusterAktivChkBox, &QCheckBox::toggled, this, [this] { ClusterChange(); });
    connect(ClusterHostEdit, &QLineEdit::editingFinished, this, [this] { ClusterChange(); });
    connect(ClusterPortSpin, &QSpinBox::valueChanged, this, [this] { ClusterChange(); });
    connect(RotorAktivChkBox, &QCheckBox::toggled, this, [this] { RotorChange(); });
    connect(RotorHostEdit, &QLineEdit::editingFinished, this, [this] { RotorChange(); });
    connect(RotorPortSpin, &QSpinBox::valueChanged, this, [this] { RotorChange(); });
}

void TLinksTab::ShowTexts() {
    using platform::Tr;
    // The WSJT-X title is the same in both languages.
    WsjtxGroupBox->setTitle("WSJT-X / JTDX");
    WsjtxAktivChkBox->setText(Tr("In WSJT-X oder JTDX geloggte QSOs \u00fcbernehmen", "Take over QSOs logged in WSJT-X or JTDX"));
    WsjtxAdresseLabel->setText(Tr("Adresse", "Address"));
    WsjtxPortLabel->setText("Port");
    WsjtxAdifPortLabel->setText(Tr("ADIF-Port", "ADIF port"));
    WsjtxAdifPortSpin->setSpecialValueText(Tr("aus", "off"));
    WsjtxAdresseEdit->setToolTip(Tr("127.0.0.1 oder eine Multicast-Gruppe wie 224.0.0.1", "127.0.0.1, or a multicast group such as 224.0.0.1"));
    WsjtxAdifPortSpin->setToolTip(Tr("ADIF als Text (JTDX, JS8Call), meist 2333; aus: 0", "Plain ADIF datagrams (JTDX, JS8Call), usually 2333; off: 0"));
    WsjtxHintLabel->setText(Tr("In WSJT-X: Settings, Reporting, UDP Server: diese Adresse und dieser Port; "
                               "\"Accept UDP requests\" ist nicht n\u00f6tig.",
                               "In WSJT-X: Settings, Reporting, UDP Server: this address and port, "
                               "\"Accept UDP requests\" not needed."));
    WsjtxSchnittstelleLabel->setText(Tr("Schnittstelle", "Interface"));
    WsjtxSchnittstelleEdit->setPlaceholderText(Tr("Loopback", "loopback"));
    WsjtxSchnittstelleEdit->setToolTip(Tr("Nur f\u00fcr eine Multicast-Gruppe: die Netzwerkschnittstelle, auf der sie "
                                          "empfangen wird (etwa eth0); leer: Loopback",
                                          "For a multicast group only: the network interface it is joined on (eth0, say); "
                                          "empty: the loopback interface"));
    WsjtxSendersLabel->setText(
        Tr("Wer QSOs ins Log schreiben kann: mit 127.0.0.1 oder einer Multicast-Gruppe ohne Schnittstelle jedes "
           "Programm auf diesem Rechner; mit einer Schnittstelle jeder Rechner in deren Netz; mit einer anderen "
           "Adresse jeder Rechner, der sie erreicht. Nur dieser Rechner: 127.0.0.1 lassen oder die Schnittstelle "
           "leer.",
           "Who can put QSOs into the log: with 127.0.0.1 or a multicast group without an interface, every program "
           "on this computer; with an interface, every computer on its network; with another address, every "
           "computer that reaches it. To keep it to this computer, leave 127.0.0.1 or the interface empty."));
    ClusterGroupBox->setTitle(Tr("DX-Cluster", "DX cluster"));
    ClusterAktivChkBox->setText(Tr("Mit dem DX-Cluster-Knoten verbinden", "Connect to the DX cluster node"));
    ClusterHostLabel->setText(Tr("Knoten (Host)", "Node (host)"));
    ClusterPortLabel->setText("Port");
    RotorGroupBox->setTitle(Tr("Rotor (Hamlib rotctld)", "Rotator (Hamlib rotctld)"));
    RotorAktivChkBox->setText(Tr("Antenne \u00fcber rotctld drehen", "Turn the antenna through rotctld"));
    RotorHostLabel->setText("Host");
    RotorPortLabel->setText("Port");
    // A tab page's parent is the tab widget's internal stack, so the tab widget is the
    // grandparent. The caption is set only when the tab is really found there.
    if (auto* tabs = parentWidget() ? qobject_cast<QTabWidget*>(parentWidget()->parentWidget()) : nullptr)
        if (const int i = tabs->indexOf(this); i >= 0) tabs->setTabText(i, "Links");
}

void TLinksTab::changeEvent(QEvent* event) {
    // The program's language changes the toolkit's locale, which reaches every widget.
    if (event->type() == QEvent::LocaleChange) ShowTexts();
    // The base handler still runs for every event, including the locale change.
    QWidget::changeEvent(event);
}

void TLinksTab::ReadSettings() {
    // The flag stops the setChecked and setValue calls below from writing the values straight back
    // through the handlers.
    reading_ = true;
    const platform::TMemIniFile& ini = *book_.Ini;
    const links::TWsjtxSettings w = links::ReadWsjtxSettings(ini);
    WsjtxAktivChkBox->setChecked(w.Aktiv);
    WsjtxAdresseEdit->setText(w.Adresse);
    WsjtxPortSpin->setValue(w.Port);
    WsjtxAdifPortSpin->setValue(w.AdifPort);
    WsjtxSchnittstelleEdit->setText(w.Schnittstelle);
    const links::TDxClusterSettings c = links::ReadDxClusterSettings(ini);
    ClusterAktivChkBox->setChecked(c.Aktiv);
    ClusterHostEdit->setText(c.Host);
    ClusterPortSpin->setValue(c.Port);
    const links::TRotorSettings r = links::ReadRotorSettings(ini);
    RotorAktivChkBox->setChecked(r.Aktiv);
    RotorHostEdit->setText(r.Host);
    RotorPortSpin->setValue(r.Port);
    reading_ = false;
}

void TLinksTab::WsjtxChange() {
    // Changes are ignored while loading, before the form is ready, or with no ini.
    if (reading_ || !book_.FormReady || !book_.Ini) return;
    links::TWsjtxSettings s;
    s.Aktiv = WsjtxAktivChkBox->isChecked();
    // An empty address falls back to the default address rather than being stored empty.
    s.Adresse = WsjtxAdresseEdit->text().trimmed().isEmpty() ? QString(links::kWsjtxDefaultAddress)
                                                             : WsjtxAdresseEdit->text().trimmed();
    s.Port = WsjtxPortSpin->value();
    s.AdifPort = WsjtxAdifPortSpin->value();
    if (s.AdifPort == s.Port) s.AdifPort = 0;  // one port cannot take both kinds
    s.Schnittstelle = WsjtxSchnittstelleEdit->text().trimmed();
    // Comparing with the stored values skips the write and the signal when nothing changed, for
    // example when editingFinished fires on mere focus loss.
    const links::TWsjtxSettings before = links::ReadWsjtxSettings(*book_.Ini);
    if (before.Aktiv == s.Aktiv && before.Adresse == s.Adresse && before.Port == s.Port && before.AdifPort == s.AdifPort &&
        before.Schnittstelle == s.Schnittstelle)
        return;
    links::WriteWsjtxSettings(*book_.Ini, s);
    book_.SaveSettings();
    // The signal names only the WSJT-X section, so listeners can tell which link to act on.
    emit LinkSettingsChanged(links::kWsjtxSection);
}

void TLinksTab::ClusterChange() {
    if (reading_ || !book_.FormReady || !book_.Ini) return;
    links::TDxClusterSettings s;
    s.Aktiv = ClusterAktivChkBox->isChecked();
    // An empty cluster host is stored empty; unlike the rotor host, it gets no default.
    s.Host = ClusterHostEdit->text().trimmed();
    s.Port = ClusterPortSpin->value();
    const links::TDxClusterSettings before = links::ReadDxClusterSettings(*book_.Ini);
    if (before.Aktiv == s.Aktiv && before.Host == s.Host && before.Port == s.Port) return;
    links::WriteDxClusterSettings(*book_.Ini, s);
    book_.SaveSettings();
    emit LinkSettingsChanged(links::kDxClusterSection);
}

void TLinksTab::RotorChange() {
    if (reading_ || !book_.FormReady || !book_.Ini) return;
    links::TRotorSettings s;
    s.Aktiv = RotorAktivChkBox->isChecked();
    // An empty rotor host falls back to the default host.
    s.Host = RotorHostEdit->text().trimmed().isEmpty() ? QString(links::kRotorDefaultHost) : RotorHostEdit->text().trimmed();
    s.Port = RotorPortSpin->value();
    const links::TRotorSettings before = links::ReadRotorSettings(*book_.Ini);
    if (before.Aktiv == s.Aktiv && before.Host == s.Host && before.Port == s.Port) return;
    links::WriteRotorSettings(*book_.Ini, s);
    book_.SaveSettings();
    emit LinkSettingsChanged(links::kRotorSection);
}
