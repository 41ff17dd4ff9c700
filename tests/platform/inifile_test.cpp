/*
 * Checks the in-memory ini file, which reads its file when it is built, finds sections and keys
 * whatever their case, and returns the default when a typed value does not parse. UpdateFile
 * writes the whole text back with CRLF lines and a blank line after each section, keeping the
 * stored spelling, the order and Windows-1252 bytes.
 */
#include "platform/inifile.h"

#include "testutil.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(MemIniFile, MissingFileReadsEmptyAndIsCreatedAtSave) {
    testutil::TempAppDir dir;
    TMemIniFile ini(dir.file("Kivo.ini"));
    EXPECT_EQ(ini.ReadString("Allgemein", "EigenesCall", "QQ0QQ"), "QQ0QQ");
    EXPECT_FALSE(dir.exists("Kivo.ini"));
    ini.WriteString("Allgemein", "EigenesCall", "DL1ABC");
    ini.UpdateFile();
    // The blank line after the section is why the text ends in a second CRLF.
    EXPECT_EQ(dir.read("Kivo.ini"), QByteArray("[Allgemein]\r\nEigenesCall=DL1ABC\r\n\r\n"));
}

TEST(MemIniFile, CaseInsensitiveOrderKeptAndRoundTrip) {
    testutil::TempAppDir dir;
    // The file mixes a value holding '=', an empty value, a comment line and a blank line, each of
    // which must be read as the expectations below show.
    dir.write("Kivo.ini", "[RAC]\r\nEMail=1\r\nName=0\r\n[allgemein]\r\nUtcDiff=5,5\r\nQslPath=C:\\QSL\\\r\n"
                          "UserMemo=a#13#10b\r\nLeer=\r\nGleich=a=b\r\n; Kommentar\r\n\r\n[CW]\r\nFrq=abc\r\n");
    TMemIniFile ini(dir.file("Kivo.ini"));
    EXPECT_TRUE(ini.ReadBool("rac", "Email", false));
    EXPECT_FALSE(ini.ReadBool("RAC", "NAME", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Allgemein", "UtcDiff", 0), 5.5);
    EXPECT_EQ(ini.ReadString("ALLGEMEIN", "qslpath", ""), "C:\\QSL\\");
    // The "#13#10" is kept as plain text, not turned into a line break.
    EXPECT_EQ(ini.ReadString("Allgemein", "UserMemo", ""), "a#13#10b");
    EXPECT_EQ(ini.ReadString("Allgemein", "Leer", "x"), "");
    EXPECT_EQ(ini.ReadString("Allgemein", "Gleich", ""), "a=b");
    EXPECT_EQ(ini.ReadInteger("CW", "Frq", 800), 800);    // no integer: the default
    EXPECT_EQ(ini.ReadFloat("CW", "Frq", 1.5), 1.5);
    // Sections come back in file order and in their stored spelling, not in the spelling of the
    // lookups above.
    EXPECT_EQ(ini.ReadSections(), QStringList({"RAC", "allgemein", "CW"}));

    ini.WriteString("rac", "email", "0");                  // replaces, keeps the stored spelling
    // A whole number is stored without a decimal part, so it reads back as "-2".
    ini.WriteFloat("Allgemein", "UtcDiff", -2);
    ini.WriteBool("Neu", "Flag", true);
    ini.UpdateFile();
    TMemIniFile again(dir.file("Kivo.ini"));
    EXPECT_EQ(again.ReadSection("RAC"), QStringList({"EMail", "Name"}));
    EXPECT_EQ(again.ReadString("RAC", "EMail", ""), "0");
    EXPECT_EQ(again.ReadString("Allgemein", "UtcDiff", ""), "-2");
    EXPECT_EQ(again.ReadInteger("Neu", "Flag", 0), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Kivo.ini"}) << "no copy left";
}

TEST(MemIniFile, BoolsReadAsIntegers) {
    testutil::TempAppDir dir;
    dir.write("a.ini", "[S]\r\nA=1\r\nB=0\r\nC=7\r\nD=true\r\n");
    TMemIniFile ini(dir.file("a.ini"));
    EXPECT_TRUE(ini.ReadBool("S", "A", false));
    EXPECT_FALSE(ini.ReadBool("S", "B", true));
    EXPECT_TRUE(ini.ReadBool("S", "C", false));
    // "true" is no integer, so the default decides: false here and true on the next line.
    EXPECT_FALSE(ini.ReadBool("S", "D", false));  // no integer: the default
    EXPECT_TRUE(ini.ReadBool("S", "D", true));
}

TEST(MemIniFile, KeepsWindows1252Text) {
    testutil::TempAppDir dir;
    dir.write("a.ini", "[S]\r\nName=J\xfcrgen \x80\r\n");
    TMemIniFile ini(dir.file("a.ini"));
    EXPECT_EQ(ini.ReadString("S", "Name", ""), QString::fromUtf8("J\u00fcrgen \u20ac"));
    ini.UpdateFile();
    EXPECT_EQ(dir.read("a.ini"), QByteArray("[S]\r\nName=J\xfcrgen \x80\r\n\r\n"));
}

// Sections were found by a scan of all before them: a file of 40,000 sections took 17 s to read.
// They are indexed like the keys; erasing one keeps the others found.
TEST(MemIniFile, ManySectionsAreIndexed) {
    testutil::TempAppDir dir;
    constexpr int n = 40000;
    QByteArray text;
    for (int i = 0; i < n; ++i) text += "[S" + QByteArray::number(i) + "]\r\nk=" + QByteArray::number(i) + "\r\n";
    // "[s17]" differs from "[S17]" only in case, so its key joins that section and the count stays
    // n.
    text += "[s17]\r\nk2=again\r\n";
    dir.write("big.ini", text);
    TMemIniFile ini(dir.file("big.ini"));
    EXPECT_EQ(ini.ReadSections().size(), n);
    EXPECT_EQ(ini.ReadInteger("s39999", "K", -1), 39999);
    EXPECT_EQ(ini.ReadString("S17", "k2", ""), "again");
    // Once S5 is erased, S6 and the last section must still be found through the index.
    ini.EraseSection("s5");
    EXPECT_FALSE(ini.SectionExists("S5"));
    EXPECT_EQ(ini.ReadInteger("S6", "k", -1), 6);
    EXPECT_EQ(ini.ReadInteger("S39999", "k", -1), 39999);
    ini.WriteString("S5", "k", "new");
    // A section written again after erasing goes to the end of the list.
    EXPECT_EQ(ini.ReadSections().back(), "S5");
    ini.DeleteKey("s6", "K");
    EXPECT_FALSE(ini.ValueExists("S6", "k"));
    // Deleting a section's only key leaves the section itself in place.
    EXPECT_TRUE(ini.SectionExists("S6"));
}
