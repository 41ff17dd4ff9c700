/*
 * Wraps the call-book library's three C entry points for Qt callers. TCallBook keeps the database
 * folder as a fixed, zero-terminated byte buffer handed to every library call; GetCallInfo turns
 * the call into a library key with callbook::CallKey and parses the coded answer buffer with
 * callbook::ReadAnswer. Error words come back as unsigned 16-bit values and are read as signed
 * codes.
 */
#include "CallBookAccess.h"

#include "platform/codec.h"
#include "platform/exceptions.h"
#include "raccd32a.h"

#include <QFile>
#include <algorithm>
#include <cstring>

// A function-local static built on first use; returned by reference, so replacing one of its
// pointers redirects every TCallBook.
TCallBookLibrary& CallBookLibrary() {
    static TCallBookLibrary library{pGetVersionNr, pCheckDatabaseFormat, pGetCallInfo};
    return library;
}

namespace {
// Reads the library's 16-bit word as signed, e.g. 65531 becomes -5.
int Signed(uint16_t word) { return int16_t(word); }
}  // namespace

TCallBook::TCallBook(const QString& folder) {
    const QByteArray bytes = QFile::encodeName(folder);
    // Zero-filling first keeps a terminator after any copied path: an 83-byte path still leaves
    // folder_[83] zero.
    std::memset(folder_, 0, sizeof folder_);
    // A zero inside would cut the path as much as a shortened copy would.
    tooLong_ = std::size_t(bytes.size()) >= kFolderSize || bytes.contains('\0');
    if (!tooLong_) std::memcpy(folder_, bytes.constData(), std::size_t(bytes.size()));
}

int TCallBook::GetVersionNr() {
    uint16_t version = 0;
    // version stays 0 if the library leaves it untouched.
    CallBookLibrary().GetVersionNr(&version);
    return version;
}

int TCallBook::CheackDataBaseFormat() const {
    if (tooLong_) return kFolderTooLong;
    uint16_t error = 0, format = 0;
    CallBookLibrary().CheckDatabaseFormat(&error, &format, folder_);
    // Format 1 with no error is the library's report of a line that does not read; it is returned
    // as -3.
    if (format == 1 && error == 0) return -3;
    return Signed(error);
}

void TCallBook::GetCallInfo(const QString& call, TCallInfo& info) const {
    if (tooLong_) {
        info.ErrorCode = kFolderTooLong;
        return;
    }
    const QByteArray key = callbook::CallKey(call);
    char answer[kAnswerSize];
    // The zeroed buffer ends in a zero byte wherever the library stops writing.
    std::memset(answer, 0, sizeof answer);
    uint16_t error = 0;
    CallBookLibrary().GetCallInfo(&error, answer, key.constData(), folder_);
    info.ErrorCode = Signed(error);
    // On an error info's texts are left as they were.
    if (error != 0) return;
    callbook::ReadAnswer(answer, sizeof answer, info);
}

namespace callbook {

QByteArray CallKey(const QString& call) {
    QString key = call;
    // Only ASCII "A" to "Z" are lowered; other letters keep their case.
    for (QChar& c : key)
        if (c >= 'A' && c <= 'Z') c = QChar(c.unicode() + 32);
    // Characters at or below the blank are trimmed from both ends.
    qsizetype from = 0, to = key.size();
    while (from < to && key[from].unicode() <= ' ') ++from;
    while (to > from && key[to - 1].unicode() <= ' ') --to;
    // For example "  DL1ABC/P " trims to "DL1ABC/P", lowers to "dl1abc/p" and is cut to "dl1abc/".
    return platform::ToAnsi(key.mid(from, std::min<qsizetype>(to - from, 7)));
}

void ReadAnswer(const char* answer, std::size_t size, TCallInfo& info) {
    // The search is bounded by size, so an unterminated buffer throws before any text in info
    // changes.
    const void* end = std::memchr(answer, 0, size);
    if (!end)
        throw platform::ERangeError(
            QString("Antwort der Callbook-Bibliothek ohne Endezeichen in %1 Bytes").arg(size));
    QByteArray call, address, licence, comment, fax, email;
    QByteArray* field = nullptr;
    for (const char* p = answer; p != end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        // Every byte below 32 starts a field; an unknown code sets field to null, so its text and
        // any text before the first code are dropped.
        if (byte < 32) {
            switch (byte) {
            case 1: field = &call; break;
            case 2: field = &address; break;
            case 7: field = &licence; break;
            case 22: field = &comment; break;
            case 23: field = &fax; break;
            case 24: field = &email; break;
            default: field = nullptr;
            }
        } else if (field) {
            field->append(*p);
        }
    }
    info.CallText = platform::FromAnsi(call);
    info.Address = platform::FromAnsi(address);
    info.LicenceClass = licence.isEmpty() ? QString() : "Licence Class: " + platform::FromAnsi(licence);
    info.Comment = platform::FromAnsi(comment);
    info.FaxNumber = fax.isEmpty() ? QString() : "Fax-Number: " + platform::FromAnsi(fax);
    info.EMail = email.isEmpty() ? QString() : "e-Mail: " + platform::FromAnsi(email);
    // Name is cleared so that a previous answer's name does not remain when this answer has no ",
    // ".
    info.Name.clear();
    // The split is at the first ", ": "Hans, Berlin" gives Name "Hans" and Address "Berlin", ",
    // Berlin" gives an empty Name.
    const qsizetype split = info.Address.indexOf(", ");
    if (split >= 0) {
        info.Name = info.Address.left(split);
        info.Address = info.Address.mid(split + 2);
    }
}

}  // namespace callbook
