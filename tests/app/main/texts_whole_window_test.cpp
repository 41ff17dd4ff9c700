// Every window at its default size, in either delivered language: no caption, label, button
// or box title is cut by its control, no function-key caption runs into its neighbour, and the
// log list shows a call with a prefix whole.
#include "mainwin_fixture.h"

#include "app/main/EingabePage.h"
#include "app/main/LogGrid.h"
#include "app/windows/About.h"
#include "app/windows/Clock.h"
#include "app/windows/Dateiformate.h"
#include "app/windows/Doppelt.h"
#include "app/windows/DxccInfo.h"
#include "app/windows/HotKey.h"
#include "app/windows/Map.h"
#include "app/windows/QslInShow.h"
#include "converter/LogConverterForm.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

const QStringList kRecords = {"1;01.05.2024;10:00:00;20m;SSB;EA8/DL1ABC;59;59;A01;Hans;Berlin;JO62QM;100W;;;"};
const char* const kLanguages[] = {"deutsch.lng", "english.lng"};

QString Plain(QString text) {
    text.replace("&&", "\x01");
    text.remove('&');
    return text.replace('\x01', '&');
}

QString NameOf(const QWidget* w) {
    return (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
}

// The texts in sight under `root` that their control cuts, as "name: text".
QSet<QString> CutTexts(QWidget* root) {
    QSet<QString> cut;
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        if (!w->isVisible()) continue;
        const QFontMetrics fm(w->font());
        auto note = [&](const QString& text) { cut << NameOf(w) + ": " + text; };
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString t = l->text();
            if (t.isEmpty() || Qt::mightBeRichText(t) || l->textFormat() == Qt::RichText) continue;
            const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
            const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0) |
                              (l->buddy() ? Qt::TextShowMnemonic : 0);
            const QRect need = fm.boundingRect(QRect(0, 0, l->wordWrap() ? r.width() : 1 << 20, 1 << 20), flags, t);
            // A line is cut at the sides; wrapped text also when its lines need more height.
            if (need.width() > r.width() || (l->wordWrap() && need.height() > r.height() + 2)) note(t);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            QStyle::SubElement contents;
            if (qobject_cast<QCheckBox*>(b)) contents = QStyle::SE_CheckBoxContents;
            else if (qobject_cast<QRadioButton*>(b)) contents = QStyle::SE_RadioButtonContents;
            else if (qobject_cast<QPushButton*>(b)) contents = QStyle::SE_PushButtonContents;
            else continue;
            QStyleOptionButton o;
            o.initFrom(b);
            o.text = b->text();
            o.icon = b->icon();
            o.iconSize = b->iconSize();
            const QRect room = b->style()->subElementRect(contents, &o, b);
            const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            if (!b->text().isEmpty() && fm.horizontalAdvance(Plain(b->text())) + icon > room.width())
                note(b->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (!g->title().isEmpty() && fm.horizontalAdvance(Plain(g->title())) + 16 > g->width()) note(g->title());
        }
    }
    return cut;
}

// Every page of every tab control in sight once, with what is cut there.
QSet<QString> CutTextsOnEveryPage(QWidget* window) {
    QSet<QString> cut = CutTexts(window);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QTest::qWait(0);
            cut += CutTexts(window);
        }
        tabs->setCurrentIndex(was);
    }
    return cut;
}

std::string Join(const QSet<QString>& texts) {
    QStringList l(texts.begin(), texts.end());
    l.sort();
    return l.join(" | ").toStdString();
}

class TextsWholeTest : public MainWinTest {
protected:
    // The side windows the language file reaches, made before it is loaded as at start.
    struct SideWindows {
        TLogConverterForm converter;
        TDoppeltForm duplicates;
        THotKeyForm shortcuts;
        TDateiformateForm fileTypes;
        TAboutForm about;
        TQslInShowForm viewer;
        TDxccInfoForm dxccInfo;
        TMapForm map;
        std::vector<QWidget*> All() {
            return {&converter, &duplicates, &shortcuts, &fileTypes, &about, &viewer, &dxccInfo, &map};
        }
    };
    std::unique_ptr<TMainForm> StartIn(const char* language) {
        // Every function key bound, every plain field shown: the captions at their longest.
        return StartInLanguage(language, kRecords,
                               {"[Buttons]", "BF1=a", "BF2=b", "BF3=c", "BF4=d", "BF5=g", "BF6=j", "BF7=k", "BF8=l",
                                "BF9=e", "BF10=f", "BF11=h", "BF12=i", "[ShowAtStartUp]", "e=1", "f=1", "h=1", "i=1",
                                "j=1", "k=1", "l=1"});
    }
};

}  // namespace

TEST_F(TextsWholeTest, NoTextOfTheMainWindowIsCut) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        auto form = StartIn(language);
        EXPECT_EQ(Join(CutTextsOnEveryPage(form.get())), "");
    }
}

TEST_F(TextsWholeTest, NoTextOfASideWindowIsCut) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        SideWindows side;
        auto form = StartIn(language);
        for (QWidget* w : side.All()) {
            SCOPED_TRACE(w->objectName().toStdString());
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            EXPECT_EQ(Join(CutTextsOnEveryPage(w)), "");
            w->hide();
        }
    }
}

TEST_F(TextsWholeTest, FunctionKeyCaptionsStandApartAndNoFieldNameIsSplit) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        auto form = StartIn(language);
        TEingabePage& e = *form->EingabeTS;
        form->MainPageControl->setCurrentWidget(&e);
        QTest::qWait(0);
        for (int n = 1; n <= 12; ++n) {
            QLabel* b = e.B[size_t(n - 1)];
            SCOPED_TRACE(b->text().toStdString());
            const QFontMetrics fm = b->fontMetrics();
            const QRect room = b->contentsRect();
            // What one line must hold: "F7:", and each name with its comma.
            QStringList pieces = b->text().section(": ", 1).split(", ");
            for (int i = 0; i + 1 < pieces.size(); ++i) pieces[i] += ',';
            pieces << b->text().section(": ", 0, 0) + ':';
            for (const QString& piece : pieces)
                EXPECT_LE(fm.horizontalAdvance(piece), room.width()) << piece.toStdString() << " is split";
            // The key on the line of its first name ("F4: Mode" is one line), wherever the
            // smallest caption font (6.5 points) lets it.
            const QString keyWithName = b->text().section(", ", 0, 0) + (b->text().contains(", ") ? "," : "");
            QFont smallest = b->font();
            smallest.setPointSizeF(6.5);
            if (QFontMetrics(smallest).horizontalAdvance(keyWithName) <= room.width())
                EXPECT_LE(fm.horizontalAdvance(keyWithName), room.width()) << keyWithName.toStdString() << " breaks after its key";
            // Room between a caption and the next.
            EXPECT_GE(room.left(), 2);
            EXPECT_LE(room.right(), b->width() - 3);
            EXPECT_GE(b->height(), 2 * fm.lineSpacing()) << "two lines of caption";
        }
    }
}

TEST_F(TextsWholeTest, TheLogListShowsACallWithAPrefixWhole) {
    auto form = StartIn("deutsch.lng");
    TLogGrid* list = form->ListeStringGrid;
    const QString call = list->Cells(5, 1);
    ASSERT_EQ(call, "EA8/DL1ABC");
    EXPECT_GE(list->ColWidth(5), list->fontMetrics().horizontalAdvance(call) + 10) << "the cell cuts it";
}
