/*
 * Builds the about dialog and drives its scrolling credits. The constructor places every widget at
 * fixed pixel positions, hides the side pictures and routes the mouse events of pictures, text,
 * panel, links and other controls through eventFilter. Each show started by the program centres
 * the window, shows one random picture, rewrites the module and language lines and starts the
 * timer, which moves the text up inside the panel until the dialog is hidden. Moves over the text
 * pause the scrolling; moves over the panel, a picture or the free window area resume it.
 */
#include "About.h"

#include "AboutPictures.h"
#include "Text.h"
#include "app/language/UiText.h"
#include "logfile/vru.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTime>
#include <QTimer>

TAboutForm* AboutForm = nullptr;

const char* const kAboutWebAddress = "https://kivo.example.org/";
const char* const kAboutMailAddress = "kivo@example.org";
const char* const kAboutMailSubject = "Kivo 0.8d";

namespace {
// One generator for the program run; FormCreate reseeds it from the time of day.
QRandomGenerator& Random() {
    static QRandomGenerator r;
    return r;
}

// The lines written at every showing; the language line is UiText 0.
constexpr int kCwLine = 14, kCallBookLine = 21, kConverterLine = 28, kLogFileLine = 35, kLanguageLine = 48;

// The about text as built: 95 lines, the module and language lines at their places.
QStringList BuiltInText() {
    // Joined with newlines, each entry becomes one text block, so a block number equals the list
    // index and the line constants address these entries.
    return QStringList{
        "Kivo 0.8d",
        QString::fromUtf8("Logbuch f\u00fcr Funkamateure"),
        "",
        QString::fromUtf8("Kivo f\u00fchrt das Log der QSOs,"),
        "wertet DOKs, DXCCs, Locator und",
        "Conteste aus, verwaltet QSL-Karten",
        "und zeigt sie als Bildschirmschoner.",
        "",
        "",
        "",
        "Verwendete Module",
        "=================",
        "",
        "",
        "CwAusgabe Version 3.0",                                       // 14
        QString::fromUtf8("  Morse-Ausgabe \u00fcber die Soundkarte"),
        "  oder den PC-Lautsprecher;",
        QString::fromUtf8("  Tonh\u00f6he, Tempo und Lautst\u00e4rke"),
        "  einstellbar",
        "",
        "",
        "CallBookAccess  Version 1.0",                                  // 21
        "  Abfrage der Rufzeichen-Datenbank",
        "  (Name, Adresse, Lizenz,",
        "  Kommentar, Fax, E-Mail)",
        QString::fromUtf8("  \u00fcber die Bibliothek raccd32a"),
        "",
        "",
        "LogCoverter  Version 1.0",                                     // 28
        "  Import und Export von ADIF,",
        "  HTML und Text mit fester Breite,",
        QString::fromUtf8("  Korrigieren und Anh\u00e4ngen"),
        "  von Log-Dateien",
        "",
        "",
        "LogFileAccess  Version 1.2",                                   // 35
        "  Lesen und Schreiben der",
        "  Log-Dateien, Reparatur der",
        "  Nummern und Datumsangaben",
        "",
        "",
        "",
        "Sprachen",
        "========",
        "",
        "Deutsch",
        "English",
        "in Verwendung:",
        "deutsch.lng",                                                  // 48
        "",
        "",
        "Dank an",
        "=======",
        "",
        QString::fromUtf8("Qt \u2013 die Fenster"),
        QString::fromUtf8("libjpeg (Independent JPEG Group) \u2013"),
        "  die Bilder der QSL-Karten",
        QString::fromUtf8("ALSA \u2013 den Ton der Morse-Ausgabe"),
        QString::fromUtf8("libxlsxwriter \u2013 die Tabellen"),
        "  der Contest-Auswertung",
        QString::fromUtf8("giflib \u2013 die L\u00e4nderkarten"),
        QString::fromUtf8("hamradio-files \u2013 die L\u00e4nderdatei"),
        "  (cty.csv von AD1C)",
        QString::fromUtf8("xplanet-images \u2013 die Weltkarte"),
        "  (NASA)",
        QString::fromUtf8("DARC \u2013 die DOK-Liste"),
        "",
        "und an alle Funkamateure, die",
        "Fehler gemeldet und Ideen",
        "beigesteuert haben.",
        "",
        "",
        "Kleines Q-Gruppen-Lexikon",
        "=========================",
        "",
        QString::fromUtf8("QRL  Ich bin besch\u00e4ftigt"),
        QString::fromUtf8("QRM  St\u00f6rungen durch andere Sender"),
        QString::fromUtf8("QRN  atmosph\u00e4rische St\u00f6rungen"),
        "QRP  Sendeleistung verringern",
        "QRT  Sendung einstellen",
        "QRZ  Wer ruft mich?",
        "QSB  Schwund",
        QString::fromUtf8("QSL  Empfangsbest\u00e4tigung"),
        "QSO  Funkverbindung",
        "QSY  Frequenzwechsel",
        "QTH  Standort",
        "",
        "",
        QString::fromUtf8("Viel Spa\u00df beim Funken!"),
        "",
        "vy 73",
        "",
        "",
        "",
        "",
    };
}

// Selects from the block's start to its end and types over it, so only that line changes and every
// other block keeps its number.
void SetLine(QPlainTextEdit* memo, int line, const QString& text) {
    QTextCursor c(memo->document()->findBlockByNumber(line));
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(text);
}

QLabel* Picture(QWidget* parent, const char* name, const QImage& image, int left, int top) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(QPixmap::fromImage(image));
    l->setGeometry(left, top, image.width(), image.height());
    return l;
}
}  // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutForm");
    setWindowTitle(QString::fromUtf8("Kivo"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(377, 240);
    setMouseTracking(true);

    static const char* const names[] = {"Image1", "Image2", "Image3", "Image4", "Image5", "Image6"};
    for (int i = 0; i < kAboutPictureCount; ++i) {
        Images[size_t(i)] = Picture(this, names[i], AboutPicture(i), 8, i == 0 ? 8 : 7);
        Images[size_t(i)]->setMouseTracking(true);
        Images[size_t(i)]->installEventFilter(this);
        Images[size_t(i)]->hide();
    }
    // Raised above its siblings so the icon is drawn over the side picture it overlaps.
    IconImage = Picture(this, "IconImage", ProgramIcon(), 21, 18);
    IconImage->raise();

    Label1 = new QLabel("Kivo", this);
    Label1->setObjectName("Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    Label1->setFont(bold);
    Label1->move(72, 16);
    Label1->adjustSize();
    VersionLabel = new QLabel("Version 1.1", this);
    VersionLabel->setObjectName("VersionLabel");
    VersionLabel->move(72, 40);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::NoFrame);
    // The panel is the visible window of the text: 105 pixels high, while the text inside starts
    // at kTextTop, below that, so it begins hidden and the panel clips it as it moves up.
    Panel1->setGeometry(72, 56, 297, 105);
    Panel1->setMouseTracking(true);
    Panel1->installEventFilter(this);
    Memo = new QPlainTextEdit(Panel1);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    Memo->setFrameStyle(QFrame::NoFrame);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setFocusPolicy(Qt::NoFocus);
    Memo->document()->setDocumentMargin(0);
    // The base takes the button colour so the text sits on the dialog's face rather than in a
    // white field.
    QPalette face = Memo->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Memo->setPalette(face);
    QFont small = Memo->font();
    small.setPixelSize(11);
    Memo->setFont(small);
    Memo->setPlainText(BuiltInText().join('\n'));
    Memo->setGeometry(0, kTextTop, 297, kTextHeight);
    // Mouse events over the text arrive at the viewport, not at Memo, so the viewport gets the
    // tracking and the filter.
    Memo->viewport()->setMouseTracking(true);
    Memo->viewport()->installEventFilter(this);

    Shape1 = new QFrame(this);
    Shape1->setObjectName("Shape1");
    Shape1->setGeometry(56, 168, 313, 2);
    Shape1->setAutoFillBackground(true);
    QPalette black = Shape1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Shape1->setPalette(black);

    // Blue with a hand cursor; the underline on enter and leave and the click are handled in
    // eventFilter.
    auto link = [this](const char* name, const QString& caption, int top) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(name);
        QPalette blue = l->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        l->setPalette(blue);
        l->setCursor(Qt::PointingHandCursor);
        l->move(72, top);
        l->adjustSize();
        l->installEventFilter(this);
        return l;
    };
    Label6 = link("Label6", QString::fromLatin1(kAboutWebAddress), 184);
    Label7 = link("Label7", QString::fromLatin1(kAboutMailAddress), 208);

    OKButton = new QPushButton("&OK", this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(295, 178, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Moves over the labels, the button, the icon and the separator neither pause nor resume:
    // they are taken there and go no further to the window.
    for (QWidget* w : std::initializer_list<QWidget*>{IconImage, Label1, VersionLabel, Shape1, Label6, Label7, OKButton}) {
        w->setMouseTracking(true);
        w->setAttribute(Qt::WA_NoMousePropagation);
        w->installEventFilter(this);
        quiet_.push_back(w);
    }

    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    Timer->setInterval(100);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    // Runs after every widget exists, since it writes VersionLabel.
    FormCreate();
}

void TAboutForm::FormCreate() {
    VersionLabel->setText("Version 0.8d");
    // Refits the label, whose size still matches the constructor's shorter text.
    VersionLabel->adjustSize();
    Random().seed(quint32(QTime::currentTime().msecsSinceStartOfDay()));
}

void TAboutForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; those
    // neither recentre nor restart anything.
    if (event->spontaneous()) return;
    // Centred on the screen.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    FormShow();
}

void TAboutForm::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Likewise only a hide made by the program stops the timer.
    if (!event->spontaneous()) FormHide();
}

void TAboutForm::FormShow() {
    for (QLabel* image : Images) image->hide();
    // bounded gives 0 to kAboutPictureCount − 1.
    Images[size_t(Random().bounded(kAboutPictureCount))]->show();
    SetLine(Memo, kCwLine, "CwAusgabe Version 3.0");
    SetLine(Memo, kCallBookLine, "CallBookAccess  Version 1.0");
    SetLine(Memo, kConverterLine, "LogCoverter  Version 1.0");
    SetLine(Memo, kLogFileLine, "LogFileAccess  Version 1.2");
    // Replaces the built-in language line with the first text of the current language.
    SetLine(Memo, kLanguageLine, UiText()[0]);
    // The text is not moved back here, so it resumes where it stood at the last hide.
    Timer->start();
}

void TAboutForm::FormHide() { Timer->stop(); }

void TAboutForm::TimerTimer() {
    // From kTextTop 150 the top falls 2 pixels per 100 ms tick; with the height of 1297 the reset
    // comes when the top reaches −1298, after (150 + 1298) / 2 = 724 ticks, about 72 seconds.
    int top = Memo->y() - 2;
    if (-top > Memo->height()) top = kTextTop;
    Memo->move(Memo->x(), top);
}

void TAboutForm::Panel1MouseMove() { Timer->stop(); }

void TAboutForm::FormMouseMove() {
    // A move arriving while the dialog is hidden must not start the timer.
    if (isVisible()) Timer->start();
}

// Serves both links; sender is the label the pointer entered.
void TAboutForm::Label6MouseEnter(QLabel* sender) {
    QFont f = sender->font();
    f.setUnderline(true);
    sender->setFont(f);
}

void TAboutForm::Label6MouseLeave(QLabel* sender) {
    QFont f = sender->font();
    f.setUnderline(false);
    sender->setFont(f);
}

void TAboutForm::Label6Click() { ShellOpen(QString::fromLatin1(kAboutWebAddress)); }

void TAboutForm::Label7Click() {
    // A mailto address with the subject as its query.
    ShellOpen(QString("mailto:%1?subject=%2").arg(QString::fromLatin1(kAboutMailAddress), QString::fromLatin1(kAboutMailSubject)));
}

// Opens the text window modally with a short header and the whole current text, the rewritten
// lines included.
void TAboutForm::MemoDblClick() {
    if (!TextForm) return;
    QPlainTextEdit* lines = TextForm->Memo;
    // Appended to whatever the text window holds now.
    for (const QString& line : {QString("Kivo"), VersionLabel->text(), QString(45, '_'), QString(), Memo->toPlainText()})
        lines->appendPlainText(line);
    TextForm->exec();
}

void TAboutForm::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove();
    QDialog::mouseMoveEvent(event);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The filter is installed on the pictures before Memo exists, so events arriving then must not
    // reach the viewport test.
    if (!Memo) return QDialog::eventFilter(watched, event);   // still being built
    if (watched == Memo->viewport()) {
        if (type == QEvent::MouseMove) {
            Panel1MouseMove();
            event->accept();
            return true;
        }
        if (type == QEvent::MouseButtonDblClick) {
            MemoDblClick();
            return true;
        }
    }
    // A click counts only for a left-button release inside the label, so pressing and moving off
    // before letting go does nothing; these events are not consumed.
    if (auto* label = qobject_cast<QLabel*>(watched); label && (label == Label6 || label == Label7)) {
        if (type == QEvent::Enter) Label6MouseEnter(label);
        else if (type == QEvent::Leave) Label6MouseLeave(label);
        else if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                 label->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            label == Label6 ? Label6Click() : Label7Click();
    }
    if (type == QEvent::MouseMove) {
        // Moves from the panel or a picture resume the scrolling; moves from the quiet controls
        // are consumed without effect.
        const bool resumes = watched == Panel1 || std::find(Images.begin(), Images.end(), watched) != Images.end();
        if (resumes) FormMouseMove();
        if (resumes || std::find(quiet_.begin(), quiet_.end(), watched) != quiet_.end()) {
            event->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
