// The main window in either delivered language at its default size: every tab in sight, labels
// on their fields, and the toolkit's own date texts in the program's language.
#include "mainwin_fixture.h"

#include "app/main/EingabePage.h"
#include "app/main/LinksTab.h"
#include "app/main/OptionenPage.h"
#include "app/windows/Doppelt.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {
const QStringList kOne = {"1;01.05.2024;10:00:00;20m;SSB;DL1AB;59;59;A01;Hans;Berlin;JO62QM;100W;;;"};
const char* const kLanguages[] = {"deutsch.lng", "english.lng"};

// Makes every page that holds `w` the current page of its tab widget.
void BringInSight(QWidget* w) {
    for (QWidget* c = w; c->parentWidget(); c = c->parentWidget()) {
        QWidget* stack = c->parentWidget();
        auto* tabs = stack->parentWidget() ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(c) >= 0) tabs->setCurrentWidget(c);
    }
}
}  // namespace

class LanguageLayoutTest : public MainWinTest {
protected:
    // The main window on a log in that delivered language, shown at its default size: the
    // settings' size, or the least its pages need when that is larger.
    std::unique_ptr<TMainForm> StartIn(const char* language) {
        dir.write(language, testutil::ReadFile(QStringLiteral(KIVO_BIN_DIR "/") + language));
        auto form = StartOnLog(kOne, {"[Language]", QString("Language=") + language});
        form->LoadLanguage();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
};

TEST_F(LanguageLayoutTest, EveryTabIsInSightAtTheDefaultSize) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        auto form = StartIn(language);
        std::vector<QTabBar*> bars;
        for (QTabWidget* tabs : form->findChildren<QTabWidget*>()) bars.push_back(tabs->tabBar());
        for (QTabBar* bar : form->findChildren<QTabBar*>())
            if (!qobject_cast<QTabWidget*>(bar->parentWidget())) bars.push_back(bar);
        ASSERT_GE(bars.size(), 5u);
        for (QTabBar* bar : bars) {
            BringInSight(bar);
            QTest::qWait(0);
            ASSERT_TRUE(bar->isVisible()) << bar->parentWidget()->objectName().toStdString();
            const std::string name = (bar->objectName().isEmpty() ? bar->parentWidget() : bar)->objectName().toStdString();
            for (QToolButton* arrow : bar->findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible()) << name;
            for (int i = 0; i < bar->count(); ++i)
                EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << name << ": " << bar->tabText(i).toStdString();
        }
    }
}

// The links tab, twelfth of the option page, has no line in the language files: its texts
// follow the language loaded, and its controls stay in sight at the default size.
TEST_F(LanguageLayoutTest, TheLinksTabFollowsTheLanguageAndFits) {
    const std::pair<const char*, const char*> want[] = {{"deutsch.lng", "Adresse"}, {"english.lng", "Address"}};
    for (const auto& [language, address] : want) {
        SCOPED_TRACE(language);
        auto form = StartIn(language);
        QTabWidget* options = form->OptionenTS->OptionenPageControl;
        ASSERT_EQ(options->count(), 12);
        EXPECT_EQ(options->tabText(11), "Links");
        TLinksTab* links = form->OptionenTS->LinksTS;
        BringInSight(links);
        QTest::qWait(0);
        EXPECT_EQ(links->WsjtxAdresseLabel->text(), address);
        for (QWidget* w : links->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(links) || qobject_cast<QTabWidget*>(w)) continue;
            const QRect r(w->mapTo(links, QPoint(0, 0)), w->size());
            EXPECT_TRUE(links->rect().contains(r)) << w->objectName().toStdString();
        }
        for (QLabel* l : links->findChildren<QLabel*>()) {
            if (l->wordWrap()) continue;
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();
        }
    }
    // A switch of the language while the window runs.
    auto form = StartIn("deutsch.lng");
    dir.write("english.lng", testutil::ReadFile(QStringLiteral(KIVO_BIN_DIR "/english.lng")));
    form->Logbook->Ini->WriteString("Language", "Language", "english.lng");
    form->LoadLanguage();
    EXPECT_EQ(form->OptionenTS->LinksTS->WsjtxAdresseLabel->text(), "Address");
}

// The label's text ends just above its field and starts where the field starts.
void ExpectOnItsField(QWidget* parent, const char* labelName, const char* fieldName) {
    auto* label = parent->findChild<QLabel*>(labelName);
    auto* field = parent->findChild<QWidget*>(fieldName);
    ASSERT_TRUE(label && field) << labelName;
    ASSERT_EQ(label->parentWidget(), field->parentWidget()) << labelName;
    // Where the label draws its text, in the parent's coordinates.
    const QRect l = label->style()
                        ->itemTextRect(label->fontMetrics(), label->contentsRect(), int(label->alignment()), true,
                                       label->text())
                        .translated(label->pos());
    const QRect f = field->geometry();
    EXPECT_LE(l.bottom(), f.top()) << labelName;
    EXPECT_LE(f.top() - l.bottom(), 8) << labelName << ": text ends at " << l.bottom() << ", field begins at " << f.top();
    EXPECT_NEAR(l.left(), f.left(), 2) << labelName;
}

TEST_F(LanguageLayoutTest, LabelsSitOnTheirFields) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        auto form = StartIn(language);
        auto* box = form->findChild<QGroupBox*>("QslInGroupBox");
        ASSERT_TRUE(box);
        BringInSight(box);
        QTest::qWait(0);
        for (auto [label, field] : {std::pair{"qslCallLabel", "qslCallEdit"}, {"qslDateLabel", "qslDateEdit"},
                                    {"qslUtcLabel", "qslUtcEdit"}, {"qslInDateLabel", "qslInDatePicker"}})
            ExpectOnItsField(box, label, field);
        // The entry mask, whose second row is as high as the comments memo.
        BringInSight(form->EingabeTS);
        QTest::qWait(0);
        for (auto [label, field] : {std::pair{"CallLabel", "CallEdit"}, {"QthLabel", "QthEdit"}, {"NameLabel", "NameEdit"},
                                    {"QslOutLabel", "QslOutPicker"}, {"QslInLabel", "QslInPicker"}})
            ExpectOnItsField(form->EingabeTS, label, field);
    }
}

TEST_F(LanguageLayoutTest, TheToolkitsDateTextsFollowTheLanguage) {
    const std::pair<const char*, const char*> want[] = {{"deutsch.lng", "Mittwoch, 16. Dezember 2026"},
                                                        {"english.lng", "Wednesday, 16. December 2026"},
                                                        {"deutsch.lng", "Mittwoch, 16. Dezember 2026"}};
    auto form = StartIn("deutsch.lng");
    QDateEdit* picker = form->EingabeTS->DatePicker;
    picker->setDate(QDate(2026, 12, 16));
    for (const auto& [language, text] : want) {
        SCOPED_TRACE(language);
        dir.write(language, testutil::ReadFile(QStringLiteral(KIVO_BIN_DIR "/") + language));
        form->Logbook->Ini->WriteString("Language", "Language", language);
        form->LoadLanguage();
        EXPECT_EQ(picker->text(), QString::fromUtf8(text));  // the editor made before the switch
        EXPECT_EQ(QDateEdit().locale().monthName(12), QString::fromUtf8(text).section(' ', 2, 2));
        EXPECT_EQ(QLocale().dayName(3), QString::fromUtf8(text).section(',', 0, 0));
    }
}

TEST_F(LanguageLayoutTest, TheDuplicateNoticeShowsItsValuesWhole) {
    TDoppeltForm notice;
    std::vector<std::pair<QString, QString>> lines;
    for (const char* name : {"#", "Date", "UTC", "Band", "Mode", "Call", "RST TX", "RST RX", "DOK", "Name", "QTH",
                             "Locator", "TX Pwr", "Comments", "QSL Out", "QSL In"})
        lines.emplace_back(name, "x");
    notice.SetValues(lines);
    notice.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
    QTableWidget* table = notice.ValueListEditor;
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    const QHeaderView* header = table->horizontalHeader();
    EXPECT_LE(header->sectionPosition(1) + header->sectionSize(1), table->viewport()->width());
    EXPECT_EQ(header->sectionSize(0), 150);
}
