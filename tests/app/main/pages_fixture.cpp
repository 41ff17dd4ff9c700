/*
 * Sets up the folder and window the page tests work on. SetUp pins the clock and clears the
 * reference lookups. WriteLog writes test.log and a Kivo.ini that names it as the last log. Open
 * then builds and shows the main window, which opens that log from those settings, and LogLines
 * reads the file back. WriteLog has to come before Open, or the window finds no log to open.
 */
#include "pages_fixture.h"

#include "app/main/ReferenceSeams.h"
#include "platform/sysutils.h"

#include <QFile>
#include <QTabWidget>

TDS Qso(int nr, const QString& call, const QString& date, const QString& utc, const QString& txPwr,
        const QString& qslOut, const QString& qslIn) {
    TDS ds;
    ds[dsNr] = QString::number(nr);
    ds[dsDate] = date;
    ds[dsUtc] = utc;
    ds[dsBand] = "20m";
    ds[dsMode] = "SSB";
    ds[dsCall] = call;
    ds[dsRstTx] = "59";
    ds[dsRstRx] = "57";
    ds[dsName] = "Hans";
    ds[dsTxPwr] = txPwr;
    ds[dsQslOut] = qslOut;
    ds[dsQslIn] = qslIn;
    return ds;
}

void PagesTest::SetUp() {
    platform::SetClockForTesting(platform::EncodeDate(2024, 6, 15) + platform::EncodeTime(12, 0, 0));
    ReferenceLookups() = TReferenceLookups{};
}

void PagesTest::TearDown() {
    form.reset();
    ReferenceLookups() = TReferenceLookups{};
    platform::SetClockForTesting(std::nullopt);
}

void PagesTest::WriteLog(const std::vector<TDS>& records, const QByteArray& extraIni) {
    QFile::remove(dir.file("test.log"));  // a new log is made only where none is
    TLogFile log(dir.file("test.log"));
    log.CreateNew();
    for (const TDS& ds : records) log.AppendRecord(ds);
    dir.write("Kivo.ini", "[Allgemein]\r\nLastLogFileName=test.log\r\n" + extraIni);
}

void PagesTest::Open() {
    form = std::make_unique<TMainForm>();
    form->show();
}

QList<QByteArray> PagesTest::LogLines() const {
    QByteArray data = dir.read("test.log");
    // Dropping the final CRLF keeps split from adding an empty last line: "H\r\nA\r\n" gives "H"
    // and "A".
    if (data.endsWith("\r\n")) data.chop(2);
    QList<QByteArray> lines = data.split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    return lines;
}

QWidget* PagesTest::CurrentPage() const { return form->MainPageControl->currentWidget(); }
