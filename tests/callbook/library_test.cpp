// The call-book library through its C interface, on databases in a temporary folder.
#include "raccd32a.h"

#include "testutil.h"

#include <QDir>
#include <gtest/gtest.h>

#include <string>

namespace {

// The database text holds a comment line, a CRLF record, an empty line, an LF record with blanks
// and a tab around its fields, a record with an empty name, and a second DL1ABC record. The
// expected answers below show that the first DL1ABC in file order is the one returned.
const QByteArray kDatabase =
    "# call;name;address;licence;comment;fax;e-mail\r\n"
    "DL1ABC;Hans Meier;Hauptstr. 1, 12345 Berlin;A;OV D01;030 123;hans@example.org\r\n"
    "\r\n"
    "dk2xy ; Eva \t; ; ; ; ; eva@example.org\n"
    "DF3AA;;Am Hang 2;;;;\n"
    "DL1ABC;Zweiter Eintrag;;;;;\n";

// Folder gives each test its own temporary folder and writes the database under the name
// RACC_DATABASE. Its path ends with "/", which is why one lookup below can drop the last character
// to test a folder given without it.
struct Folder {
    testutil::TempAppDir dir;
    std::string path() const { return dir.path().toStdString(); }
    void database(const QByteArray& text) const { dir.write(RACC_DATABASE, text); }
};

struct Answer {
    int error;
    std::string text;
};

// Lookup fills the buffer with 'x' before the call so that an answer without a terminating zero is
// caught. memchr looks for the zero within RACC_ANSWER_SIZE bytes, and only then is the buffer
// read as a C string. The error word is cast to int16_t so that negative RACC_ codes compare as
// plain ints.
Answer Lookup(const std::string& call, const std::string& folder) {
    // The nonzero start value means a call that never writes the word cannot pass as success,
    // which is 0.
    uint16_t error = 0xBEEF;
    char answer[RACC_ANSWER_SIZE];
    std::memset(answer, 'x', sizeof answer);
    pGetCallInfo(&error, answer, call.c_str(), folder.c_str());
    const void* zero = std::memchr(answer, 0, sizeof answer);
    EXPECT_NE(zero, nullptr) << "the answer ends within its buffer";
    return {int16_t(error), zero ? std::string(answer) : std::string()};
}

// Check returns the error as a signed value, with the format word beside it. Both start at 0xBEEF
// so the test can see that each one was written.
std::pair<int, int> Check(const std::string& folder) {
    uint16_t error = 0xBEEF, format = 0xBEEF;
    pCheckDatabaseFormat(&error, &format, folder.c_str());
    return {int16_t(error), format};
}

TEST(CallBookLibrary, Version) {
    uint16_t version = 0;
    pGetVersionNr(&version);
    EXPECT_EQ(version, RACC_VERSION);
}

// Lookups ignore case, but the answer gives the call as it is stored: "df3aa" answers "DF3AA", and
// "dk2xy" stays lower case. Each field follows a one-byte code, and the name and address share one
// code, joined by ", ".
TEST(CallBookLibrary, AnswersFoundCallsWithTheirFields) {
    Folder f;
    f.database(kDatabase);
    struct Case {
        const char* call;
        std::string answer;
    } cases[] = {
        {"dl1abc", "\x01" "DL1ABC\x02Hans Meier, Hauptstr. 1, 12345 Berlin\x07" "A\x16OV D01\x17" "030 123\x18hans@example.org"},
        {"DL1ABC", "\x01" "DL1ABC\x02Hans Meier, Hauptstr. 1, 12345 Berlin\x07" "A\x16OV D01\x17" "030 123\x18hans@example.org"},
        // blanks and a tab around fields go, empty fields have no code
        {"dk2xy", "\x01" "dk2xy\x02" "Eva, \x18" "eva@example.org"},
        // no name: the answer still begins field 2 with the separator
        {"df3aa", "\x01" "DF3AA\x02, Am Hang 2"},
    };
    for (const Case& c : cases) {
        const Answer a = Lookup(c.call, f.path());
        EXPECT_EQ(a.error, 0) << c.call;
        EXPECT_EQ(a.text, c.answer) << c.call;
    }
    // the folder without its trailing "/" works too
    EXPECT_EQ(Lookup("df3aa", f.path().substr(0, f.path().size() - 1)).error, 0);
}

// The empty call, the eight-character call, the call with a blank and the call with a non-ASCII
// byte are all rejected as RACC_BAD_CALL. "dl1ab" is a prefix of DL1ABC, yet it is only not found,
// so a call must match in full. Every error leaves the answer empty.
TEST(CallBookLibrary, ErrorWords) {
    Folder f;
    f.database(kDatabase);
    struct Case {
        const char* call;
        int error;
    } cases[] = {
        {"dl9zz", RACC_NOT_FOUND}, {"", RACC_BAD_CALL},     {"dl1abcde", RACC_BAD_CALL},
        {"dl 1ab", RACC_BAD_CALL}, {"dl1\xe4", RACC_BAD_CALL}, {"dl1ab", RACC_NOT_FOUND},
    };
    for (const Case& c : cases) {
        const Answer a = Lookup(c.call, f.path());
        EXPECT_EQ(a.error, c.error) << c.call;
        EXPECT_EQ(a.text, "") << c.call;
    }
    // The error goes out as an unsigned 16-bit word: 65531 is 65536 − 5, so RACC_NOT_FOUND reads
    // as −5 once it is signed again.
    EXPECT_EQ(uint16_t(int16_t(RACC_NOT_FOUND)), 65531) << "a 16-bit word";
}

// A folder without the file gives RACC_NO_DATABASE, a folder that does not exist gives
// RACC_NO_PATH, and a failed check reports format 0. An empty folder string is not taken as the
// working folder. A directory named like the database still counts as no database.
TEST(CallBookLibrary, MissingDatabase) {
    Folder f;
    EXPECT_EQ(Lookup("dl1abc", f.path()).error, RACC_NO_DATABASE);
    EXPECT_EQ(Check(f.path()), std::make_pair(int(RACC_NO_DATABASE), 0));
    EXPECT_EQ(Lookup("dl1abc", f.path() + "fehlt/").error, RACC_NO_PATH);
    EXPECT_EQ(Check(f.path() + "fehlt/"), std::make_pair(int(RACC_NO_PATH), 0));
    EXPECT_EQ(Lookup("dl1abc", "").error, RACC_NO_PATH) << "no folder is not the working folder";
    QDir().mkpath(f.dir.file(RACC_DATABASE));
    EXPECT_EQ(Lookup("dl1abc", f.path()).error, RACC_NO_DATABASE) << "a folder of the database's name";
}

// The bad lines have six fields, eight fields, an empty call, an over-long call, a blank in the
// call and a comma in the name. A line before the bad one still answers, while a lookup past it
// fails with RACC_BAD_FORMAT, so the search reads in file order. The check reports no error, with
// format 1 for such files and 0 for good or empty ones.
TEST(CallBookLibrary, MalformedLines) {
    Folder f;
    for (const char* bad : {"DL1ABC;a;b;c;d;e\n", "DL1ABC;a;b;c;d;e;f;g\n", ";a;b;c;d;e;f\n", "DL1ABCDE;a;b;c;d;e;f\n",
                            "DL 1;a;b;c;d;e;f\n", "DL1XX;Meier, Hans;b;c;d;e;f\n"}) {
        f.database(QByteArray("DK1AA;Vorher;;;;;\n") + bad + "DL9ZZ;Danach;;;;;\n");
        EXPECT_EQ(Lookup("dk1aa", f.path()).error, 0) << "a line before the bad one: " << bad;
        EXPECT_EQ(Lookup("dl9zz", f.path()).error, RACC_BAD_FORMAT) << bad;
        EXPECT_EQ(Check(f.path()), std::make_pair(0, 1)) << bad;
    }
    f.database(kDatabase);
    EXPECT_EQ(Check(f.path()), std::make_pair(0, 0));
    f.database("");
    EXPECT_EQ(Check(f.path()), std::make_pair(0, 0)) << "an empty database reads";
    EXPECT_EQ(Lookup("dl1abc", f.path()).error, RACC_NOT_FOUND);
}

// The 600-byte address overflows the answer. The text is cut to RACC_ANSWER_SIZE − 1 characters
// plus its zero, and the licence field that follows is dropped.
TEST(CallBookLibrary, LongRecordIsCutWithinTheBuffer) {
    Folder f;
    const QByteArray longText(600, 'x');
    f.database("DL1ABC;Name;" + longText + ";A;;;mail\n");
    const Answer a = Lookup("dl1abc", f.path());
    EXPECT_EQ(a.error, 0);
    EXPECT_EQ(a.text.size(), size_t(RACC_ANSWER_SIZE - 1));
    EXPECT_EQ(a.text.substr(0, 15), "\x01" "DL1ABC\x02Name, x");
    EXPECT_EQ(a.text.find('\x07'), std::string::npos) << "fields after the cut are left out";
}

// A null call or a null answer buffer gives RACC_INTERNAL, and a null call also empties the
// answer. A null folder resets the format to 0. The last three calls only have to return without
// touching memory through their null pointers.
TEST(CallBookLibrary, MissingArguments) {
    Folder f;
    f.database(kDatabase);
    uint16_t error = 0, format = 7;
    char answer[RACC_ANSWER_SIZE] = "x";
    pGetCallInfo(&error, answer, nullptr, f.path().c_str());
    EXPECT_EQ(error, RACC_INTERNAL);
    EXPECT_EQ(answer[0], '\0');
    pGetCallInfo(&error, nullptr, "dl1abc", f.path().c_str());
    EXPECT_EQ(error, RACC_INTERNAL);
    pCheckDatabaseFormat(&error, &format, nullptr);
    EXPECT_EQ(error, RACC_INTERNAL);
    EXPECT_EQ(format, 0);
    pGetVersionNr(nullptr);
    pGetCallInfo(nullptr, answer, "dl1abc", f.path().c_str());
    pCheckDatabaseFormat(nullptr, nullptr, f.path().c_str());
}

}  // namespace
