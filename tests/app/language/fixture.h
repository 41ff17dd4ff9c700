#pragma once
// A program folder with a settings object, stand-ins of every window the language file
// names, and the converter's text table wired to the loader as the main window wires it.
#include "support/testutil.h"

#include "platform/inifile.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The forms the language file writes into, in the order of their first line.
extern const char* const kLanguageWindows[9];

// A language file of 373 lines "L1" .. "L373", with the given lines replaced (key: line number).
QByteArray NumberedFile(const QMap<int, QString>& replace = {}, const char* eol = "\r\n", int count = 373);
// The text of a delivered language file from the program folder of the build.
QByteArray ShippedFile(const QString& name);

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QWidget* Window(const char* form) const;
    template <class T> T* Control(const char* form, const char* name) const {
        return Window(form)->findChild<T*>(QString::fromLatin1(name));
    }
    void WriteLanguageFile(const QString& name, const QByteArray& data) { dir.write(name, data); }
    void ChooseLanguage(const QString& name) { ini->WriteString("Language", "Language", name); }

    testutil::TempAppDir dir;
    std::unique_ptr<platform::TMemIniFile> ini;
    std::vector<std::unique_ptr<QWidget>> windows;
};
