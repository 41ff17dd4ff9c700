#pragma once
// The table of WSJT-X datagrams in tests/data/wsjtx/datagrams.txt, for the reader's test and
// the receiver's.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <vector>

struct TDatagramCase {
    QString name;
    bool adifPort = false;
    QString outcome;                // "taken", "qso" or "reject"
    QMap<QString, QString> expect;  // key=value of the expectation; "_" a blank, "|" a line break
    QString reason;                 // for "reject": the reason's name
    QByteArray bytes;
};

std::vector<TDatagramCase> DatagramTable();
// A UDP port of this machine on which no one listens now.
quint16 FreeUdpPort();
const TDatagramCase& DatagramCase(const QString& name);
