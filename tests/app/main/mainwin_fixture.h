#pragma once
// A temporary program folder, recorded message boxes, a fixed time zone and recognisable
// interface texts, for tests that build the real main window.
#include "app/main/MainForm.h"
#include "app/language/UiText.h"
#include "platform/codec.h"
#include "platform/timezone.h"
#include "support/testutil.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>
#include <memory>

class MainWinTest : public ::testing::Test {
protected:
    testutil::TempAppDir dir;
    testutil::DialogRecorder dialogs;

    void SetUp() override {
        platform::SetTimeZoneBiasForTesting(std::optional<int>(-60));
        for (QString& t : language::MutableUiText()) t.clear();
        language::MutableUiText()[7] = "Keine ganze Zahl";
        language::MutableUiText()[8] = "Neue Log-Datei...";
        language::MutableUiText()[9] = "Log-Datei";
        language::MutableUiText()[10] = "\" existiert nicht!";
        language::MutableUiText()[11] = "Neue Log-Datei";
        language::MutableUiText()[12] = "Name der Log-Datei:";
        language::MutableUiText()[13] = "\" existiert bereits als \"";
        language::MutableUiText()[43] = "Das Call muss immer gepr\u00fcft werden";
    }
    void TearDown() override {
        platform::SetTimeZoneBiasForTesting(std::nullopt);
        for (QString& t : language::MutableUiText()) t.clear();
    }

    std::unique_ptr<TMainForm> Start() { return std::make_unique<TMainForm>(); }
    // The main window on "dl.log" with these records, UTC as the local clock, and further
    // lines of Kivo.ini.
    std::unique_ptr<TMainForm> StartOnLog(const QStringList& records, const QStringList& iniExtra = {}) {
        WriteLog("dl.log", records);
        WriteIni(QStringList{"[Allgemein]", "LastLogFileName=dl.log", "UtcDiffAuto=0", "UtcDiff=0"} + iniExtra);
        return Start();
    }
    // The same in a shipped language (its file copied from the build), loaded, shown and exposed.
    std::unique_ptr<TMainForm> StartInLanguage(const char* language, const QStringList& records,
                                               const QStringList& iniExtra = {}) {
        dir.write(language, testutil::ReadFile(QStringLiteral(KIVO_BIN_DIR "/") + language));
        auto form = StartOnLog(records, QStringList{"[Language]", QString("Language=") + language} + iniExtra);
        form->LoadLanguage();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }

    // Lines joined with CR LF, Windows-1252, as the program's files are.
    void WriteText(const QString& name, const QStringList& lines) {
        dir.write(name, platform::ToAnsi(lines.join("\r\n") + "\r\n"));
    }
    void WriteIni(const QStringList& lines) { WriteText("Kivo.ini", lines); }
    void WriteLog(const QString& name, const QStringList& records) {
        QStringList lines{kLogHeader};
        lines << records;
        WriteText(name, lines);
    }
    QString IniText() { return platform::FromAnsi(dir.read("Kivo.ini")); }
    bool IniHas(const QString& line) { return IniText().split("\r\n").contains(line); }
};
