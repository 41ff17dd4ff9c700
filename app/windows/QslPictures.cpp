/*
 * Maps call signs to QSL picture file names and back, lists a folder's matching pictures, and
 * works out where the slide show puts a card. A call's base name feeds both QslPictureName and the
 * search pattern of QslPictureFiles, and the file-name helpers undo that mapping for display.
 * CollectQslShow fills Files and Countries together, so the same index in both refers to the same
 * card.
 */
#include "QslPictures.h"

#include <QFileInfo>

#include <QDir>
#include <cmath>

QString QslPictureBase(const QString& call) {
    QString base = call;
    base.replace('/', '-');
    return base.toLower();
}

QString QslPictureName(const QString& folder, const QString& call, int n) {
    const QString base = folder + QslPictureBase(call);
    // The folder is joined as it is, so it must end with its delimiter: "/qsl/", QQ0ABC/P and n =
    // 2 give "/qsl/qq0abc-p_2.jpg".
    return n == 0 ? base + ".jpg" : base + "_" + QString::number(n) + ".jpg";
}

QString NextFreeQslPictureName(const QString& folder, const QString& call) {
    for (int n = 0;; ++n) {
        const QString name = QslPictureName(folder, call, n);
        // A broken symbolic link also counts as taken, since exists() follows the link; there is
        // no upper bound, and the loop ends at the first free n.
        if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink()) return name;
    }
}

namespace {
// The original's file search: "*" any run of characters, "?" any one, every other character
// itself, without regard to case. (The toolkit's name filters also take "[...]" as a set and
// give up on a pattern of many stars.) A star that fails goes back to the last one only, so the
// time stays the product of the two lengths at most.
bool MatchesPattern(const QString& name, const QString& pattern) {
    auto same = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
    qsizetype n = 0, p = 0, star = -1, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star >= 0) {
            // The last star takes one more character and matching goes on after it: "ab.jpg"
            // against "*.jpg" retries from n = 1, then from n = 2, where ".jpg" matches.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}
}  // namespace

QStringList QslFolderEntries(const QString& folder, const QString& pattern) {
    // An empty path would make QDir list the current directory.
    if (folder.isEmpty()) return {};
    const QDir dir(folder);
    QStringList entries;
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase))
        if (MatchesPattern(entry, pattern)) entries << entry;
    return entries;
}

QStringList QslPictureFiles(const QString& folder, const QString& call) {
    if (call.isEmpty()) return {};
    QStringList files;
    for (const QString& entry : QslFolderEntries(folder, QslPictureBase(call) + "*.jpg")) files << folder + entry;
    return files;
}

QString QslCallFromFileName(const QString& fileName) {
    const qsizetype underscore = fileName.indexOf('_');
    // "ea8-qq0abc_2.jpg" ends at 10 and gives EA8/QQ0ABC; an end of 0, or no ".jpg" at all, gives
    // an empty call.
    const qsizetype end = underscore >= 0 ? underscore : fileName.indexOf(".jpg");
    QString call = end > 0 ? fileName.left(end) : QString();
    call.replace('-', '/');
    return call.toUpper();
}

QString QslViewerCaption(const QString& fileName) {
    const qsizetype underscore = fileName.indexOf('_');
    if (underscore < 0) return "QSL";
    const QString rest = fileName.mid(underscore + 1);
    return "QSL \"" + rest.left(std::max<qsizetype>(0, rest.size() - 4)) + "\"";
}

QString QslInfoLine(const QString& fileName) {
    QString line = fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
    const qsizetype underscore = line.indexOf('_');
    if (underscore >= 0) line.replace(underscore, 1, ":  ");
    line.replace('-', '/');
    return line.toUpper();
}

// std::nearbyint rounds in the current mode: 2.5 gives 2, and 3.5 gives 4.
int RoundHalfEven(double value) { return int(std::nearbyint(value)); }  // the default mode: to even

TCardLayout QslCardLayout(int w, int h, int t, int b, int i, int pw, int ph) {
    const int available = h - t - b - i - 20;
    TCardLayout c;
    // With w 1920, h 1080, t 145, b 52 and i 20, available is 843; a 1200 x 1600 picture becomes
    // 632 x 843 (632.25 rounded), with left 644 and top 150.
    if (ph > available && ph > 0) {
        c.height = available;
        c.width = RoundHalfEven(double(pw) * available / ph);
    } else if (pw > w && pw > 0) {
        c.width = w;
        c.height = RoundHalfEven(double(ph) * w / pw);
    } else {
        c.width = pw;
        c.height = ph;
    }
    c.left = RoundHalfEven((w - c.width) / 2.0);
    c.top = t + RoundHalfEven((available - c.height) / 2.0) + 5;
    return c;
}

TQslShowLists CollectQslShow(const QString& folder, const TEntityLookup& entity) {
    TQslShowLists lists;
    for (const QString& entry : QslFolderEntries(folder, "*.jpg")) {
        lists.Files << folder + entry;
        lists.Countries << entity(QslCallFromFileName(entry));
    }
    return lists;
}
