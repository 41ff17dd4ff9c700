/*
 * Checks that each message helper shows its box under its German caption, that InputBox returns
 * the default when no input is queued, and that an exception thrown in a click handler becomes an
 * error box. The recorder notes each box's kind, caption and text, and answers from the queues the
 * tests fill.
 */
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/exceptions.h"

#include "testutil.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform;

TEST(Dialogs, KindsCarryTheGermanTitles) {
    testutil::DialogRecorder rec;
    // One queued answer serves the one question below, so MessageQuestion returns false.
    rec.answers = {false};
    MessageError("e");
    EXPECT_FALSE(MessageQuestion("q"));
    MessageInformation("i");
    ShowMessage("p");
    ASSERT_EQ(rec.seen.size(), 4u);
    EXPECT_EQ(rec.seen[0].caption, "Fehler");
    EXPECT_EQ(rec.seen[1].caption, QString::fromUtf8("Best\u00e4tigen"));
    EXPECT_EQ(rec.seen[2].caption, "Information");
    EXPECT_EQ(rec.seen[3].caption, "Kivo");
}

TEST(Dialogs, InputBoxKeepsDefaultOnCancel) {
    testutil::DialogRecorder rec;
    EXPECT_EQ(InputBox("Band", "Welches Band?", "20m"), "20m");  // no input queued: cancelled
    rec.inputs = {"23cm"};
    EXPECT_EQ(InputBox("Band", "Welches Band?", "20m"), "23cm");
}

TEST(Application, HandlerErrorsShowInTheDefaultBoxAndTheProgramGoesOn) {
    testutil::DialogRecorder rec;
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] { throw EInOutError("Datei \"x.log\" fehlt"); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(rec.seen[0].kind, MsgKind::Error);
    EXPECT_EQ(rec.seen[0].text, "Datei \"x.log\" fehlt");
    // A second click shows a second box, so the first exception did not end the program or
    // disconnect the handler.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(rec.seen.size(), 2u);
}
