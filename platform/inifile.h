#pragma once
// The in-memory ini file: read once, changed in memory, written whole by UpdateFile.
// Sections and keys are matched without regard to case; their order is kept.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

class TMemIniFile {
public:
    // A missing file reads as empty; an unreadable one is an EInOutError.
    explicit TMemIniFile(const QString& fileName);

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Integers and Booleans: a value that is no integer gives the default; any integer but 0 is true.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    // Decimal numbers in the regional format (decimal comma); unreadable values give the default.
    double ReadFloat(const QString& section, const QString& key, double def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteFloat(const QString& section, const QString& key, double value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const;  // the keys
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Writes the whole memory copy to the file (Windows-1252, CR LF), replacing it in one step.
    void UpdateFile() const;
    QByteArray ToBytes() const;

private:
    struct Entry { QString key, value; };
    // Keys are found through an index of their case-folded names: files of many thousand
    // keys (the DXCC prefixes) must not cost a scan per key.
    struct Section {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, size_t> index;
        Entry* Find(const QString& key);
        const Entry* Find(const QString& key) const;
        void Set(const QString& key, const QString& value);
        void Reindex();
    };
    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
    Section& SectionFor(const QString& name);
    const Entry* FindEntry(const QString& section, const QString& key) const;

    QString fileName_;
    std::vector<Section> sections_;
    // The sections by their case-folded names, for the same reason as the keys.
    QHash<QString, size_t> sectionIndex_;
};

}  // namespace platform
