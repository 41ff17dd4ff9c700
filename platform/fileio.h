#pragma once
// Whole-file reads and the durable replace that every rewritten file goes through.
#include <QByteArray>
#include <QString>

namespace platform {

bool FileExists(const QString& path);
// The whole file; EInOutError naming the file when it cannot be read.
QByteArray ReadWholeFile(const QString& path);

// True when the file exists and may not be written: its access rights refuse it, or, for a
// process that may write anything, no write permission is set at all (a file made read-only).
bool IsReadOnlyFile(const QString& path);
// EInOutError with the message of a log that cannot be opened for writing when the file is
// read-only (as IsReadOnlyFile says); nothing otherwise.
void CheckWritable(const QString& path);

// A new content for a file, written to a complete copy beside it and put in its place in one
// step, so the file holds either its old or its new content at every moment.
//  - A read-only target is refused before anything is written (CheckWritable).
//  - A target that is a symbolic link is replaced where the link leads: the file it points to
//    gets the new content (its copy lies in that file's folder) and the link stays as it is. A
//    link that leads to no file is refused; nothing is made through it.
//  - The copy has a name of its own, made from the file name of copyPath (default target +
//    ".tmp"): ".~kivo-" and six letters or digits go before its last extension ("x.tmp" gives
//    "x.~kivo-a1B2c3.tmp"). It is created exclusively, never through a link and never over any
//    file, so nothing of that name but the program's own copy is ever removed. Copies of the
//    same name pattern that a killed run left (the program's own, no longer locked by a running
//    step) are removed first.
//  - The copy takes the target's mode, and its owner and group where the process may set
//    them; a new target gets the usual mode for new files.
//  - Commit flushes the copy to the disk and renames it over the target; CommitNew moves it into
//    place only while nothing at all (no file, no link) lies at the target's name. A replacement
//    that is destroyed without a successful commit removes its copy: the target stays as it was.
// Every failure is an EInOutError naming the file.
class TFileReplacement {
public:
    explicit TFileReplacement(const QString& target, const QString& copyPath = QString());
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    void Write(const char* data, qsizetype size);
    void Write(const QByteArray& data) { Write(data.constData(), data.size()); }
    void Commit();
    void CommitNew();
    // Gives the copy up at once (the destructor does the same for a copy not committed).
    void Discard();
    const QString& CopyPath() const { return copy_; }
    // For a library that opens its output by name: a name that reaches this very copy (the
    // open file itself, "/proc/self/fd/N"), so it can lead to no other file. What the library
    // writes there is committed like what Write wrote.
    QString OpenCopyName() const;

private:
    void Flush();
    void WriteOut(const char* data, qsizetype size);
    void Finish(bool replace);
    QString target_;  // as the caller named it, for the messages
    QString real_;    // the file that gets the content: the target, or where its link leads
    QString copy_;
    int fd_ = -1;
    QByteArray buf_;
};

// The whole content through one TFileReplacement.
void WriteFileAtomic(const QString& target, const QByteArray& data, const QString& tmpPath = QString());
// A new file with this content, made as a complete copy and moved into place with CommitNew:
// an EInOutError, with nothing made, when anything (a file, a folder, a link, even one that
// leads nowhere) already lies at the name.
void CreateFileAtomic(const QString& target, const QByteArray& data, const QString& tmpPath = QString());

// A folder of this user's own in the temporary folder ("Kivo-" and the user's number), mode
// 0700, made when missing. One that another user made, that is a link, or that others may
// enter, is never used: a fresh private folder is made in its place. EInOutError when none
// can be made.
QString PrivateTempFolder();

// What tells a file rewritten from the one read before: its identity, size and times. A file
// changed within the file system's time tick may be rewritten keeping all of them: `recent`
// says the stamp was taken that soon after a change, so a cache reads such a file again.
struct FileStamp {
    bool exists = false;
    long long size = 0, mtimeNs = 0, ctimeNs = 0;
    unsigned long long ino = 0, dev = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const QString& path, bool* recent = nullptr);

// The reason of the last failed system call, in words.
QString LastSystemError();

}  // namespace platform
