/*
 * Parses the WSJT-X datagram table and gives tests a free local UDP port. Each non-empty line not
 * starting with '#' holds four fields separated by " | ": name, "adif" or another port word, the
 * outcome words, and the datagram in hex. DatagramTable reads the whole file on every call.
 * DatagramCase parses it once into a function-local static and looks cases up by name. A malformed
 * line or an unknown name throws instead of being skipped.
 */
#include "wsjtx_support.h"

#include "testutil.h"

#include <QStringList>
#include <QUdpSocket>
#include <stdexcept>

std::vector<TDatagramCase> DatagramTable() {
    const QString text =
        QString::fromUtf8(testutil::ReadFile(QStringLiteral(KIVO_SOURCE_DIR "/tests/data/wsjtx/datagrams.txt")));
    std::vector<TDatagramCase> out;
    for (const QString& line : text.split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QStringList parts = line.split(" | ");
        // A line without exactly four fields stops the test run, so a broken table cannot quietly
        // lose cases.
        if (parts.size() != 4) throw std::runtime_error("bad table line: " + line.toStdString());
        TDatagramCase c;
        c.name = parts[0];
        c.adifPort = parts[1] == "adif";
        // The first word is the outcome. A later word with '=' becomes an expectation, and a word
        // without '=' is the reject reason, the last such word winning. For example,
        // "comments=a_b|c" expects "a b", a CRLF, then "c".
        const QStringList words = parts[2].split(' ', Qt::SkipEmptyParts);
        c.outcome = words.value(0);
        for (qsizetype i = 1; i < words.size(); ++i) {
            const qsizetype eq = words[i].indexOf('=');
            if (eq < 0) {
                c.reason = words[i];
                continue;
            }
            QString v = words[i].mid(eq + 1);
            v.replace('_', ' ').replace('|', "\r\n");
            c.expect.insert(words[i].left(eq), v);
        }
        c.bytes = QByteArray::fromHex(parts[3].toLatin1());
        out.push_back(c);
    }
    return out;
}

const TDatagramCase& DatagramCase(const QString& name) {
    // The static is built on the first lookup and reused afterwards, so named lookups parse the
    // file only once.
    static const std::vector<TDatagramCase> table = DatagramTable();
    for (const TDatagramCase& c : table)
        if (c.name == name) return c;
    throw std::runtime_error("no datagram " + name.toStdString());
}

quint16 FreeUdpPort() {
    QUdpSocket s;
    // Port 0 lets the system pick an unused port. The socket closes when s goes out of scope,
    // which frees the port again for the caller.
    s.bind(QHostAddress::LocalHost, 0);
    return s.localPort();
}
