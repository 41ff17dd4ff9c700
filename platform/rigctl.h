#pragma once
// Hamlib's radio daemon rigctld as the radio program's server: its extended answers ("+f"
// gives "get_freq:", "Frequency: 14250000", "RPRT 0"), and the translation between the
// radio program's texts and rigctld's commands and mode names.
#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace platform::rigctl {

// One complete answer block.
struct TAnswer {
    QString command;                                // "get_freq", "set_mode", ...; empty when the block had no heading
    QList<std::pair<QString, QString>> values;      // the "Key: value" lines in order; a line without ": " has an empty key
    int result = 0;                                 // n of the closing "RPRT n"
    // The first value of `key`; empty when there is none.
    QString Value(const QString& key) const;
};

// Splits rigctld's byte stream into answer blocks. The bytes are kept as they come (Latin-1,
// control characters included); only the line feed that ends a line is taken off.
class TAnswerReader {
public:
    static constexpr qsizetype kMaxLine = 1024;   // longer lines are no answer of rigctld's
    static constexpr int kMaxLines = 64;          // lines of one block before its "RPRT"

    // Takes the next bytes; false from the first byte on that cannot be rigctld's (a line or
    // block too long, a NUL byte), after which the reader takes nothing more.
    bool Feed(const QByteArray& bytes);
    // The next complete answer, oldest first; false when none is complete.
    bool Next(TAnswer& out);
    // Complete answers not yet taken by Next.
    qsizetype Ready() const { return done_.size(); }
    // True while bytes of an answer that is not complete yet are held.
    bool InAnswer() const { return !partial_.isEmpty() || blockLines_ > 0; }
    bool Failed() const { return failed_; }
    const QString& Error() const { return error_; }
    void Reset();

private:
    void TakeLine(const QByteArray& line);
    void Fail(const QString& why);

    QByteArray partial_;
    TAnswer block_;
    int blockLines_ = 0;
    QList<TAnswer> done_;
    bool failed_ = false;
    QString error_;
};

// A mode of rigctld ("CWR", "PKTUSB") as the radio program names it ("CW-R", "DIG"); modes
// without a name of their own pass unchanged.
QString ModeToRadioProgram(const QString& rigMode);
// A mode of the radio program as rigctld names it; empty when rigctld has none.
QString ModeToRig(const QString& radioMode);
// The rigctld command for one macro of the radio program, "freq <Hz>" or "mode <mode>", as a
// line of the extended protocol; empty when the server takes no such macro.
QByteArray MacroCommand(const QString& macro);

}  // namespace platform::rigctl
