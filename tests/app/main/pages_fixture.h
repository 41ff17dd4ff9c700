#pragma once
// A program folder with a settings file and a log, and the main window built on it.
#include "support/testutil.h"

#include "app/main/MainForm.h"
#include "logfile/LogFileAccess.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A QSO with the fields the tests look at; the others as a plain QSO has them.
TDS Qso(int nr, const QString& call, const QString& date = "01.05.2024", const QString& utc = "10:00:00",
        const QString& txPwr = "100W", const QString& qslOut = QString(), const QString& qslIn = QString());

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "test.log" with these records and the settings that open it at start.
    void WriteLog(const std::vector<TDS>& records, const QByteArray& extraIni = QByteArray());
    // Builds the main window on the folder (its settings pass opens the log).
    void Open();
    // The lines of the log file, header included, without line ends.
    QList<QByteArray> LogLines() const;
    QWidget* CurrentPage() const;

    testutil::TempAppDir dir;
    testutil::DialogRecorder dialogs;
    std::unique_ptr<TMainForm> form;
};
