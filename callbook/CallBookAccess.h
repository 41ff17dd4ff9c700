#pragma once
// Access to the call-book library: its version, the database check and the lookup of one call
// sign into a TCallInfo.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// One answer of the call book. ErrorCode 0 means found.
struct TCallInfo {
    QString CallText;
    QString Address;       // answer field 2 after its leading name part
    QString LicenceClass;  // "Licence Class: " and the class, or empty
    QString Comment;
    QString FaxNumber;     // "Fax-Number: " and the number, or empty
    QString EMail;         // "e-Mail: " and the address, or empty
    QString Name;          // the leading name part of answer field 2
    int32_t ErrorCode = 0;
};

// The library's three functions. They are the linked library's own unless a test swaps them.
struct TCallBookLibrary {
    void (*GetVersionNr)(uint16_t* version);
    void (*CheckDatabaseFormat)(uint16_t* error, uint16_t* format, const char* folder);
    void (*GetCallInfo)(uint16_t* error, char* answer, const char* call, const char* folder);
};
TCallBookLibrary& CallBookLibrary();

class TCallBook {
public:
    static constexpr std::size_t kFolderSize = 84;
    static constexpr std::size_t kAnswerSize = 501;
    static constexpr int kFolderTooLong = 3;  // the error of every database call then

    // Keeps the folder (normally with its trailing "/"). A folder of more than 83 bytes is
    // not cut, since a cut path may name another folder: every database call then answers
    // kFolderTooLong without asking the library.
    explicit TCallBook(const QString& folder);

    // The library's version word, 0 to 65535; needs no call-book object.
    static int GetVersionNr();
    // -3 when the library reports a database of the wrong format, else its error word (signed).
    int CheackDataBaseFormat() const;
    // Looks up call. ErrorCode takes the library's error word (signed); on 0 the seven texts
    // hold the answer, otherwise they keep what they held. An answer without its zero byte is
    // an ERangeError.
    void GetCallInfo(const QString& call, TCallInfo& info) const;

private:
    char folder_[kFolderSize];
    bool tooLong_ = false;
};

namespace callbook {

// The key the library is asked with: "A" to "Z" in lower case, surrounding blanks and
// control characters dropped, at most 7 characters, in Windows-1252.
QByteArray CallKey(const QString& call);

// Reads one answer of size bytes (up to its zero byte) into the seven texts of info, which it
// clears first. Throws ERangeError, info unchanged, when the zero byte is missing.
void ReadAnswer(const char* answer, std::size_t size, TCallInfo& info);

}  // namespace callbook
