#pragma once
// The platform's exceptions. A handler that lets one through ends there, and the
// application object shows its message in the default error box.
#include <QString>
#include <exception>
#include <string>

namespace platform {

class Exception : public std::exception {
public:
    explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A text that is no number, date or time of the regional format.
class EConvertError : public Exception { using Exception::Exception; };
// A file that cannot be opened, read, written, erased or renamed.
class EInOutError : public Exception { using Exception::Exception; };
// An index outside its range (for instance a log line with too many fields).
class ERangeError : public Exception { using Exception::Exception; };
// A value outside the range of its type.
class EIntOverflow : public Exception { using Exception::Exception; };
// An integer division by zero.
class EDivByZero : public Exception { using Exception::Exception; };
// Memory ran out: the step that needed it ended, the program goes on.
class EOutOfMemory : public Exception { using Exception::Exception; };
// A refused automation call: no such server, object or member.
class EOleSysError : public Exception { using Exception::Exception; };

}  // namespace platform
