// TCallBook: the key it asks with, how it reads the answer, and the error word.
#include "callbook/CallBookAccess.h"

#include "platform/exceptions.h"
#include "raccd32a.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A stand-in for the library that answers what the test sets and notes what it was asked.
struct FakeLibrary {
    // Both library entries return error as the error word; the format entry also returns format,
    // and the info entry copies answer with its zero byte into the caller's buffer.
    static inline uint16_t error = 0, format = 0;
    static inline std::string answer, call, folder;
    // When noZero is set, the whole kAnswerSize buffer is filled with x and no zero byte, which
    // the reader must refuse.
    static inline bool noZero = false;
    // Counts entries into the format and info functions, so a test can prove that a too long
    // folder never reaches the library.
    static inline int calls = 0;

    static void Info(uint16_t* e, char* a, const char* c, const char* f) {
        ++calls;
        *e = error;
        call = c;
        folder = f;
        if (noZero)
            std::memset(a, 'x', TCallBook::kAnswerSize);
        else
            std::memcpy(a, answer.c_str(), answer.size() + 1);
    }
    static void Format(uint16_t* e, uint16_t* f, const char* folderText) {
        ++calls;
        *e = error;
        *f = format;
        folder = folderText;
    }
    // Returns the largest 16-bit word, so GetVersionNr is checked to give 65535 rather than -1.
    static void Version(uint16_t* v) { *v = 65535; }
};

class CallBookTest : public ::testing::Test {
protected:
    // The library table is saved and replaced in the order version, format, info; the static
    // fields are reset because they are shared by every test and would otherwise carry over.
    void SetUp() override {
        saved_ = CallBookLibrary();
        CallBookLibrary() = {FakeLibrary::Version, FakeLibrary::Format, FakeLibrary::Info};
        FakeLibrary::error = FakeLibrary::format = 0;
        FakeLibrary::answer = FakeLibrary::call = FakeLibrary::folder = "";
        FakeLibrary::noZero = false;
        FakeLibrary::calls = 0;
    }
    // Restoring the table lets the test against the real library run after these ones.
    void TearDown() override { CallBookLibrary() = saved_; }

    // Asks for DL1ABC in /cd/ with a fresh TCallInfo, so every field seen afterwards comes from
    // this one answer.
    TCallInfo Ask(const std::string& answer) {
        FakeLibrary::answer = answer;
        TCallInfo info;
        TCallBook("/cd/").GetCallInfo("DL1ABC", info);
        return info;
    }

private:
    TCallBookLibrary saved_{};
};

// Example: "  DL1ABC/P  " is trimmed to 8 characters, lower-cased and cut to 7, giving dl1abc/.
TEST(CallBookKey, LowerCaseTrimmedSevenCharacters) {
    struct Case {
        QString call;
        QByteArray key;
    } cases[] = {
        {"DL1ABC", "dl1abc"},
        {"  DL1ABC/P  ", "dl1abc/"},       // blanks go before the cut
        {"\t\x01" "Dk2Xy\r\n", "dk2xy"},   // control characters count as blanks
        {"", ""},
        {"   ", ""},
        {"D L1", "d l1"},                  // inner blanks stay
        {QString::fromUtf8("\u00c4B1"), "\xc4" "b1"},  // only A to Z change case
    };
    for (const Case& c : cases) EXPECT_EQ(callbook::CallKey(c.call), c.key) << c.call.toStdString();
}

TEST_F(CallBookTest, AnswerFieldsAndPrefixes) {
    // Each field starts with a code byte; the text after code 2 is split at the first comma and
    // blank into name and address, and the licence, fax and e-mail texts get their label prefixes.
    const TCallInfo info = Ask("\x01" "DL1ABC\x02Hans Meier, Hauptstr. 1, Berlin\x07" "A\x16OV D01\x17" "030 1\x18h@x.org");
    EXPECT_EQ(info.ErrorCode, 0);
    EXPECT_EQ(info.CallText, "DL1ABC");
    EXPECT_EQ(info.Name, "Hans Meier");
    EXPECT_EQ(info.Address, "Hauptstr. 1, Berlin");
    EXPECT_EQ(info.LicenceClass, "Licence Class: A");
    EXPECT_EQ(info.Comment, "OV D01");
    EXPECT_EQ(info.FaxNumber, "Fax-Number: 030 1");
    EXPECT_EQ(info.EMail, "e-Mail: h@x.org");
    // The library is asked with the lower-case key, not with the call as given.
    EXPECT_EQ(FakeLibrary::call, "dl1abc");
    EXPECT_EQ(FakeLibrary::folder, "/cd/");
}

// Without a comma and blank the whole text is the address; an empty licence gets no prefix; text
// before the first code and under unknown codes is dropped; a repeated code appends its texts;
// bytes are read as Windows-1252.
TEST_F(CallBookTest, AnswerEdgeCases) {
    struct Case {
        const char* what;
        std::string answer;
        QString name, address, licence, email, comment;
    } cases[] = {
        {"no \", \"", "\x02Hauptstr. 1 Berlin", "", "Hauptstr. 1 Berlin", "", "", ""},
        {"empty name part", "\x02, Am Hang", "", "Am Hang", "", "", ""},
        {"licence empty, e-mail set", "\x07\x18" "a@b", "", "", "", "e-Mail: a@b", ""},
        {"unknown codes and text before the first code", "vorher\x03" "drei\x02Name, Adr\x1f" "ende\x05", "Name", "Adr", "", "", ""},
        {"a code twice joins its texts", "\x16" "ab\x02N, A\x16" "cd", "N", "A", "", "", "abcd"},
        {"empty answer", "", "", "", "", "", ""},
        {"Windows-1252 text", "\x02M\xfcller, Stra\xdf" "e", QString::fromUtf8("M\u00fcller"), QString::fromUtf8("Stra\u00dfe"), "", "", ""},
    };
    for (const Case& c : cases) {
        const TCallInfo info = Ask(c.answer);
        EXPECT_EQ(info.Name, c.name) << c.what;
        EXPECT_EQ(info.Address, c.address) << c.what;
        EXPECT_EQ(info.LicenceClass, c.licence) << c.what;
        EXPECT_EQ(info.EMail, c.email) << c.what;
        EXPECT_EQ(info.Comment, c.comment) << c.what;
        // None of these answers carries the call or fax codes, so both stay empty in every case.
        EXPECT_EQ(info.CallText, "") << c.what;
        EXPECT_EQ(info.FaxNumber, "") << c.what;
    }
}

TEST_F(CallBookTest, AnErrorWordKeepsTheTexts) {
    TCallInfo info;
    info.Name = "alt";
    info.EMail = "e-Mail: alt";
    FakeLibrary::answer = "\x02Neu, Neu";
    // A nonzero error word is read as a signed 16-bit value, e.g. 65531 - 65536 = -5, while 1101
    // and 32000 stay as they are; in every case the fields from before stay unchanged.
    for (auto [word, code] : {std::pair{65535, -1}, {65531, -5}, {1101, 1101}, {32000, 32000}, {1, 1}}) {
        FakeLibrary::error = uint16_t(word);
        TCallBook("/cd/").GetCallInfo("dl1abc", info);
        EXPECT_EQ(info.ErrorCode, code) << word;
        EXPECT_EQ(info.Name, "alt");
        EXPECT_EQ(info.EMail, "e-Mail: alt");
    }
}

// An answer that fills the buffer without a zero byte throws ERangeError before any field is
// written, so the old name stays.
TEST_F(CallBookTest, AnswerWithoutItsZeroByteIsARangeError) {
    TCallInfo info;
    info.Name = "alt";
    FakeLibrary::noZero = true;
    EXPECT_THROW(TCallBook("/cd/").GetCallInfo("dl1abc", info), platform::ERangeError);
    EXPECT_EQ(info.Name, "alt");
    // the zero byte in the last place of the buffer is still an answer
    std::string full(TCallBook::kAnswerSize - 1, 'x');
    full[0] = '\x02';
    full[1] = 'N';
    full[2] = ',';
    full[3] = ' ';
    callbook::ReadAnswer(full.c_str(), TCallBook::kAnswerSize, info);
    EXPECT_EQ(info.Name, "N");
    EXPECT_EQ(info.Address.size(), qsizetype(TCallBook::kAnswerSize - 5));
}

TEST_F(CallBookTest, DatabaseFormatAndVersion) {
    struct Case {
        uint16_t error, format;
        int result;
    } cases[] = {{0, 0, 0}, {0, 1, -3}, {5, 1, 5}, {65534, 0, -2}, {0, 2, 0}};
    // A nonzero error word is returned as it is, e.g. 5 even with format 1; without an error,
    // format 1 gives -3 while 0 and 2 give 0, and the word 65534 gives -2.
    for (const Case& c : cases) {
        FakeLibrary::error = c.error;
        FakeLibrary::format = c.format;
        EXPECT_EQ(TCallBook("/cd/").CheackDataBaseFormat(), c.result) << c.error << " " << c.format;
    }
    EXPECT_EQ(TCallBook::GetVersionNr(), 65535) << "a word, never negative";
}

TEST_F(CallBookTest, FolderTooLongForTheLibraryIsNotCut) {
    // One slash, 82 letters and one slash make 84 characters, one more than the 83 the library
    // takes; both calls must refuse with kFolderTooLong and leave the call count at 0.
    const QString folder = "/" + QString(82, 'a') + "/";  // 84 characters
    TCallInfo info;
    TCallBook(folder).GetCallInfo("dl1abc", info);
    EXPECT_EQ(info.ErrorCode, TCallBook::kFolderTooLong);
    EXPECT_EQ(TCallBook(folder).CheackDataBaseFormat(), TCallBook::kFolderTooLong);
    EXPECT_EQ(FakeLibrary::calls, 0);
    TCallBook(folder.mid(1)).GetCallInfo("dl1abc", info);  // 83 fit
    EXPECT_EQ(FakeLibrary::calls, 1);
    EXPECT_EQ(FakeLibrary::folder, folder.mid(1).toStdString());
}

// The access and the library together, on a database in a temporary folder.
TEST(CallBookWithLibrary, LooksUpAndReportsErrors) {
    // Runs against the real library on a semicolon-separated database in a temporary folder, with
    // no table replaced.
    testutil::TempAppDir dir;
    dir.write(RACC_DATABASE, "DL1ABC;Hans Meier;Hauptstr. 1, Berlin;A;;;hans@example.org\r\n"
                             "DK2XY;Eva;;;;;\r\n");
    const TCallBook book(dir.path());
    TCallInfo info;
    // Blanks around the call and its case do not matter, because the call is turned into its
    // lower-case key before the lookup.
    book.GetCallInfo(" dl1abc ", info);
    EXPECT_EQ(info.ErrorCode, 0);
    EXPECT_EQ(info.CallText, "DL1ABC");
    EXPECT_EQ(info.Name, "Hans Meier");
    EXPECT_EQ(info.Address, "Hauptstr. 1, Berlin");
    EXPECT_EQ(info.LicenceClass, "Licence Class: A");
    EXPECT_EQ(info.EMail, "e-Mail: hans@example.org");
    EXPECT_EQ(info.FaxNumber, "");
    book.GetCallInfo("DK2XY", info);
    EXPECT_EQ(info.Name, "Eva");
    EXPECT_EQ(info.Address, "");
    // An unknown call gives -5 and leaves the fields from the previous answer, and an empty call
    // gives -4.
    book.GetCallInfo("DL9ZZ", info);
    EXPECT_EQ(info.ErrorCode, -5);
    EXPECT_EQ(info.Name, "Eva") << "kept from the last answer";
    book.GetCallInfo("", info);
    EXPECT_EQ(info.ErrorCode, -4);
    EXPECT_EQ(book.CheackDataBaseFormat(), 0);
    // A folder without the database gives 3 from the format check.
    EXPECT_EQ(TCallBook(dir.path() + "fehlt/").CheackDataBaseFormat(), 3);
    EXPECT_EQ(TCallBook::GetVersionNr(), RACC_VERSION);
}

}  // namespace
