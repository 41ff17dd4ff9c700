#include "Clock.h"

#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace platform;

TClockForm* ClockForm = nullptr;

namespace {

constexpr const char* kSection = "Clock";
constexpr int kSize = 110;
constexpr int kCentre = 55;
constexpr int kDesignLeft = 405;
constexpr int kDesignTop = 159;
const char* const kDefaultFormat = "hh:nn:ss";
// Room a title bar takes beside its text on common window managers: frame, padding, and the
// icon and buttons that several of them draw even for a window that asks for none.
constexpr int kTitleRoom = 128;

// To the nearest integer, an exact half to the even neighbour.
int RoundEven(double v) { return int(std::nearbyint(v)); }

}  // namespace

THandLine HandLine(int centreX, int centreY, int inner, int length, int angle) {
    const double a = (angle % 360) * M_PI / 180.0;
    auto at = [&](int r) { return QPoint(RoundEven(centreX + r * std::sin(a)), RoundEven(centreY - r * std::cos(a))); };
    return {at(inner), at(inner + length)};
}

THandAngles HandAngles(TDateTime t) {
    int h, n, s, ms;
    DecodeTime(t, h, n, s, ms);
    return {s * 6, RoundEven(n * 6 + s / 10.0), RoundEven((h % 12) * 30 + n / 2.0)};
}

TClockForm::TClockForm(Host host, QWidget* parent) : QWidget(parent), host_(std::move(host)) {
    setObjectName("ClockForm");
    // A single border with a title but no border icons, always on top.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    // A display only: showing it leaves the focus where the operator is typing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kSize, kSize);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    ClockTimer = new QTimer(this);
    ClockTimer->setObjectName("ClockTimer");
    ClockTimer->setInterval(500);
    connect(ClockTimer, &QTimer::timeout, this, &TClockForm::ClockTimerTimer);
    SetTitle(FormatDateTime(kDefaultFormat, Now()));
    FormCreate();
}

TClockForm::~TClockForm() {
    try {
        FormDestroy();
    } catch (...) {
        TApplication::HandleCurrentException();
    }
    if (ClockForm == this) ClockForm = nullptr;
}

void TClockForm::FormCreate() {
    const TMemIniFile* ini = host_.Ini();
    if (!ini) {
        move(kDesignLeft, kDesignTop);
        return;
    }
    move(WindowPlaceFromSettings(ini->ReadInteger(kSection, "Left", kDesignLeft)),
         WindowPlaceFromSettings(ini->ReadInteger(kSection, "Top", kDesignTop)));
}

void TClockForm::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    TMemIniFile* ini = host_.Ini();
    if (!ini) return;
    ini->WriteInteger(kSection, "Left", x());
    ini->WriteInteger(kSection, "Top", y());
    if (host_.SaveSettings) host_.SaveSettings();
    else ini->UpdateFile();
}

bool TClockForm::ShowSetting() const {
    const TMemIniFile* ini = host_.Ini();
    return ini && ini->ReadBool(kSection, "Show", false);
}

void TClockForm::SetClockShown(bool shown) {
    const TMemIniFile* ini = host_.Ini();
    QWidget* main = host_.MainWindow ? host_.MainWindow() : nullptr;
    if (shown && !placed_ && main && ini && !ini->ValueExists(kSection, "Left") && !ini->ValueExists(kSection, "Top")) {
        // Without a place of its own the clock opens beside the main window: at the design
        // place it stood on the mask's RST fields and the DXCC line.
        PlaceNextTo(this, main);
        placed_ = true;
    }
    if (shown) KeepInsideScreen(this, QApplication::activeWindow());  // a place kept from another screen
    setVisible(shown);
    if (shown)
        ClockTimer->start();
    else
        ClockTimer->stop();
}

void TClockForm::FollowShowSetting() { SetClockShown(ShowSetting()); }

TDateTime TClockForm::ShownTime() const {
    TDateTime t = Now();
    const TMemIniFile* ini = host_.Ini();
    if (!ini || ini->ReadBool(kSection, "UTC", true)) t += host_.UtcOffsetDays();
    return t;
}

void TClockForm::ClockTimerTimer() {
    if (reporting_) return;
    const TMemIniFile* ini = host_.Ini();
    const QString format = ini ? ini->ReadString(kSection, "Format", kDefaultFormat) : QString(kDefaultFormat);
    try {
        SetTitle(FormatDateTime(format, ShownTime()), format);
    } catch (const Exception& e) {
        // The message comes again at the next tick until the format is mended, one at a time.
        reporting_ = true;
        ShowException(e.Message());
        reporting_ = false;
    }
    update();
}

void TClockForm::paintEvent(QPaintEvent*) {
    if (!ShowSetting()) {
        // Hidden after the paint, not inside it.
        ClockTimer->stop();
        QTimer::singleShot(0, this, [this] {
            if (!ShowSetting()) hide();
        });
    } else if (!ClockTimer->isActive()) {
        ClockTimer->start();
    }
    QPainter p(this);
    p.translate((width() - kSize) / 2, 0);
    DrawFace(p, ShownTime());
}

int TClockForm::WidthForTitle(const QString& title) {
    QFont font = QApplication::font();
    font.setBold(true);  // as most title bars draw it
    const QFontMetrics fm(font);
    return std::max(kSize, fm.horizontalAdvance(title) + kTitleRoom);
}

void TClockForm::SetTitle(const QString& title, const QString& format) {
    setWindowTitle(title);
    // A title bar as narrow as the face shows ".." where the time should be: the window widens
    // to its title, the face in its middle. Within one format it only grows, so the seconds'
    // digits of another width do not make it twitch.
    const int w = WidthForTitle(title);
    if (format != titleFormat_ || w > width()) {
        titleFormat_ = format;
        setFixedSize(w, kSize);
    }
}

void TClockForm::DrawFace(QPainter& p, TDateTime t) {
    // Drawn as the platform's canvas draws: whole pixels, no smoothing.
    p.setRenderHint(QPainter::Antialiasing, false);
    auto pen = [&p](const QColor& colour, int width) {
        QPen pn(colour, width);
        pn.setCapStyle(Qt::RoundCap);
        p.setPen(pn);
    };
    auto line = [&p](const THandLine& l) { p.drawLine(l.from, l.to); };
    pen(Qt::black, 1);
    p.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    // The circle inside (5, 5) to (106, 106), the right and bottom edges exclusive.
    p.drawEllipse(QRect(5, 5, 100, 100));
    for (int i = 0; i < 12; ++i) line(HandLine(kCentre, kCentre, 50, 4, i * 30));
    const THandAngles a = HandAngles(t);
    pen(QColor(0, 0, 128), 1);
    line(HandLine(kCentre, kCentre, 0, 48, a.second));
    pen(Qt::black, 1);
    line(HandLine(kCentre, kCentre, 0, 40, a.minute));
    pen(Qt::black, 2);
    line(HandLine(kCentre, kCentre, 0, 30, a.hour));
    pen(QColor(128, 0, 0), 5);
    p.drawPoint(QPoint(kCentre, kCentre));   // a line of length zero: the centre dot
}
