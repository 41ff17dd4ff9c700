// Which names the file-types window lists, their extensions and the renamed names.
#include "app/logic/filetypes.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(FileTypes, DataFileNamesAndTheirExtensions) {
    struct Case { const char* name; bool data; const char* ext; };
    const Case cases[] = {
        {"qso.log", true, "log"},       {"data.csv", true, "csv"},     {"notes.txt", true, "txt"},
        {"QSO.LOG", false, "LOG"},      {"Data.Csv", false, "Csv"},    {"a.b.log", true, "log"},
        {"a.log.bak", false, "bak"},    {"README", false, ""},         {".log", true, "log"},
        {"x.", false, ""},              {"dir.log/file", false, ""},   {"/tmp/dl.txt", true, "txt"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsDataFileName(c.name), c.data) << c.name;
        EXPECT_EQ(FileExtOf(c.name), c.ext) << c.name;
    }
}

TEST(FileTypes, ANewExtensionReplacesTheTextAfterTheLastDot) {
    EXPECT_EQ(WithExtension("a.b.log", "TXT"), "a.b.txt");
    EXPECT_EQ(WithExtension("x.csv", "LOG"), "x.log");
    EXPECT_EQ(WithExtension("x.csv", "csv"), "x.csv");
    EXPECT_EQ(WithExtension("README", "TXT"), "README");
}

TEST(FileTypes, OnlyPlainNamesOfTheFolderCount) {
    for (const char* name : {"qso.log", ".hidden.txt", "a b.csv", "..x.log"}) EXPECT_TRUE(IsPlainFileName(name)) << name;
    for (const char* name : {"", ".", "..", "../qso.log", "sub/qso.log", "/etc/passwd"})
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    EXPECT_FALSE(IsPlainFileName(QString("a") + QChar(0) + "b.log"));
}
