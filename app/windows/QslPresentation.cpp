/*
 * Runs the full-screen slide show of QSL cards, decoding each card on a background job so the
 * window stays responsive. FillLists sets the own call and the parallel Files and Countries lists.
 * ShowModal opens the window over the screen, and its show event starts the timer and the first
 * card. Each tick advances Index and starts a load, a TCardLoad shared with the job through a
 * shared_ptr. The job's result is queued back to Loaded, which shows the picture or the file name
 * unless load_ no longer points to that load. Hiding stops the timer and cancels the pending load,
 * and the destructor waits for the job.
 */
#include "QslPresentation.h"

#include "QslPictures.h"
#include "app/reference/DxccAccess.h"
#include "platform/application.h"
#include "platform/jpeg.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

TQslPresentationForm* QslPresentationForm = nullptr;

// Shared by the window and the decode job. The job writes picture, size and failure, and the
// window reads them only in Loaded, after the queued call. cancel is atomic because the window
// sets it while the decoder it is passed to may still be running.
struct TQslPresentationForm::TCardLoad {
    QString file;
    std::atomic<bool> cancel{false};
    QImage picture;  // scaled down to its place on the screen
    QSize size;      // the picture's own size, which the layout follows
    std::exception_ptr failure;
};

namespace {
// Pixel heights of the two bands, the width of the number field, and the time each card is shown.
constexpr int kTopHeight = 145;
constexpr int kBottomHeight = 52;
constexpr int kNumberWidth = 140;
constexpr int kIntervalMs = 5000;
const QColor kBackground(34, 66, 139);  // $8B4222
const QColor kBands(54, 154, 204);      // $CC9A36

// Fonts are set by pixel size. The translucent background lets a band show through behind the
// text, and adjustSize fits the label to its first text.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const char* family, int pixels,
                  bool bold, const QColor& colour) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);  // a card's file name or entity is never markup
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->adjustSize();
    return l;
}

// A band is a plain label that fills its background with kBands.
QLabel* MakeBand(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, kBands);
    l->setPalette(p);
    return l;
}
}  // namespace

TQslPresentationForm::TQslPresentationForm(QWidget* parent) : QDialog(parent) {
    setObjectName("QslPresentationForm");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QString::fromUtf8("QSL-Collection"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kBackground);
    setPalette(p);
    // The dialog itself must take the keys that FormKeyPress checks.
    setFocusPolicy(Qt::StrongFocus);

    TopLabel = MakeBand(this, "TopLabel");
    BottomLabel = MakeBand(this, "BottomLabel");
    CallLabel = MakeLabel(this, "CallLabel", "QQ0ZZZ", "Arial", 96, true, Qt::black);
    TitleLabel = MakeLabel(this, "TitleLabel", "QSL-Collection", "Times New Roman", 64, true, Qt::white);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(Emblem());
    Image1->resize(180, 126);
    Image = new QLabel(this);
    Image->setObjectName("Image");
    // The pixmap is stretched to the label's geometry, which ShowPicture sets to the card's
    // layout; a card already scaled by the job then shows at one to one.
    Image->setScaledContents(true);
    // The name of a card that cannot be shown, in its place.
    Image->setTextFormat(Qt::PlainText);
    Image->setAlignment(Qt::AlignCenter);
    Image->setWordWrap(true);
    {
        QFont f("Tahoma");
        f.setPixelSize(24);
        f.setBold(true);
        Image->setFont(f);
        QPalette p = Image->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        Image->setPalette(p);
    }
    InfoLabel = MakeLabel(this, "InfoLabel", QString(), "Tahoma", 13, true, Qt::white);
    // One line high even while empty, since the layouts reserve InfoLabel->height() below the
    // card.
    InfoLabel->resize(InfoLabel->width(), InfoLabel->fontMetrics().height());
    DxccLabel = MakeLabel(this, "DxccLabel", QString(), "Times New Roman", 37, true, Qt::white);
    NumberLabel = MakeLabel(this, "NumberLabel", QString(), "Times New Roman", 37, false, Qt::white);
    NumberLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Timer = new QTimer(this);
    Timer->setObjectName("Timer");
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    Index = 0;
    PlaceBands();
}

TQslPresentationForm::~TQslPresentationForm() {
    CancelLoad();
    // The job holds this to queue its result, so it must end before the window goes; cancelling
    // first shortens the wait.
    loader_.Wait();
}

void TQslPresentationForm::FillLists(const QString& ownCall, const QString& qslFolder) {
    CallLabel->setText(ownCall);
    CallLabel->adjustSize();
    const TQslShowLists lists = CollectQslShow(qslFolder, [](const QString& call) { return DxccLookupName(call); });
    Files = lists.Files;
    Countries = lists.Countries;
}

// ---- showing -------------------------------------------------------------------------------

void TQslPresentationForm::ShowModal() {
    if (Files.isEmpty()) return;
    // Covers the whole screen, not just its available area, before the full-screen state is set.
    if (QScreen* s = screen()) setGeometry(s->geometry());
    setWindowState(windowState() | Qt::WindowFullScreen);
    exec();
}

void TQslPresentationForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TQslPresentationForm::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) FormHide();
    QDialog::hideEvent(event);
}

void TQslPresentationForm::FormShow() {
    setFocus();
    // -1 so that the first tick, run at once, shows card 0 instead of waiting 5 seconds.
    Index = -1;
    TimerTimer();
    Timer->start(kIntervalMs);
    // Hidden over the show only, not for the whole program.
    setCursor(Qt::BlankCursor);
}

void TQslPresentationForm::FormHide() {
    unsetCursor();
    Timer->stop();
    CancelLoad();
}

void TQslPresentationForm::TimerTimer() {
    if (Files.isEmpty()) return;
    if (Loading()) return;  // a slow card keeps its place until it is done
    Index = Index + 1;
    // Starts again after the last card: with 3 files, Index 2 goes to 0.
    if (Index > Files.size() - 1) Index = 0;
    StartLoad();
}

void TQslPresentationForm::StartLoad() {
    loader_.Wait();  // done or cancelled: it ends within a row of blocks
    auto load = std::make_shared<TCardLoad>();
    load->file = Files[Index];
    load_ = load;
    // Screen size and band heights are taken here, on the window's thread, so the job reads no
    // widget.
    const QSize screenSize = screen() ? screen()->geometry().size() : size();
    const int bands[] = {TopLabel->height(), BottomLabel->height(), InfoLabel->height()};
    auto job = [this, load, screenSize, bands] {
        try {
            load->picture = platform::LoadJpeg(load->file, &load->cancel);
            load->size = load->picture.size();
            // Scaled here once, not by the window at every paint.
            const TCardLayout card = QslCardLayout(screenSize.width(), screenSize.height(), bands[0], bands[1], bands[2],
                                                   load->size.width(), load->size.height());
            // Scaled only down, and only when the layout is narrower: 1200 x 1600 on a 1920 x 1080
            // screen with bands of 145, 52 and 20 becomes 632 x 843.
            if (card.width > 0 && card.height > 0 && card.width < load->size.width())
                load->picture = load->picture.scaled(card.width, card.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } catch (...) {
            // Kept so that Loaded can tell a failed card from one it can show.
            load->failure = std::current_exception();
        }
        // Queued to the window, which joins this thread before it goes.
        QMetaObject::invokeMethod(this, [this, load] { Loaded(load); }, Qt::QueuedConnection);
    };
    if (!loader_.Start(job)) job();  // no thread to be had: decoded here, shown all the same
}

void TQslPresentationForm::CancelLoad() {
    // Stops a decode that is still running; with load_ empty, Loaded drops its result because the
    // pointers no longer match.
    if (load_) load_->cancel = true;
    load_.reset();
}

void TQslPresentationForm::Loaded(const std::shared_ptr<TCardLoad>& load) {
    if (load != load_) return;  // cancelled
    // Loading() is false again, so the next tick may move on.
    load_.reset();
    if (!load->failure) ShowPicture(load->picture, load->size, load->file);
    // A card that cannot be shown takes its turn with its name. A box would take the keyboard
    // from a show that nobody may be watching, and the keys that end it would go to the box.
    else ShowUnreadable(load->file);
}

void TQslPresentationForm::ShowUnreadable(const QString& file) {
    // Text takes the label's place instead of a pixmap; the label spans the whole width and the
    // card height, so the wrapped name sits centred there.
    Image->setText(QFileInfo(file).fileName());
    DxccLabel->setText(Index < Countries.size() ? Countries[Index] : QString());
    DxccLabel->adjustSize();
    // When Embedded, the size of the given window is used instead of the screen's.
    const QSize screenSize = !Embedded && screen() ? screen()->geometry().size() : size();
    const int w = screenSize.width(), h = screenSize.height();
    // The whole height a card may take, as in its layout.
    const int top = TopLabel->height(), height = std::max(0, h - top - BottomLabel->height() - InfoLabel->height() - 20);
    Image->setGeometry(0, top, w, height);
    NumberLabel->setText(QString::number(Index + 1));
    InfoLabel->setText(QslInfoLine(QFileInfo(file).fileName()));
    const int infoWidth = InfoLabel->fontMetrics().horizontalAdvance(InfoLabel->text());
    InfoLabel->setGeometry(RoundHalfEven((w - infoWidth) / 2.0), top + height + 10, infoWidth, InfoLabel->height());
    PlaceBands();
}

void TQslPresentationForm::ShowPicture(const QImage& picture, QSize pictureSize, const QString& file) {
    Image->setPixmap(QPixmap::fromImage(picture));
    DxccLabel->setText(Index < Countries.size() ? Countries[Index] : QString());
    DxccLabel->adjustSize();

    const QSize screenSize = !Embedded && screen() ? screen()->geometry().size() : size();
    const int w = screenSize.width(), h = screenSize.height();
    const TCardLayout card = QslCardLayout(w, h, TopLabel->height(), BottomLabel->height(), InfoLabel->height(),
                                           pictureSize.width(), pictureSize.height());
    // Zero rather than negative when the screen is too low for the bands and info line, because
    // available then falls below zero.
    Image->setGeometry(card.left, card.top, std::max(0, card.width), std::max(0, card.height));

    NumberLabel->setText(QString::number(Index + 1));
    InfoLabel->setText(QslInfoLine(QFileInfo(file).fileName()));
    const int infoWidth = InfoLabel->fontMetrics().horizontalAdvance(InfoLabel->text());
    // Centred 10 pixels below the card: a 300-pixel line on a 1920-pixel screen starts at 810.
    InfoLabel->setGeometry(RoundHalfEven((w - infoWidth) / 2.0), card.top + card.height + 10, infoWidth,
                           InfoLabel->height());
    PlaceBands();
}

// ---- layout --------------------------------------------------------------------------------

void TQslPresentationForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    PlaceBands();
}

// Runs after each card and on every resize; its last step lifts the texts and the emblem above the
// bands and the card.
void TQslPresentationForm::PlaceBands() {
    const int w = width(), h = height();
    TopLabel->setGeometry(0, 0, w, kTopHeight);
    BottomLabel->setGeometry(0, h - kBottomHeight, w, kBottomHeight);
    CallLabel->move(8, 0);
    // Anchored to the top only: the title keeps its place relative to the middle.
    TitleLabel->adjustSize();
    TitleLabel->move((w - TitleLabel->width()) / 2, (kTopHeight - TitleLabel->height()) / 2);
    Image1->move(w - 8 - Image1->width(), 8);
    // Centred in the bottom band's height; the number beside it is right-aligned in its own field.
    DxccLabel->move(8, h - kBottomHeight + (kBottomHeight - DxccLabel->height()) / 2);
    NumberLabel->setGeometry(w - 8 - kNumberWidth, h - kBottomHeight, kNumberWidth, kBottomHeight);
    for (QLabel* l : {CallLabel, TitleLabel, Image1, DxccLabel, NumberLabel}) l->raise();
}

// ---- keys ----------------------------------------------------------------------------------

bool TQslPresentationForm::FormKeyPress(QKeyEvent* event) {
    // Keys that type a character end the show; Shift, cursor and function keys do not.
    static const int kTyping[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Tab,
                                  Qt::Key_Space};
    // Any key that gives a character other than DEL counts; the named keys below count even
    // without text.
    bool types = !event->text().isEmpty() && event->text().at(0) != QChar(0x7f);
    for (int k : kTyping) types = types || event->key() == k;
    // Delete never ends the show, whatever text it gives.
    if (event->key() == Qt::Key_Delete) types = false;
    if (!types) return false;
    close();
    return true;
}

void TQslPresentationForm::keyPressEvent(QKeyEvent* event) {
    if (!FormKeyPress(event)) event->accept();  // nothing else of the dialog's own keys
}

// ---- the emblem ----------------------------------------------------------------------------

QPixmap TQslPresentationForm::Emblem() {
    // The same size that Image1 is given; drawn around (90, 66) and turned by 6 degrees.
    QPixmap pm(180, 126);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A card lying a little askew, a mast on it sending waves, and "QSL" across.
    p.translate(90, 66);
    p.rotate(-6);
    QPainterPath card;
    card.addRoundedRect(QRectF(-78, -46, 156, 92), 8, 8);
    // The shadow comes first: the same outline moved 4 pixels down and right, in translucent
    // black.
    p.fillPath(card.translated(4, 4), QColor(0, 0, 0, 90));
    p.fillPath(card, QColor(250, 246, 232));
    p.setPen(QPen(kBackground, 3));
    p.drawPath(card);
    p.setPen(QPen(QColor(200, 40, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A mast and two legs meeting at its top, (-52, -22), where the waves start.
    p.drawLine(QPointF(-52, 34), QPointF(-52, -22));
    p.drawLine(QPointF(-64, 34), QPointF(-52, -22));
    p.drawLine(QPointF(-40, 34), QPointF(-52, -22));
    // Radii 10, 19 and 28; angles are in sixteenths of a degree, -50 to 50 on the right and 130 to
    // 230 on the left.
    for (int r = 10; r <= 28; r += 9) {
        p.drawArc(QRectF(-52 - r, -22 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
        p.drawArc(QRectF(-52 - r, -22 - r, 2 * r, 2 * r), 130 * 16, 100 * 16);
    }
    QFont f("Times New Roman");
    f.setPixelSize(44);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kBackground);
    p.drawText(QRectF(-24, -36, 100, 60), Qt::AlignCenter, "QSL");
    p.setPen(QPen(kBands, 2));
    p.drawLine(QPointF(-20, 30), QPointF(68, 30));
    return pm;
}
