/*
 * Shows an equirectangular world map with a yellow marker for the own station and a red marker for
 * a chosen position. The position is kept in linked forms: decimal degrees, degrees with decimal
 * minutes, degrees-minutes-seconds, a hemisphere button and a six-character locator. A change to
 * either decimal field runs DecimalChanged, which refills the other forms of that axis, moves the
 * red marker and calls SetLocat for bearing, distance and locator. The other forms write back only
 * into the decimal field, and only while the edited field has focus, so these updates do not loop.
 * An event filter turns mouse releases into map clicks and screens typed keys field by field.
 */
#include "Map.h"

#include "app/language/UiText.h"
#include "app/reference/Maidenhead.h"
#include "logfile/vru.h"
#include "platform/application.h"
#include "platform/exceptions.h"
#include "platform/fileio.h"
#include "platform/sysutils.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

TMapForm* MapForm = nullptr;

using platform::EConvertError;

namespace worldmap {

namespace {
// Whole numbers of the forms stay far inside the range of the integer types; a value beyond is
// an error of the input, not a number to convert.
long long WholePart(double v) {
    // NaN, infinities and magnitudes above 1e12 are refused before the cast, because converting a
    // double outside the range of long long is undefined behaviour.
    if (!std::isfinite(v) || std::fabs(v) > 1e12) throw EConvertError("Zahl außerhalb des Bereichs");
    // trunc rounds toward zero, so -2.7 gives -2, not -3.
    return static_cast<long long>(std::trunc(v));
}
// Letter adds the whole part as an offset from 'A', so 0 gives A and 17.9 gives R. Digit keeps the
// last decimal digit of the magnitude, so 13 gives 3.
QChar Letter(double v) { return QChar(char16_t('A' + WholePart(v))); }
QChar Digit(double v) { return QChar(char16_t('0' + std::llabs(WholePart(v)) % 10)); }
}  // namespace

// Example for lon 13.4, lat 52.5: x=193.4 gives J (9.67), y=142.5 gives O (14.25); the remainders
// 13.4 and 2.5 give 6 (6.7) and 2; the remainders 1.4 and 0.5 give Q (16.8) and M (12). The result
// is JO62QM.
QString PositionLocator(double lon, double lat) {
    // Values up to 1000 in magnitude pass this check. Larger ones, NaN and infinity raise
    // EConvertError.
    if (!std::isfinite(lon) || !std::isfinite(lat) || std::fabs(lon) > 1000 || std::fabs(lat) > 1000)
        throw EConvertError("Position außerhalb der Karte");
    // The absolute value keeps x non-negative for any longitude above -1000; for example, -190
    // gives 10.
    double x = std::fabs(lon + 180);
    double y = lat + 90;
    QString loc;
    loc += Letter(x / 20);
    x = std::fmod(x, 20);
    loc += Letter(y / 10);
    y = std::fmod(y, 10);
    loc += Digit(x / 2);
    x = std::fmod(x, 2);
    loc += Digit(y);
    y = std::fmod(y, 1);
    loc += Letter(x * 12);
    loc += Letter(y * 24);
    return loc;
}

int MarkerEdge(double degrees, double span, int extent, int origin, int size) {
    // Example: longitude 0 on the 600-pixel map at x 8 with a 5-pixel marker gives 180/360*600 + 8
    // - 2.5 = 305.5, which rounds half-even to 306.
    const double edge = geo::RoundHalfEven(degrees / span * extent + origin - size / 2.0);
    // A typed value far off the map keeps the marker out of sight without overflowing.
    return int(std::clamp(edge, -100000.0, 100000.0));
}

QString Decimal4(double v) {
    // A tiny negative value such as -0.00001 prints as "-0.0000"; it is normalised so that no sign
    // shows.
    QString s = QString::asprintf("%.4f", v);
    if (s == "-0.0000") s = "0.0000";
    // The regional separator is the same one FloatKeyPress lets the user type.
    s.replace('.', platform::Regional().DecimalSeparator);
    return s;
}

}  // namespace worldmap

using namespace worldmap;

// ---- the markers ------------------------------------------------------------------------------

TMapShape::TMapShape(const QColor& brush, QWidget* parent) : QWidget(parent), brush_(brush) { resize(5, 5); }

void TMapShape::SetBrush(const QColor& c) {
    brush_ = c;
    // update() schedules a repaint, so the new colour shows on the next paint.
    update();
}

void TMapShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(brush_);
    // The half-pixel inset keeps the antialiased one-pixel rim inside the widget.
    p.drawEllipse(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

// ---- the window -------------------------------------------------------------------------------

struct TMapForm::Axis {
    // Bundles one axis's controls, so that one set of handlers serves both longitude and latitude.
    QLineEdit* decimal;
    QLineEdit* grad1;
    QLineEdit* min1;
    QLineEdit* grad2;
    QLineEdit* min2;
    QLineEdit* sek;
    QPushButton* sign;
    int positiveText;  // UiText of the hemisphere above 0 and below 0
    int negativeText;
    // Tells DecimalChanged which coordinate of the red marker to move.
    bool longitude;
};

TMapForm::Axis TMapForm::Longitude() const {
    // The values are positional aggregate initialisation, so they must follow the field order of
    // Axis.
    return {LangMemo, LangGrad1Memo, LangMin1Memo, LangGrad2Memo, LangMin2Memo, LangSekMemo, VorzLangBtn, 92, 93, true};
}
TMapForm::Axis TMapForm::Latitude() const {
    return {BreitMemo, BreitGrad1Memo, BreitMin1Memo, BreitGrad2Memo, BreitMin2Memo, BreitSekMemo, VorzBreitBtn, 90, 91, false};
}

namespace {
QLineEdit* Field(QWidget* parent, const char* name, int x, int y, int w) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // Fields and labels share the 19-pixel height, so each row lines up.
    e->setGeometry(x, y, w, 19);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFrame(false);
    return e;
}
QLabel* Text(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 80) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);  // names and values from the data files, never markup
    l->setGeometry(x, y, w, 19);
    return l;
}
QCheckBox* Box(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* b = new QCheckBox(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, 110, 19);
    return b;
}
QLabel* Picture(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // Every picture gets the same rectangle, so the overlays lie exactly over the base map.
    l->setGeometry(kMapLeft, kMapTop, kMapWidth, kMapHeight);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}
}  // namespace

TMapForm::TMapForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("MapForm");
    setWindowTitle(QString::fromUtf8("Weltkarte"));
    // Single border, the system menu only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The widgets are placed by absolute geometry with no layout, so the window size is fixed to
    // fit them.
    setFixedSize(616, 474);

    WeltImage = Picture(this, "WeltImage");
    ItuZonenImage = Picture(this, "ItuZonenImage");
    CqZonenImage = Picture(this, "CqZonenImage");
    ItuRegionenIMage = Picture(this, "ItuRegionenIMage");
    KontinenteImage = Picture(this, "KontinenteImage");
    // Overlays stay hidden and transparent around their drawing until their checkbox loads them.
    for (QLabel* overlay : {ItuZonenImage, CqZonenImage, ItuRegionenIMage, KontinenteImage}) {
        overlay->setAttribute(Qt::WA_TranslucentBackground);
        overlay->hide();
    }

    HomeShape = new TMapShape(Qt::yellow, this);
    HomeShape->setObjectName("HomeShape");
    // A first place only; FormShow and the position handlers move the markers with PlaceMarker.
    HomeShape->move(544, 342);
    PositionShape = new TMapShape(Qt::red, this);
    PositionShape->setObjectName("PositionShape");
    PositionShape->move(544, 342);

    // Longitude row, latitude row, locator row.
    const int row1 = 328, row2 = 352, row3 = 378;
    Label1 = Text(this, "Label1", QString::fromUtf8("Längengrad"), 8, row1);
    Label2 = Text(this, "Label2", QString::fromUtf8("Breitengrad"), 8, row2);
    Label3 = Text(this, "Label3", "Locator", 8, row3);
    LangMemo = Field(this, "LangMemo", 88, row1, 64);
    BreitMemo = Field(this, "BreitMemo", 88, row2, 64);
    Text(this, "Label4", QString::fromUtf8("°"), 154, row1, 10);
    Text(this, "Label5", QString::fromUtf8("°"), 154, row2, 10);
    LangGrad1Memo = Field(this, "LangGrad1Memo", 172, row1, 32);
    BreitGrad1Memo = Field(this, "BreitGrad1Memo", 172, row2, 32);
    Text(this, "Label6", QString::fromUtf8("°"), 206, row1, 10);
    Text(this, "Label7", QString::fromUtf8("°"), 206, row2, 10);
    LangMin1Memo = Field(this, "LangMin1Memo", 216, row1, 64);
    BreitMin1Memo = Field(this, "BreitMin1Memo", 216, row2, 64);
    Text(this, "Label8", "'", 282, row1, 10);
    Text(this, "Label9", "'", 282, row2, 10);
    LangGrad2Memo = Field(this, "LangGrad2Memo", 298, row1, 32);
    BreitGrad2Memo = Field(this, "BreitGrad2Memo", 298, row2, 32);
    Text(this, "Label10", QString::fromUtf8("°"), 332, row1, 10);
    Text(this, "Label11", QString::fromUtf8("°"), 332, row2, 10);
    LangMin2Memo = Field(this, "LangMin2Memo", 342, row1, 22);
    BreitMin2Memo = Field(this, "BreitMin2Memo", 342, row2, 22);
    Text(this, "Label12", "'", 366, row1, 8);
    Text(this, "Label13", "'", 366, row2, 8);
    LangSekMemo = Field(this, "LangSekMemo", 374, row1, 22);
    BreitSekMemo = Field(this, "BreitSekMemo", 374, row2, 22);
    Text(this, "Label14", "\"", 398, row1, 8);
    Text(this, "Label15", "\"", 398, row2, 8);
    VorzLangBtn = new QPushButton(this);
    VorzLangBtn->setObjectName("VorzLangBtn");
    VorzLangBtn->setGeometry(410, row1 - 2, 70, 23);
    VorzBreitBtn = new QPushButton(this);
    VorzBreitBtn->setObjectName("VorzBreitBtn");
    VorzBreitBtn->setGeometry(410, row2 - 2, 70, 23);

    LocMemo = Field(this, "LocMemo", 88, row3, 64);
    LocMemo->setMaxLength(6);
    Label16 = Text(this, "Label16", "Entfernung", 172, row3, 64);
    DistanceLabel = Text(this, "DistanceLabel", "0km", 236, row3, 64);
    Label17 = Text(this, "Label17", "Richtung", 310, row3, 52);
    BearingLabel = Text(this, "BearingLabel", QString::fromUtf8("0°"), 362, row3, 48);

    KontinenteChkBox = Box(this, "KontinenteChkBox", "Kontinente", 494, 324);
    ItuRegionenChkBox = Box(this, "ItuRegionenChkBox", "ITU-Regionen", 494, 362);
    CqZonenChkBox = Box(this, "CqZonenChkBox", "CQ-Zonen", 494, 382);
    ItuZonenChkBox = Box(this, "ItuZonenChkBox", "ITU-Zonen", 494, 402);
    BlinkenChkBox = Box(this, "BlinkenChkBox", "Blinken", 494, 436);
    HamCapBtn = new QPushButton("HamCap mit den Kooridnaten starten", this);
    HamCapBtn->setObjectName("HamCapBtn");
    HamCapBtn->setGeometry(8, 432, 300, 25);

    BlinkenTimer = new QTimer(this);
    BlinkenTimer->setObjectName("BlinkenTimer");
    BlinkenTimer->setInterval(250);

    // Keeps the markers above every picture; LoadOverlay repeats this after raising an overlay.
    HomeShape->raise();
    PositionShape->raise();
    // Overlays lie on top of WeltImage, so clicks must be caught on every picture and on the
    // markers as well.
    for (QWidget* w : std::initializer_list<QWidget*>{WeltImage, ItuZonenImage, CqZonenImage, ItuRegionenIMage,
                                                      KontinenteImage, HomeShape, PositionShape})
        w->installEventFilter(this);
    for (QLineEdit* e : {LangMemo, BreitMemo, LangGrad1Memo, LangMin1Memo, BreitGrad1Memo, BreitMin1Memo, LangGrad2Memo,
                         LangMin2Memo, LangSekMemo, BreitGrad2Memo, BreitMin2Memo, BreitSekMemo, LocMemo})
        e->installEventFilter(this);

    connect(KontinenteChkBox, &QCheckBox::toggled, this, &TMapForm::KontinenteChkBoxClick);
    connect(ItuRegionenChkBox, &QCheckBox::toggled, this, &TMapForm::ItuRegionenChkBoxClick);
    connect(CqZonenChkBox, &QCheckBox::toggled, this, &TMapForm::CqZonenChkBoxClick);
    connect(ItuZonenChkBox, &QCheckBox::toggled, this, &TMapForm::ItuZonenChkBoxClick);
    connect(BlinkenChkBox, &QCheckBox::toggled, this, &TMapForm::BlinkenChkBoxClick);
    connect(BlinkenTimer, &QTimer::timeout, this, &TMapForm::BlinkenTimerTimer);
    connect(LangMemo, &QLineEdit::textChanged, this, &TMapForm::LangMemoChange);
    connect(BreitMemo, &QLineEdit::textChanged, this, &TMapForm::BreitMemoChange);
    // The lambda passes the edited field as sender. Grad1Changed then ignores text that code wrote
    // into an unfocused field, which breaks the loop with DecimalChanged.
    for (QLineEdit* e : {LangGrad1Memo, LangMin1Memo})
        connect(e, &QLineEdit::textChanged, this, [this, e] { LangGrad1MemoChange(e); });
    for (QLineEdit* e : {LangGrad2Memo, LangMin2Memo, LangSekMemo})
        connect(e, &QLineEdit::textChanged, this, [this, e] { LangGrad2MemoChange(e); });
    for (QLineEdit* e : {BreitGrad1Memo, BreitMin1Memo})
        connect(e, &QLineEdit::textChanged, this, [this, e] { BreitGrad1MemoChange(e); });
    for (QLineEdit* e : {BreitGrad2Memo, BreitMin2Memo, BreitSekMemo})
        connect(e, &QLineEdit::textChanged, this, [this, e] { BreitGrad2MemoChange(e); });
    connect(LocMemo, &QLineEdit::textChanged, this, &TMapForm::LocMemoChange);
    connect(VorzLangBtn, &QPushButton::clicked, this, &TMapForm::VorzLangBtnClick);
    connect(VorzBreitBtn, &QPushButton::clicked, this, &TMapForm::VorzBreitBtnClick);
    connect(HamCapBtn, &QPushButton::clicked, this, &TMapForm::HamCapBtnClick);

    // Runs last, once every widget exists.
    FormCreate();
}

QString TMapForm::PicturePath(const QString& name) { return GetAppPath() + name; }

QString TMapForm::OwnLocator() const { return Ini ? ::OwnLocator(*Ini) : QStringLiteral("II00AA"); }

bool TMapForm::LoadPicture(QLabel* image, const QString& file) {
    const QString path = PicturePath(file);
    try {
        QPixmap picture;
        // Reading and decoding go through one path, so a missing file and an unreadable image both
        // end in the catch below.
        if (!picture.loadFromData(platform::ReadWholeFile(path)))
            throw platform::EInOutError(QString("Datei \"%1\" ist kein lesbares Bild").arg(path));
        image->setPixmap(picture);
        // The label takes the picture's own size, and PlaceMarker and WeltImageMouseUp scale by
        // that size.
        image->resize(picture.size());
        return true;
    } catch (const platform::Exception& e) {
        // On failure the label is emptied and false is returned, so LoadOverlay hides the overlay.
        image->clear();
        platform::ShowException(e.Message());
        return false;
    }
}

void TMapForm::FormCreate() { LoadPicture(WeltImage, "welt.gif"); }

void TMapForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. The home marker is placed only when the program itself shows the window.
    if (!event->spontaneous()) FormShow();
}

void TMapForm::FormShow() {
    try {
        // Read on every show, so a changed own locator moves the yellow marker.
        const QString own = OwnLocator();
        const double lon = LocatToLang(own), lat = LocatToBreit(own);
        PlaceMarker(HomeShape, lon, lat, true, true);
    } catch (const platform::Exception& e) {
        platform::ShowException(e.Message());
    }
}

// Only the requested axes move, and the other coordinate keeps its place. This lets each decimal
// field move the red marker along its own axis.
void TMapForm::PlaceMarker(TMapShape* shape, double lon, double lat, bool horizontal, bool vertical) {
    const QRect map = WeltImage->geometry();
    int left = shape->x(), top = shape->y();
    if (horizontal) left = MarkerEdge(lon + 180, 360, map.width(), map.x(), shape->width());
    // Latitude counts down from the top edge: 90 gives the top, -90 the bottom.
    if (vertical) top = MarkerEdge(90 - lat, 180, map.height(), map.y(), shape->height());
    shape->move(left, top);
}

void TMapForm::SetPosition(double longitude, double latitude) {
    LangMemo->setFocus();  // does nothing while the window is hidden
    // With the focus off every derived field, DecimalChanged refills all of them and SetLocat
    // rewrites the locator field.
    LangMemo->setText(Decimal4(longitude));
    BreitMemo->setText(Decimal4(latitude));
}

void TMapForm::WeltImageMouseUp(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton) return;
    const double w = WeltImage->width(), h = WeltImage->height();
    // Guards the divisions below.
    if (w <= 0 || h <= 0) return;
    // The focus is set before the texts for the same reason as in SetPosition.
    LangMemo->setFocus();
    // Example: x 300 and y 75 on a 600 by 300 map give longitude 0 and latitude 90 - 45 = 45.
    LangMemo->setText(Decimal4(x / w * 360 - 180));
    BreitMemo->setText(Decimal4(90 - y / h * 180));
}

void TMapForm::PositionShapeMouseUp(TMapShape* shape, Qt::MouseButton button, int x, int y) {
    // Converts a click inside a marker into WeltImage coordinates. A marker at 306,166, clicked at
    // 2,2, with the map at 8,16, gives 300,152.
    WeltImageMouseUp(button, shape->x() + x - WeltImage->x(), shape->y() + y - WeltImage->y());
}

void TMapForm::LoadOverlay(QLabel* image, QCheckBox* box, const QString& file) {
    // The file is read again on each check, and unchecking drops the pixmap.
    if (box->isChecked() && LoadPicture(image, file)) {
        image->show();
        image->raise();
        // The pictures keep their order, the markers stay above them all.
        for (QLabel* above : {ItuZonenImage, CqZonenImage, ItuRegionenIMage, KontinenteImage})
            if (above->isVisible()) above->raise();
        HomeShape->raise();
        PositionShape->raise();
    } else {
        image->clear();
        image->hide();
    }
}

void TMapForm::KontinenteChkBoxClick() { LoadOverlay(KontinenteImage, KontinenteChkBox, "kontinente.gif"); }
void TMapForm::ItuRegionenChkBoxClick() { LoadOverlay(ItuRegionenIMage, ItuRegionenChkBox, "itu-regionen.gif"); }
void TMapForm::CqZonenChkBoxClick() { LoadOverlay(CqZonenImage, CqZonenChkBox, "cq-zonen.gif"); }
void TMapForm::ItuZonenChkBoxClick() { LoadOverlay(ItuZonenImage, ItuZonenChkBox, "itu-zonen.gif"); }

void TMapForm::BlinkenChkBoxClick() {
    // The timer's 250 ms interval sets the blink rate.
    if (BlinkenChkBox->isChecked()) {
        BlinkenTimer->start();
    } else {
        BlinkenTimer->stop();
        // Stopping restores the normal colours, so neither marker stays black.
        PositionShape->SetBrush(Qt::red);
        HomeShape->SetBrush(Qt::yellow);
    }
}

void TMapForm::BlinkenTimerTimer() {
    // Each tick swaps each marker between its colour and black.
    PositionShape->SetBrush(PositionShape->Brush() == QColor(Qt::red) ? QColor(Qt::black) : QColor(Qt::red));
    HomeShape->SetBrush(HomeShape->Brush() == QColor(Qt::yellow) ? QColor(Qt::black) : QColor(Qt::yellow));
}

namespace {
// The whole degrees of a value with its sign, also below one degree: "-0" keeps a position
// just west or south of zero on its side when the minutes are typed next to it.
QString WholeDegrees(double v) {
    const long long whole = worldmap::WholePart(v);
    // Examples: -0.5 gives "-0", -2.5 gives "-2", and 0.5 gives "0".
    return whole == 0 && v < 0 ? QStringLiteral("-0") : platform::IntToStr(whole);
}
// The sign is read from the text, because converting "-0" to a number loses it.
bool Negative(const QString& degrees) { return degrees.trimmed().startsWith('-'); }
// The minutes of a value's fraction of a degree. The binary fraction of a four-decimal value
// carries noise in its last digits (77,0365 gives 2,19000000000023 minutes): a nanominute is
// far below what the fields can mean, so the minutes are rounded to it.
double Minutes(double v) {
    // The absolute value keeps the minutes positive; the sign lives only in the degrees field.
    const double m = std::fabs(v - double(worldmap::WholePart(v))) * 60;
    return std::round(m * 1e9) / 1e9;
}
}  // namespace

// Example for -12.5: the sign button shows the negative text, grad1 and grad2 show "-12", min1
// shows "30", min2 shows "30" and sek shows "0".
void TMapForm::DecimalChanged(const Axis& a) {
    try {
        const double v = platform::StrToFloat(a.decimal->text());
        // Zero leaves the button empty, and NegateDecimal then does nothing.
        a.sign->setText(v > 0 ? UiText()[size_t(a.positiveText)] : v < 0 ? UiText()[size_t(a.negativeText)] : QString());
        // A form with a focused field is being typed in, so its texts are left as typed.
        const bool form1 = a.grad1->hasFocus() || a.min1->hasFocus();
        const bool form2 = a.grad2->hasFocus() || a.min2->hasFocus() || a.sek->hasFocus();
        if (!form1) a.grad1->setText(WholeDegrees(v));
        // Copying the text carries "-0" over unchanged.
        if (!form2) a.grad2->setText(a.grad1->text());
        if (!form1) a.min1->setText(platform::FloatToStr(Minutes(v)));
        if (!form2) {
            // The minutes are read back from min1's text, so while form1 is being typed in, the
            // seconds form follows the typed minutes.
            const double minutes = platform::StrToFloat(a.min1->text());
            const double whole = double(WholePart(minutes));
            a.min2->setText(platform::IntToStr(WholePart(minutes)));
            // Example: 2.19 minutes gives 2 minutes and 0.19*60 = 11.4, which rounds to 11
            // seconds.
            a.sek->setText(platform::IntToStr(WholePart(geo::RoundHalfEven((minutes - whole) * 60))));
        }
        if (a.longitude) PlaceMarker(PositionShape, v, 0, true, false);
        else PlaceMarker(PositionShape, 0, v, false, true);
        SetLocat();
    } catch (const platform::Exception&) {
        a.sign->setText(QString());
    }
}

// Example: "-0" and "30" give 0 - 0.5 = -0.5, so the sign survives a zero degrees field.
void TMapForm::Grad1Changed(const Axis& a, QLineEdit* sender) {
    if (!sender->hasFocus()) return;
    try {
        const int degrees = platform::StrToInt(a.grad1->text());
        const double minutes = platform::StrToFloat(a.min1->text());
        const double v = Negative(a.grad1->text()) ? degrees - minutes / 60 : degrees + minutes / 60;
        // This write runs DecimalChanged, which keeps this form as typed because one of its fields
        // has focus.
        a.decimal->setText(Decimal4(v));
    } catch (const platform::Exception&) {
    }
}

// Example: "-12", "30" and "36" give -(12 + 0.5 + 0.01) = -12.51. Incomplete input is ignored by
// the empty catch.
void TMapForm::Grad2Changed(const Axis& a, QLineEdit* sender) {
    if (!sender->hasFocus()) return;
    try {
        const int degrees = platform::StrToInt(a.grad2->text());
        const int minutes = platform::StrToInt(a.min2->text());
        const int seconds = platform::StrToInt(a.sek->text());
        const double rest = minutes / 60.0 + seconds / 3600.0;
        a.decimal->setText(Decimal4(Negative(a.grad2->text()) ? degrees - rest : degrees + rest));
    } catch (const platform::Exception&) {
    }
}

void TMapForm::LangMemoChange() { DecimalChanged(Longitude()); }
void TMapForm::BreitMemoChange() { DecimalChanged(Latitude()); }
void TMapForm::LangGrad1MemoChange(QLineEdit* sender) { Grad1Changed(Longitude(), sender); }
void TMapForm::LangGrad2MemoChange(QLineEdit* sender) { Grad2Changed(Longitude(), sender); }
void TMapForm::BreitGrad1MemoChange(QLineEdit* sender) { Grad1Changed(Latitude(), sender); }
void TMapForm::BreitGrad2MemoChange(QLineEdit* sender) { Grad2Changed(Latitude(), sender); }

void TMapForm::NegateDecimal(QLineEdit* decimal, QPushButton* button) {
    // An empty button means the value was zero or did not parse, so there is nothing to flip.
    if (button->text().isEmpty()) return;
    double v = 0;
    // The new text runs DecimalChanged, which also updates the button's hemisphere text.
    if (platform::TryStrToFloat(decimal->text(), v)) decimal->setText(Decimal4(-v));
    decimal->setFocus();
    // Returns the focus with the cursor at the end and no selection.
    decimal->end(false);
}

void TMapForm::VorzLangBtnClick() { NegateDecimal(LangMemo, VorzLangBtn); }
void TMapForm::VorzBreitBtnClick() { NegateDecimal(BreitMemo, VorzBreitBtn); }

void TMapForm::SetLocat() {
    // An empty field stops here. Other text that will not parse throws from StrToFloat to the
    // caller; DecimalChanged catches it.
    if (LangMemo->text().isEmpty() || BreitMemo->text().isEmpty()) return;
    const double lon = platform::StrToFloat(LangMemo->text());
    const double lat = platform::StrToFloat(BreitMemo->text());
    QString bearing, distance;
    LocatToBearingDistance(OwnLocator(), lon, lat, bearing, distance);
    BearingLabel->setText(bearing);
    DistanceLabel->setText(distance);
    // A locator the user is still typing is not replaced.
    if (!LocMemo->hasFocus()) LocMemo->setText(PositionLocator(lon, lat));
}

bool TMapForm::FloatKeyPress(QLineEdit* sender, QChar& key) {
    // isDigit also accepts digits of other scripts, so only ASCII digits are taken. A '-' is
    // refused, so typed signs come only from the hemisphere buttons.
    if (key.isDigit() && key.unicode() < 128) return true;
    if (key == QChar('\b')) return true;
    const QChar comma = platform::Regional().DecimalSeparator;
    if (key != comma) return false;
    QString rest = sender->text();
    // A selection will be replaced by the key, so it is left out before the separator count. With
    // ",5" selected in "12,5", the rest is "12" and a separator is allowed.
    if (sender->hasSelectedText()) rest.remove(sender->selectionStart(), sender->selectedText().size());
    return !rest.contains(comma);
}

bool TMapForm::IntKeyPress(QLineEdit*, QChar& key) {
    // Serves the degree, whole-minute and second fields: only ASCII digits and Backspace.
    return (key.isDigit() && key.unicode() < 128) || key == QChar('\b');
}

bool TMapForm::LocMemoKeyPress(QLineEdit* sender, QChar& key) {
    // The key is uppercased here, and eventFilter inserts the changed character itself.
    key = key.toUpper();
    return key == QChar('\b') || sender->text().size() < 6;
}

void TMapForm::LocMemoChange() {
    // Only a complete six-character locator typed by the user is converted. The locator that
    // SetLocat writes does not come back this way.
    if (!LocMemo->hasFocus() || LocMemo->text().size() != 6) return;
    try {
        const QString loc = LocMemo->text();
        const double lon = LocatToLang(loc), lat = LocatToBreit(loc);
        // These writes run DecimalChanged and SetLocat, and SetLocat leaves the focused locator
        // field alone.
        LangMemo->setText(Decimal4(lon));
        BreitMemo->setText(Decimal4(lat));
    } catch (const platform::Exception& e) {
        platform::ShowException(e.Message());
    }
}

void TMapForm::HamCapBtnClick() {
    // The texts go out exactly as shown, with the regional decimal separator.
    if (HamCapRequest) HamCapRequest(BreitMemo->text(), LangMemo->text());
}

bool TMapForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(event);
        const QPoint p = m->position().toPoint();
        // Markers are checked first, and their clicks are converted to map coordinates.
        if (auto* shape = qobject_cast<TMapShape*>(watched)) {
            PositionShapeMouseUp(shape, m->button(), p.x(), p.y());
            return true;
        }
        if (watched == WeltImage || watched == ItuZonenImage || watched == CqZonenImage ||
            watched == ItuRegionenIMage || watched == KontinenteImage) {
            WeltImageMouseUp(m->button(), p.x(), p.y());
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        auto* k = static_cast<QKeyEvent*>(event);
        // Keys without a single character of text, such as arrows, Delete or function keys, go to
        // the field unfiltered.
        if (!edit || k->text().size() != 1) return false;
        const QChar typed = k->text()[0];
        // Control characters other than Backspace are no typing (copy, paste, undo).
        if (typed.unicode() < 32 && typed != QChar('\b')) return false;
        QChar key = typed;
        bool take;
        if (edit == LocMemo) take = LocMemoKeyPress(edit, key);
        else if (edit == LangMemo || edit == BreitMemo || edit == LangMin1Memo || edit == BreitMin1Memo)
            take = FloatKeyPress(edit, key);
        else take = IntKeyPress(edit, key);
        // Returning true swallows a refused key.
        if (!take) return true;
        if (key != typed) {
            // A changed key, such as an uppercased locator letter, is inserted here and the
            // original event is swallowed. An unchanged key goes on to the field's normal
            // handling.
            edit->insert(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
