#include "fixture.h"

#include "standins.h"

#include "app/language/Language.h"
#include "converter/ConverterText.h"
#include "platform/codec.h"

const char* const kLanguageWindows[9] = {"MainForm", "DoppeltForm", "HotKeyForm", "TextForm", "LogConverterForm",
                                         "DateiformateForm", "QslInShowForm", "QslPresentationForm", "MapForm"};

// Every line, the last included, ends with eol, and each text is converted to ANSI first; for
// example, NumberedFile({{2, "x"}}, "\n", 3) gives "L1\nx\nL3\n".
QByteArray NumberedFile(const QMap<int, QString>& replace, const char* eol, int count) {
    QByteArray out;
    for (int k = 1; k <= count; ++k) {
        out += platform::ToAnsi(replace.value(k, QString("L%1").arg(k)));
        out += eol;
    }
    return out;
}

QByteArray ShippedFile(const QString& name) { return testutil::ReadFile(QStringLiteral(KIVO_BIN_DIR "/") + name); }

void LanguageTest::SetUp() {
    ini = std::make_unique<platform::TMemIniFile>(dir.file("Kivo.ini"));
    for (const char* form : kLanguageWindows) windows.push_back(MakeStandInWindow(form));
    for (int i = 0; i < kConverterTextCount; ++i) ConverterText()[size_t(i)] = QString("built-in %1").arg(i);
    language::SetConverterTextSink([](int index, const QString& text) { ConverterText()[size_t(index)] = text; });
}

void LanguageTest::TearDown() {
    language::SetConverterTextSink({});
    windows.clear();
}

QWidget* LanguageTest::Window(const char* form) const {
    for (const auto& w : windows)
        if (w->objectName() == form) return w.get();
    return nullptr;
}
