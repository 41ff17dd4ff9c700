/*
 * Reads an ini file once into a list of sections, each holding a list of key/value entries. Hash
 * indexes of case-folded names sit beside both lists, so lookups need no scan while the original
 * order and spelling are kept for writing. Every Read goes through FindEntry, and every Write goes
 * through SectionFor and Section::Set, which add a missing section or key at the end. Erasing
 * shifts positions, so the matching index is rebuilt after any erase. ToBytes writes the lists
 * back in order, and UpdateFile replaces the file with them through WriteFileAtomic.
 */
#include "inifile.h"

#include "codec.h"
#include "fileio.h"
#include "sysutils.h"

namespace platform {

// Lines before any section header and lines without '=' are dropped, and a key repeated in a
// section keeps its last value through Set. The key is trimmed but the value is not: "Call =
// DL1ABC " gives key "Call" and value " DL1ABC ".
TMemIniFile::TMemIniFile(const QString& fileName) : fileName_(fileName) {
    if (!FileExists(fileName)) return;
    const QString text = FromAnsi(ReadWholeFile(fileName));
    Section* current = nullptr;
    for (QString line : text.split('\n')) {
        // Splitting on '\n' leaves the '\r' of CR LF line ends, which would otherwise end up in
        // headers and values.
        if (line.endsWith('\r')) line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(';')) continue;
        if (trimmed.startsWith('[') && trimmed.endsWith(']')) {
            // "[ Main ]" names section "Main"; a header seen again, in any case, reopens the
            // existing section, so its keys merge into it.
            current = &SectionFor(trimmed.mid(1, trimmed.size() - 2).trimmed());
            continue;
        }
        if (!current) continue;
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        current->Set(line.left(eq).trimmed(), line.mid(eq + 1));
    }
}

// The index maps a case-folded key to its position in entries, so it stays right only while
// entries change at the end; that is why an erase calls Reindex.
TMemIniFile::Entry* TMemIniFile::Section::Find(const QString& key) {
    const auto it = index.constFind(key.toCaseFolded());
    return it == index.constEnd() ? nullptr : &entries[*it];
}

const TMemIniFile::Entry* TMemIniFile::Section::Find(const QString& key) const {
    const auto it = index.constFind(key.toCaseFolded());
    return it == index.constEnd() ? nullptr : &entries[*it];
}

void TMemIniFile::Section::Set(const QString& key, const QString& value) {
    if (Entry* e = Find(key)) { e->value = value; return; }
    // The position is taken before push_back, so it equals the new entry's place; the entry keeps
    // the caller's spelling for ToBytes.
    index.insert(key.toCaseFolded(), entries.size());
    entries.push_back({key, value});
}

void TMemIniFile::Section::Reindex() {
    index.clear();
    for (size_t i = 0; i < entries.size(); ++i) index.insert(entries[i].key.toCaseFolded(), i);
}

const TMemIniFile::Section* TMemIniFile::FindSection(const QString& name) const {
    const auto it = sectionIndex_.constFind(name.toCaseFolded());
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[*it];
}

TMemIniFile::Section* TMemIniFile::FindSection(const QString& name) {
    const auto it = sectionIndex_.constFind(name.toCaseFolded());
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[*it];
}

// The returned reference points into sections_ and lasts only until the next new section, because
// push_back may move the vector.
TMemIniFile::Section& TMemIniFile::SectionFor(const QString& name) {
    if (Section* s = FindSection(name)) return *s;
    sectionIndex_.insert(name.toCaseFolded(), sections_.size());
    sections_.push_back({name, {}, {}});
    return sections_.back();
}

const TMemIniFile::Entry* TMemIniFile::FindEntry(const QString& section, const QString& key) const {
    const Section* s = FindSection(section);
    return s ? s->Find(key) : nullptr;
}

QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const Entry* e = FindEntry(section, key);
    return e ? e->value : def;
}

int TMemIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const Entry* e = FindEntry(section, key);
    return e ? StrToIntDef(e->value, def) : def;
}

bool TMemIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    // Goes through ReadInteger with def as 1 or 0, so a missing or non-integer value gives def;
    // "2" gives true, "-1" gives true, "0" gives false.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double TMemIniFile::ReadFloat(const QString& section, const QString& key, double def) const {
    const Entry* e = FindEntry(section, key);
    double v;
    return (e && TryStrToFloat(e->value, v)) ? v : def;
}

void TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    SectionFor(section).Set(key, value);
}

void TMemIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void TMemIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TMemIniFile::WriteFloat(const QString& section, const QString& key, double value) {
    WriteString(section, key, FloatToStr(value));
}

bool TMemIniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TMemIniFile::ValueExists(const QString& section, const QString& key) const {
    return FindEntry(section, key) != nullptr;
}

QStringList TMemIniFile::ReadSections() const {
    QStringList out;
    for (const Section& s : sections_) out << s.name;
    return out;
}

QStringList TMemIniFile::ReadSection(const QString& section) const {
    QStringList out;
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->entries) out << e.key;
    return out;
}

void TMemIniFile::EraseSection(const QString& section) {
    const auto it = sectionIndex_.constFind(section.toCaseFolded());
    if (it == sectionIndex_.constEnd()) return;
    // The erase moves every later section down one place, so the whole index is rebuilt: erasing
    // position 1 of 3 moves the third section to position 1.
    sections_.erase(sections_.begin() + qsizetype(*it));
    sectionIndex_.clear();
    for (size_t i = 0; i < sections_.size(); ++i) sectionIndex_.insert(sections_[i].name.toCaseFolded(), i);
}

void TMemIniFile::DeleteKey(const QString& section, const QString& key) {
    // The index is rebuilt only when erase_if actually removed something.
    if (Section* s = FindSection(section))
        if (std::erase_if(s->entries, [&](const Entry& e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; })) s->Reindex();
}

// Each section is written as its header, its entries in order, and an empty line.
QByteArray TMemIniFile::ToBytes() const {
    QByteArray out;
    for (const Section& s : sections_) {
        out += '[';
        AppendAnsi(out, s.name);
        out += "]\r\n";
        for (const Entry& e : s.entries) {
            AppendAnsi(out, e.key);
            out += '=';
            AppendAnsi(out, e.value);
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

void TMemIniFile::UpdateFile() const { WriteFileAtomic(fileName_, ToBytes()); }

}  // namespace platform
