#pragma once
// The QSL-card pictures: JPEG files in the QSL folder, named after the sending station's call.
// qq0abc-p.jpg is the first picture of QQ0ABC/P, qq0abc-p_1.jpg, qq0abc-p_2.jpg ... the further
// ones. Shared by the edit page, the viewer, the slide show and the screen saver.
#include <QString>
#include <QStringList>
#include <functional>

// The base name of a call's pictures: every "/" as "-", in lower case.
QString QslPictureBase(const QString& call);
// The n-th picture of a call in the folder (which ends with its delimiter): n = 0 is the first
// (base + ".jpg"), n >= 1 a further one (base + "_n.jpg").
QString QslPictureName(const QString& folder, const QString& call, int n = 0);
// The first of those names that no file has.
QString NextFreeQslPictureName(const QString& folder, const QString& call);

// The entries of the folder matching the pattern as the original's file search matches it
// ("*" and "?" the only wildcards, without regard to case), files of any attributes, sorted by
// name.
QStringList QslFolderEntries(const QString& folder, const QString& pattern);
// The pictures of a call: folder + every entry matching base + "*.jpg". An empty call has
// none (the bare pattern would take every card of the folder).
QStringList QslPictureFiles(const QString& folder, const QString& call);

// The call sign a picture's file name (without folder) stands for: the text before the first
// "_", or before ".jpg" (exactly so) in a name without "_"; upper case, "-" read as "/".
QString QslCallFromFileName(const QString& fileName);
// The viewer's caption for a picture: QSL "n" for base_n.jpg, plain QSL without "_".
QString QslViewerCaption(const QString& fileName);
// The slide show's info line: EA8/QQ0ABC:  2 for ea8-qq0abc_2.jpg, QQ0ABC for qq0abc.jpg.
QString QslInfoLine(const QString& fileName);

// ---- the slide show's arithmetic ----------------------------------------------------------

// A quotient taken to the nearest whole number, a half going to the even neighbour.
int RoundHalfEven(double value);

struct TCardLayout {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TCardLayout&) const = default;
};
// Where a picture of pw x ph goes on a screen of w x h with a top band of t, a bottom band of b
// and an info line of i pixels: scaled down to the free height, or to the width, never up.
TCardLayout QslCardLayout(int w, int h, int t, int b, int i, int pw, int ph);

// The slide show's two lists: every "*.jpg" of the folder and the entity of its call.
struct TQslShowLists {
    QStringList Files;      // folder + entry name
    QStringList Countries;  // DXCC entity of the call, empty when none
};
using TEntityLookup = std::function<QString(const QString& call)>;
TQslShowLists CollectQslShow(const QString& folder, const TEntityLookup& entity);
