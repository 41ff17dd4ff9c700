// JPEG pictures through libjpeg: real pictures made here, and damaged ones.
#include "platform/jpeg.h"
#include "support/testjpeg.h"
#include "support/testutil.h"

#include <gtest/gtest.h>

using platform::DecodeJpeg;
using platform::EInOutError;
using platform::EInvalidGraphic;
using platform::LoadJpeg;
using testutil::JpegKind;

namespace {

// Colours survive the lossy round trip only roughly.
bool Near(QRgb a, QColor b, int tolerance = 24) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// The position of the frame header's height field (SOF0 or SOF2).
qsizetype FrameHeader(const QByteArray& data) {
    for (qsizetype i = 2; i + 9 < data.size(); ++i)
        if (uchar(data[i]) == 0xFF && (uchar(data[i + 1]) == 0xC0 || uchar(data[i + 1]) == 0xC2)) return i + 5;
    return -1;
}

QString ErrorOf(const QByteArray& data) {
    try {
        DecodeJpeg(data, "/karten/dl1abc.jpg");
    } catch (const EInvalidGraphic& e) {
        return e.Message();
    }
    return {};
}

}  // namespace

TEST(Jpeg, DecodesEveryKindOfPictureInItsSizeAndColours) {
    const QColor colour(200, 60, 30);
    for (JpegKind kind : {JpegKind::Rgb, JpegKind::Grayscale, JpegKind::Progressive, JpegKind::Cmyk}) {
        SCOPED_TRACE(int(kind));
        const QImage picture = DecodeJpeg(testutil::EncodeJpeg(testutil::TestPicture(160, 90, colour), kind), "x.jpg");
        ASSERT_EQ(picture.size(), QSize(160, 90));
        const QColor expected = kind == JpegKind::Grayscale ? QColor(qGray(colour.rgb()), qGray(colour.rgb()), qGray(colour.rgb())) : colour;
        EXPECT_TRUE(Near(picture.pixel(120, 20), expected)) << QColor(picture.pixel(120, 20)).name().toStdString();
        EXPECT_TRUE(Near(picture.pixel(3, 3), Qt::black)) << "the square sits at the top left";
    }
}

TEST(Jpeg, LoadsAFileAndNamesAMissingOne) {
    testutil::TempAppDir dir;
    testutil::WriteJpeg(dir.file("qq0abc.jpg"), 33, 17);
    EXPECT_EQ(LoadJpeg(dir.file("qq0abc.jpg")).size(), QSize(33, 17));
    try {
        LoadJpeg(dir.file("fehlt.jpg"));
        FAIL() << "no error for a missing file";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(dir.file("fehlt.jpg")));
    }
}

TEST(Jpeg, DamagedDataIsTheErrorNamingTheFile) {
    const QByteArray good = testutil::EncodeJpeg(testutil::TestPicture(64, 48));
    QByteArray noFrame = good;
    noFrame[FrameHeader(good) - 3] = char(0x00);  // the frame header's length
    noFrame[FrameHeader(good) - 2] = char(0x02);
    QByteArray zeroHeight = good;
    zeroHeight[FrameHeader(good)] = 0;
    zeroHeight[FrameHeader(good) + 1] = 0;
    const QByteArray cases[] = {
        QByteArray(),                                      // an empty file
        QByteArray("GIF89a this is no JPEG at all"),       // another format
        QByteArray::fromHex("89504e470d0a1a0a0000000d"),  // a PNG header
        good.left(2),                                      // nothing after the start marker
        noFrame,
        zeroHeight,
    };
    for (const QByteArray& data : cases) {
        const QString message = ErrorOf(data);
        EXPECT_TRUE(message.startsWith("JPEG-Fehler in \"/karten/dl1abc.jpg\": ")) << message.toStdString();
        EXPECT_GT(message.size(), QString("JPEG-Fehler in \"/karten/dl1abc.jpg\": ").size()) << "a reason follows";
    }
}

TEST(Jpeg, AFileCutShortDecodesAsFarAsItGoes) {
    const QByteArray good = testutil::EncodeJpeg(testutil::TestPicture(64, 48));
    const QImage part = DecodeJpeg(good.left(good.size() * 2 / 3), "cut.jpg");
    EXPECT_EQ(part.size(), QSize(64, 48));
    EXPECT_TRUE(Near(part.pixel(2, 2), Qt::black));
}

TEST(Jpeg, AnEnormousFrameIsRefusedBeforeItsMemoryIsTaken) {
    QByteArray huge = testutil::EncodeJpeg(testutil::TestPicture(64, 48));
    const qsizetype at = FrameHeader(huge);
    for (int i = 0; i < 4; ++i) huge[at + i] = char(i % 2 ? 0x60 : 0xEA);  // 60000 x 60000
    EXPECT_TRUE(ErrorOf(huge).contains("60000 x 60000")) << ErrorOf(huge).toStdString();
}

// Bombs. A 728 kB progressive file repeating its last scan 1000 times took 64 s of CPU and
// 605 MB; this 2000 x 2000 picture (261 kB) repeating it 1000 times took 3.1 s of CPU. Every
// scan passes over the whole picture: the decode now stops after scan 100 (AFTER_SCANS).
TEST(Jpeg, AProgressiveFileWithTooManyScansIsRefused) {
    const QByteArray small = testutil::EncodeJpeg(testutil::TestPicture(320, 240), JpegKind::Progressive);
    EXPECT_EQ(DecodeJpeg(testutil::RepeatLastScan(small, platform::kMaxJpegScans - 10), "x.jpg").size(), QSize(320, 240))
        << "scans up to the limit still decode (10 of the encoder's, 90 repeated)";
    EXPECT_FALSE(ErrorOf(testutil::RepeatLastScan(small, platform::kMaxJpegScans - 9)).isEmpty()) << "one more is refused";
    const QByteArray good = testutil::EncodeJpeg(testutil::TestPicture(2000, 2000), JpegKind::Progressive);
    const QString message = ErrorOf(testutil::RepeatLastScan(good, 1000));
    EXPECT_TRUE(message.contains(QString("mehr als %1 Scans").arg(platform::kMaxJpegScans))) << message.toStdString();
}

// An 8 kB file claiming 10000 x 10000 took 2.6 s and 311 MB for a grey picture, this 64 x 48
// file claiming it 2.7 s and 288 MB; now it is refused before any pixel (AFTER_CLAIM). A frame
// is refused when the file is too short to hold one bit for each of its blocks; a file cut
// short within that still decodes as far as it goes.
TEST(Jpeg, AFrameTheFileCannotHoldIsRefusedBeforeItsMemoryIsTaken) {
    const QByteArray small = testutil::EncodeJpeg(testutil::TestPicture(64, 48));
    const QString message = ErrorOf(testutil::ClaimSize(small, 10000, 10000));
    EXPECT_TRUE(message.contains("ist zu kurz f\u00fcr 10000 x 10000 Pixel")) << message.toStdString();
    const qint64 fits = qint64(small.size()) * platform::kMaxJpegPixelsPerByte / 1000;
    EXPECT_EQ(DecodeJpeg(testutil::ClaimSize(small, 1000, int(fits)), "x.jpg").size(), QSize(1000, int(fits)))
        << "a frame the file can hold decodes as far as it goes";
}

TEST(Jpeg, ADecodeStopsWhenItIsCancelled) {
    const QByteArray good = testutil::EncodeJpeg(testutil::TestPicture(64, 48));
    std::atomic<bool> cancel{true};
    try {
        DecodeJpeg(good, "/karten/dl1abc.jpg", &cancel);
        FAIL() << "a cancelled decode returned a picture";
    } catch (const EInvalidGraphic& e) {
        EXPECT_TRUE(e.Message().contains("abgebrochen")) << e.Message().toStdString();
    }
    cancel = false;
    EXPECT_EQ(DecodeJpeg(good, "x.jpg", &cancel).size(), QSize(64, 48));
}
