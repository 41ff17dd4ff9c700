/*
 * Fills and shows a modal window about a call sign's DXCC entity. InputsNow gathers the settings,
 * the UTC moment and the rotator link; MemoLines turns the looked-up entity into TAB-separated
 * label and value lines, with SunLines for the sun times and the entity's local time. Fill writes
 * these into a memo it sizes to its text, puts the map picture below it and sizes the scroll
 * area's contents to both, then FillRotor works out the short and long path bearings. The rotator
 * buttons go through TurnTo, and the client's signals redraw the azimuth label from the shared
 * target_ and rotorError_.
 */
#include "DxccInfo.h"

#include "app/language/UiText.h"
#include "app/links/LinkSettings.h"
#include "app/links/RotatorClient.h"
#include "app/logic/rotator.h"
#include "platform/application.h"
#include "platform/bilingual.h"
#include "platform/dialogs.h"
#include "app/reference/DstRules.h"
#include "app/reference/DxccAccess.h"
#include "app/reference/Maidenhead.h"
#include "logfile/vru.h"
#include "platform/inifile.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>
#include <QVBoxLayout>

#include <algorithm>

// Created on first use by ShowDxccInfo when still null; that one form is filled again for each
// call.
TDxccInfoForm* DxccInfoForm = nullptr;

namespace {
// The rotator row is no part of the language file: the program's language.
using platform::Tr;
}  // namespace

namespace dxccinfo {

namespace {
// Looks up a text by its index in the loaded language's UI table, so labels follow the language
// switch.
QString Ui(int i) { return UiText()[size_t(i)]; }
// Formats a fraction of a day as hours and minutes, e.g. 0.5 gives "12:00".
QString HhNn(double dayFraction) { return platform::FormatDateTime("hh:nn", dayFraction); }
}  // namespace

Inputs InputsNow(const platform::TMemIniFile& ini, double utcOffsetDays) {
    Inputs in;
    in.ownLocator = OwnLocator(ini);
    in.sunZenith = SunZenith(ini);
    // The offset is in days and is added to the PC's local time, e.g. an offset of -0.0833 moves
    // the moment two hours back.
    in.utc = platform::Now() + utcOffsetDays;
    in.year = platform::CurrentYear();
    const links::TRotorSettings rotor = links::ReadRotorSettings(ini);
    in.rotorActive = rotor.Aktiv;
    in.rotorHost = rotor.Host;
    in.rotorPort = rotor.Port;
    return in;
}

QStringList SunLines(double sunrise, double sunset) {
    // Sun's markers -1 and -2 are no times, so each gives one line and the sunset is not shown.
    if (sunrise == -1) return {Ui(84)};
    if (sunrise == -2) return {Ui(85)};
    const QString set = sunset < 0 ? QString("--:--") : HhNn(sunset) + " UTC";
    return {Ui(86) + '\t' + HhNn(sunrise) + " UTC", Ui(87) + '\t' + set};
}

QStringList MemoLines(const TDxccInfo& info, const Inputs& in) {
    using platform::FloatToStr;
    using platform::IntToStr;
    QString bearing, distance;
    // Bearing and distance come back as finished texts, from the own locator to the entity's
    // coordinates.
    LocatToBearingDistance(in.ownLocator, info.Longitude, info.Latitude, bearing, distance);
    QStringList lines;
    // The empty strings are blank spacer lines; they hold no TAB, so Fill leaves them out of the
    // label width.
    lines << Ui(73) + info.Call
          << Ui(74) + info.Prefix + " (" + Ui(75) + info.MainPrefix + ")"
          << "#" + IntToStr(info.DxccNumber) + " " + Ui(76) + info.Entity
          << Ui(77) + IntToStr(info.Ranking)
          << Ui(78) + info.Continent
          << Ui(79) + info.Zones
          << QString()
          << Ui(80) + FloatToStr(info.Longitude) + " / " + Ui(81) + FloatToStr(info.Latitude)
          << Ui(82) + bearing
          << Ui(83) + distance
          << QString();
    // Sun(false, ...) goes in as the sunrise and Sun(true, ...) as the sunset, matching SunLines'
    // order of parameters.
    lines << SunLines(Sun(false, info.Latitude, info.Longitude, in.sunZenith),
                      Sun(true, info.Latitude, info.Longitude, in.sunZenith));
    // Uses the entity's daylight-saving rules for in.year; an unreadable rule throws here and
    // MemoLines returns nothing.
    const dst::LocalTime lt = dst::EntityLocalTime(info, in.utc, in.year);
    lines << QString()
          << Ui(88) + '\t' + platform::FormatDateTime("dddd hh:nn", lt.time) + " " + lt.zoneName1
          << '\t' + lt.zoneName2;
    return lines;
}

}  // namespace dxccinfo

TDxccInfoForm::TDxccInfoForm(QWidget* parent) : QDialog(parent) {
    setObjectName("DxccInfoForm");
    setWindowTitle(QString::fromUtf8("DXCC"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName("ScrollBox");
    QFont font("Arial");
    font.setPixelSize(16);
    ScrollBox->setFont(font);
    ScrollBox->setBackgroundRole(QPalette::Base);  // the system's window colour
    // Not resizable: Fill sets ScrollContents' size itself, so the scroll range follows the memo
    // and the picture.
    ScrollBox->setWidgetResizable(false);
    ScrollContents = new QWidget;
    ScrollContents->setObjectName("ScrollContents");
    ScrollContents->setBackgroundRole(QPalette::Base);
    ScrollContents->setAutoFillBackground(true);
    ScrollBox->setWidget(ScrollContents);
    layout->addWidget(ScrollBox, 1);

    Memo = new QPlainTextEdit(ScrollContents);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    // No wrapping, no scroll bars and no margin, so the geometry Fill gives the memo shows every
    // line and all scrolling is the scroll box's.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->document()->setDocumentMargin(0);

    Image = new QLabel(ScrollContents);
    Image->setObjectName("Image");

    RotorPanel = new QWidget(this);
    RotorPanel->setObjectName("RotorPanel");
    auto* rotor = new QHBoxLayout(RotorPanel);
    rotor->setContentsMargins(6, 4, 6, 4);
    ShortPathButton = new QPushButton(RotorPanel);
    ShortPathButton->setObjectName("ShortPathButton");
    LongPathButton = new QPushButton(RotorPanel);
    LongPathButton->setObjectName("LongPathButton");
    AzimuthLabel = new QLabel(RotorPanel);
    AzimuthLabel->setObjectName("AzimuthLabel");
    AzimuthLabel->setTextFormat(Qt::PlainText);  // may hold what rotctld answered
    rotor->addWidget(ShortPathButton);
    rotor->addWidget(LongPathButton);
    rotor->addWidget(AzimuthLabel, 1);
    RotorPanel->hide();
    layout->addWidget(RotorPanel);
    Rotor = new TRotatorClient(this);
    Rotor->setObjectName("Rotor");
    connect(ShortPathButton, &QPushButton::clicked, this, [this] { TurnTo(shortPath_); });
    connect(LongPathButton, &QPushButton::clicked, this, [this] { TurnTo(longPath_); });
    connect(Rotor, &TRotatorClient::AzimuthRead, this, [this] { ShowAzimuth(); });
    // Arrival and failure both clear the target, so the label drops the arrow or the "turning"
    // text.
    connect(Rotor, &TRotatorClient::Arrived, this, [this] {
        target_.reset();
        ShowAzimuth();
    });
    connect(Rotor, &TRotatorClient::Failed, this, [this](const QString& why) {
        target_.reset();
        // Kept so ShowAzimuth shows the reason until the next TurnTo or FillRotor clears it.
        rotorError_ = why;
        ShowAzimuth();
        platform::MessageError(why);
    });

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    layout->addWidget(StatusBar);
    resize(560, 680);
}

QString TDxccInfoForm::MapPath(const QString& mainPrefix) {
    return GetAppPath() + "Maps/" + DxccMapFileName(mainPrefix);
}

void TDxccInfoForm::Fill(const QString& call, const dxccinfo::Inputs& in) {
    TDxccInfo info;
    DxccLookupInfo(call, info);
    // Back to the top left for each new call; the 1000-pixel width lets the layout below measure
    // lines unclipped.
    Memo->move(0, 0);
    ScrollBox->horizontalScrollBar()->setValue(0);
    ScrollBox->verticalScrollBar()->setValue(0);
    Memo->resize(1000, Memo->height());
    Memo->clear();
    setWindowTitle(info.Entity);
    const QStringList lines = dxccinfo::MemoLines(info, in);
    const QFontMetrics fm(Memo->font());
    // The values after a TAB form one column, right of the widest label in this language.
    int labels = 0;
    for (const QString& line : lines)
        if (line.contains('\t')) labels = std::max(labels, fm.horizontalAdvance(line.section('\t', 0, 0)));
    // The value column starts two hyphens right of the widest label, e.g. labels up to 120 px and
    // "--" 16 px give a tab stop at 136.
    Memo->setTabStopDistance(labels + fm.horizontalAdvance("--"));
    Memo->setPlainText(lines.join('\n'));

    int width = 0;
    // First width estimate, with each TAB counted as 14 hyphens; the line is a copy, so `lines`
    // stays unchanged.
    for (QString line : lines) width = std::max(width, fm.horizontalAdvance(line.replace('\t', QString(14, '-'))));
    // The first line's height as the memo lays it out (set 1000 pixels wide, no line wraps).
    QTextDocument* doc = Memo->document();
    const int lineHeight = qCeil(doc->documentLayout()->blockBoundingRect(doc->firstBlock()).height());
    // Where the column lies further right than 14 hyphens, the memo widens to show it whole.
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next()) {
        // Called for its side effect only: it makes the block's QTextLayout hold lines to measure.
        doc->documentLayout()->blockBoundingRect(b);  // lays the line out
        if (b.layout() && b.layout()->lineCount() > 0) width = std::max(width, qCeil(b.layout()->lineAt(0).naturalTextWidth()));
    }
    // Height is one line's height per line plus 10, e.g. 18 lines of 18 px give 334; the memo sits
    // 10 px in from the top left.
    Memo->setGeometry(10, 10, width + 10, lineHeight * int(lines.size()) + 10);

    QPixmap map;
    if (map.load(MapPath(info.MainPrefix))) {
        Image->setPixmap(map);
        // bottom() is the last pixel row, so +1 is the row below the memo and +5 the gap before
        // the picture.
        Image->setGeometry(10, Memo->geometry().bottom() + 1 + 5, map.width(), map.height());
    } else {
        Image->clear();
        // With no map file, a 10 by 10 empty label keeps the size arithmetic below working.
        Image->setGeometry(10, Memo->geometry().bottom() + 1 + 5, 10, 10);
    }
    // The contents reach 10 px past the rightmost and the lowest widget edge.
    ScrollContents->resize(std::max(Memo->geometry().right(), Image->geometry().right()) + 1 + 10,
                           Image->geometry().bottom() + 1 + 10);
    FillRotor(info, in);
}

void TDxccInfoForm::FillRotor(const TDxccInfo& info, const dxccinfo::Inputs& in) {
    RotorPanel->setVisible(in.rotorActive);
    // Old bearings and errors go on every fill, so with the link off the buttons stay disabled and
    // without bearings.
    shortPath_.reset();
    longPath_.reset();
    rotorError_.clear();
    if (!in.rotorActive) return;
    Rotor->SetServer(in.rotorHost, in.rotorPort);
    double lon = 0, lat = 0;
    // Bearings only when the entity was found and the own locator decodes; when NormalBearing
    // gives nothing, the long path stays empty too.
    if (!info.Entity.isEmpty() && geo::DecodeLocator(in.ownLocator, lon, lat)) {
        double bearing = 0, km = 0;
        geo::BearingDistance(lon, lat, info.Longitude, info.Latitude, bearing, km);
        shortPath_ = rotator::NormalBearing(bearing);
        if (shortPath_) longPath_ = rotator::LongPathBearing(*shortPath_);
    }
    RetranslateRotor();
}

void TDxccInfoForm::RetranslateRotor() {
    auto caption = [](const char* de, const char* en, std::optional<double> b) {
        // A bearing, when there is one, is appended to the caption after a space.
        return Tr(de, en) + (b ? " " + rotator::BearingText(*b) : QString());
    };
    ShortPathButton->setText(caption("&Kurzer Weg", "&Short path", shortPath_));
    LongPathButton->setText(caption("&Langer Weg", "&Long path", longPath_));
    ShortPathButton->setEnabled(shortPath_.has_value());
    LongPathButton->setEnabled(longPath_.has_value());
    const QString hint = Tr("Antenne über rotctld drehen", "Turn the antenna through rotctld");
    ShortPathButton->setToolTip(hint);
    LongPathButton->setToolTip(hint);
    ShowAzimuth();
}

void TDxccInfoForm::TurnTo(std::optional<double> bearing) {
    // Nothing to turn to; the matching button is disabled in that case anyway.
    if (!bearing) return;
    rotorError_.clear();
    target_ = bearing;
    Rotor->Turn(*bearing);
    ShowAzimuth();
}

void TDxccInfoForm::ShowAzimuth() {
    QString text;
    // The label shows, in this order: the last error, the read azimuth with an arrow to the target
    // while turning, "turning to" before any azimuth is read, otherwise nothing.
    if (!rotorError_.isEmpty()) {
        text = rotorError_;
    } else if (const auto az = Rotor->Azimuth()) {
        text = Tr("Azimut: ", "Azimuth: ") + rotator::BearingText(*az);
        if (target_) text += QString::fromUtf8(" \u2192 ") + rotator::BearingText(*target_);
    } else if (target_) {
        text = Tr("Antenne dreht nach ", "Antenna turning to ") + rotator::BearingText(*target_);
    }
    AzimuthLabel->setText(text);
}

void TDxccInfoForm::changeEvent(QEvent* event) {
    // Only the rotator row is redone on a language change; the memo keeps its texts until the next
    // Fill.
    if (event->type() == QEvent::LocaleChange) RetranslateRotor();
    QDialog::changeEvent(event);
}

void ShowDxccInfo(const QString& call, const platform::TMemIniFile& ini, double utcOffsetDays) {
    if (!DxccInfoForm) DxccInfoForm = new TDxccInfoForm;  // the program makes it at start; tests may not
    // Fill runs before exec, so an exception from an unreadable daylight-saving rule leaves the
    // window unshown.
    DxccInfoForm->Fill(call, dxccinfo::InputsNow(ini, utcOffsetDays));
    DxccInfoForm->exec();
}
