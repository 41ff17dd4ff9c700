#pragma once
// Where the programs keep their files.
//
// A Kivo run from its build folder, or from any folder it was unpacked into, keeps everything
// beside its executable, as it always did. An installed Kivo (the executable in <prefix>/bin,
// its shipped data in <prefix>/share/kivo, marked by the list "shipped.lst" there) keeps the
// operator's files in a folder of the operator's own, $XDG_DATA_HOME/Kivo (by default
// ~/.local/share/Kivo), and copies the shipped data into it:
//  - a shipped file missing from the operator's folder is copied there;
//  - a copy nobody changed since it was made follows a new version of the package;
//  - a file the operator or the program changed (DXCC.ini after the builder ran, a language
//    file edited by hand) is never touched again.
// What was copied is remembered in ".kivo-shipped" in the operator's folder.
#include <QString>
#include <QStringList>
#include <functional>

struct TProgramFolders {
    bool Installed = false;
    QString Program;  // what GetAppPath names, ending with "/"
    QString Shipped;  // the shipped data, ending with "/"; the program folder unless installed
};

// The name of the list of shipped files in an installed data folder ("<sha256> <name>" a line,
// as sha256sum writes it); its presence marks the installed layout.
inline constexpr const char* kShippedList = "shipped.lst";
// What the seeding copied into the operator's folder.
inline constexpr const char* kSeedState = ".kivo-shipped";

// The folders for an executable in exeDir; xdgDataHome and home as the environment gives
// them (an empty or relative XDG_DATA_HOME is not used, as the XDG rules say).
TProgramFolders ProgramFoldersFor(const QString& exeDir, const QString& xdgDataHome, const QString& home);

struct TSeedReport {
    QStringList Copied;   // new in the operator's folder
    QStringList Updated;  // an unchanged copy replaced by a newer shipped one
    QStringList Kept;     // changed by the operator or the program: left as it is
    QStringList Failed;   // "name: reason"; the operator's file stays as it was
};

// Brings the shipped files of shippedDir into programDir by the rules above. Makes the
// folders it needs; every copy is written whole and put in place in one step. EInOutError
// when the list of shipped files cannot be read.
TSeedReport SeedProgramFolder(const QString& shippedDir, const QString& programDir);
// Called after each file the seeding has put in place (a copy, the record): a test ends the
// process there, as a kill would.
void SetSeedStepHookForTesting(std::function<void()> hook);

// For the real run, before anything reads the program folder: nothing for a program run from
// its own folder; for an installed one the operator's folder is made (mode 0700 when it is new)
// and seeded. EInOutError naming the folder when it cannot be made; the files that could not
// be copied are in the report.
TSeedReport PrepareProgramFolder();

// PrepareProgramFolder for a program's start: a folder that cannot be made is shown in the
// default error box and gives false (the program ends); files that could not be copied are
// named in one message, and the program goes on.
bool PrepareProgramFolderAtStart();
