// "DOK.ini" through its cache: the same answers as reading the file on every call, also while
// the file appears, changes, becomes unreadable and disappears.
#include "app/reference/DokAccess.h"

#include "platform/codec.h"
#include "support/testutil.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString Ov(const QString& dok) { return DokIni()->ReadString("OV", dok, QString()); }
QString Fresh(const testutil::TempAppDir& dir, const QString& dok) {
    try {
        return platform::TMemIniFile(dir.file("DOK.ini")).ReadString("OV", dok, QString());
    } catch (...) {
        return QString();
    }
}

TEST(DokCache, FollowsTheFileAsReadingItEachTimeWould) {
    dok::ResetCache();
    testutil::TempAppDir dir;
    EXPECT_EQ(Ov("B01"), "");  // missing file
    dir.write("DOK.ini", platform::ToAnsi("[OV]\r\nB01=Augsburg\r\n"));
    EXPECT_EQ(Ov("B01"), "Augsburg");
    EXPECT_EQ(Ov("b01"), "Augsburg");
    // Rewritten at once with the same size: read again all the same.
    dir.write("DOK.ini", platform::ToAnsi("[OV]\r\nB01=Kempten\r\n"));
    EXPECT_EQ(Ov("B01"), "Kempten");
    EXPECT_EQ(Ov("B01"), Fresh(dir, "B01"));

    if (geteuid() != 0) {  // root reads any file
        QFile::setPermissions(dir.file("DOK.ini"), QFileDevice::Permissions());
        EXPECT_EQ(Ov("B01"), "");
        QFile::setPermissions(dir.file("DOK.ini"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QFile::remove(dir.file("DOK.ini"));
    EXPECT_EQ(Ov("B01"), "");
    dok::ResetCache();
}

TEST(DokCache, KeepsOneParseWhileTheFileStaysAsItIs) {
    dok::ResetCache();
    testutil::TempAppDir dir;
    dir.write("DOK.ini", platform::ToAnsi("[OV]\r\nB01=Augsburg\r\n"));
    // Old enough that no rewrite can hide behind its time stamp.
    QFile f(dir.file("DOK.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    f.close();
    usleep(150000);  // the change of the time stamp itself ages too
    const auto first = DokIni();
    EXPECT_EQ(DokIni().get(), DokIni().get());
    EXPECT_EQ(first->ReadString("OV", "B01", QString()), "Augsburg");
    dok::ResetCache();
}

}  // namespace
