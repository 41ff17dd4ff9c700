#pragma once
// The world map: the own station and a chosen position, with bearing and distance, the position
// readable and typed in four linked forms.
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
namespace platform { class TMemIniFile; }

namespace worldmap {

// The size of the map pictures and where they lie in the window.
constexpr int kMapLeft = 8;
constexpr int kMapTop = 16;
constexpr int kMapWidth = 600;   // 360 degrees: 0.6 degrees a pixel, equirectangular
constexpr int kMapHeight = 300;

// The six characters of the locator of a position, by the map's own formula (longitude east,
// latitude north positive). EConvertError for a position no locator can be formed of.
QString PositionLocator(double lon, double lat);

// Left (or top) of a marker of `size` pixels centred on the position along one axis of a picture
// at `origin` of `extent` pixels spanning `span` degrees; `degrees` counted from the picture's
// left (or top) edge. The nearest integer, a half to the even neighbour.
int MarkerEdge(double degrees, double span, int extent, int origin, int size);

// A number written as the decimal fields show it: four decimals, the regional decimal comma.
QString Decimal4(double v);

}  // namespace worldmap

// A small filled circle with a black rim, as the markers are drawn.
class TMapShape : public QWidget {
    Q_OBJECT
public:
    explicit TMapShape(const QColor& brush, QWidget* parent = nullptr);
    QColor Brush() const { return brush_; }
    void SetBrush(const QColor& c);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor brush_;
};

class TMapForm : public QWidget {
    Q_OBJECT
public:
    explicit TMapForm(QWidget* parent = nullptr);

    // Where EigenerLocator is read from (section Allgemein); without it the default "II00AA".
    const platform::TMemIniFile* Ini = nullptr;
    // What the HamCap button asks of the main window, with the texts of the latitude and the
    // longitude fields; nothing happens while it is empty.
    std::function<void(const QString& breitText, const QString& langText)> HamCapRequest;

    // Longitude and latitude in degrees, east and north positive.
    void SetPosition(double longitude, double latitude);
    // Bearing, distance and (unless the locator field has the focus) the locator of the two
    // decimal fields.
    void SetLocat();

    // ---- controls --------------------------------------------------------------------------
    // The pictures, from the bottom up; WeltImage is the map's frame of coordinates.
    QLabel* WeltImage = nullptr;
    QLabel* ItuZonenImage = nullptr;
    QLabel* CqZonenImage = nullptr;
    QLabel* ItuRegionenIMage = nullptr;
    QLabel* KontinenteImage = nullptr;
    TMapShape* HomeShape = nullptr;      // yellow: the own locator
    TMapShape* PositionShape = nullptr;  // red: the chosen position

    QLineEdit* LangMemo = nullptr;   // decimal degrees
    QLineEdit* BreitMemo = nullptr;
    QLineEdit* LangGrad1Memo = nullptr;  // whole degrees and decimal minutes
    QLineEdit* LangMin1Memo = nullptr;
    QLineEdit* BreitGrad1Memo = nullptr;
    QLineEdit* BreitMin1Memo = nullptr;
    QLineEdit* LangGrad2Memo = nullptr;  // degrees, minutes, seconds
    QLineEdit* LangMin2Memo = nullptr;
    QLineEdit* LangSekMemo = nullptr;
    QLineEdit* BreitGrad2Memo = nullptr;
    QLineEdit* BreitMin2Memo = nullptr;
    QLineEdit* BreitSekMemo = nullptr;
    QLineEdit* LocMemo = nullptr;
    QPushButton* VorzLangBtn = nullptr;
    QPushButton* VorzBreitBtn = nullptr;

    QLabel* Label1 = nullptr;   // "Längengrad"
    QLabel* Label2 = nullptr;   // "Breitengrad"
    QLabel* Label3 = nullptr;   // "Locator"
    QLabel* Label16 = nullptr;  // "Entfernung"
    QLabel* Label17 = nullptr;  // "Richtung"
    QLabel* DistanceLabel = nullptr;
    QLabel* BearingLabel = nullptr;
    QCheckBox* KontinenteChkBox = nullptr;
    QCheckBox* ItuRegionenChkBox = nullptr;
    QCheckBox* CqZonenChkBox = nullptr;
    QCheckBox* ItuZonenChkBox = nullptr;
    QCheckBox* BlinkenChkBox = nullptr;
    QPushButton* HamCapBtn = nullptr;
    QTimer* BlinkenTimer = nullptr;

    // ---- handlers --------------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void WeltImageMouseUp(Qt::MouseButton button, int x, int y);
    void PositionShapeMouseUp(TMapShape* shape, Qt::MouseButton button, int x, int y);
    void KontinenteChkBoxClick();
    void ItuRegionenChkBoxClick();
    void CqZonenChkBoxClick();
    void ItuZonenChkBoxClick();
    void BlinkenChkBoxClick();
    void BlinkenTimerTimer();
    void LangMemoChange();
    void BreitMemoChange();
    void LangGrad1MemoChange(QLineEdit* sender);
    void LangGrad2MemoChange(QLineEdit* sender);
    void BreitGrad1MemoChange(QLineEdit* sender);
    void BreitGrad2MemoChange(QLineEdit* sender);
    void VorzLangBtnClick();
    void VorzBreitBtnClick();
    // Key filters: true when the key is taken, false when it is refused; `key` may be changed.
    bool FloatKeyPress(QLineEdit* sender, QChar& key);
    bool IntKeyPress(QLineEdit* sender, QChar& key);
    bool LocMemoKeyPress(QLineEdit* sender, QChar& key);
    void LocMemoChange();
    void HamCapBtnClick();

    // The picture files in the program folder.
    static QString PicturePath(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString OwnLocator() const;
    void LoadOverlay(QLabel* image, QCheckBox* box, const QString& file);
    bool LoadPicture(QLabel* image, const QString& file);
    void PlaceMarker(TMapShape* shape, double lon, double lat, bool horizontal, bool vertical);
    // The shared steps of the two decimal fields' change handlers.
    struct Axis;
    void DecimalChanged(const Axis& a);
    void Grad1Changed(const Axis& a, QLineEdit* sender);
    void Grad2Changed(const Axis& a, QLineEdit* sender);
    void NegateDecimal(QLineEdit* decimal, QPushButton* button);
    Axis Longitude() const;
    Axis Latitude() const;
};

extern TMapForm* MapForm;
