#pragma once
// The amateur-radio country file (cty.csv of the hamradio-files package) and its own rule for
// naming the entity of a call: an exact call first, else the longest prefix.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace cty {

struct Entity {
    QString mainPrefix;  // as written, without the "*" of entities that are no DXCC entity
    QString name;
    int arrl = 0;  // the ARRL entity number
    QString continent;
    int cq = 0, itu = 0;
    double lat = 0;
    double lonWest = 0;       // positive to the west, as the file has it
    double utcInverted = 0;   // UTC minus local, as the file has it
    bool waeOnly = false;     // marked "*": no DXCC entity
    QStringList prefixes;     // zone and other overrides removed, upper case
    QStringList exactCalls;   // without "=", overrides removed, upper case
};

// EInOutError when the file cannot be read, EConvertError naming a malformed line.
std::vector<Entity> ReadCtyCsv(const QString& path);

// The call signs of a contest call list (MASTER.SCP): one a line, "#" lines are comments.
QStringList ReadCallList(const QString& path);

// The country file's answer for a call: the ARRL number of its entity, or -1.
class Resolver {
public:
    explicit Resolver(const std::vector<Entity>& entities);
    int Arrl(const QString& call) const;
    const Entity* EntityOf(const QString& call) const;

private:
    const std::vector<Entity>& entities_;
    QHash<QString, int> exact_, prefix_;  // key -> index into entities
};

}  // namespace cty
