#pragma once
// The converter's own 37 interface texts; the window sets its built-in texts when it is
// created and the language file then replaces them (all but one).
#include <QString>
#include <array>

constexpr int kConverterTextCount = 37;
std::array<QString, kConverterTextCount>& ConverterText();
// Puts the 37 built-in German texts into ConverterText().
void SetConverterTextDefaults();

// Texts the converter shows beyond its table: the language file has no line for them, so they
// follow the program's language (platform::ToolkitLanguage: English for "en", German otherwise).
// The message of an import that found no QSO in its source file.
QString NoQsoImportedText(const QString& sourceFile);
// The message of an append whose source is its target; source names the file as chosen when
// another spelling of the path (or a link) leads to the target.
QString SelfAppendText(const QString& target, const QString& source);
// The title and filter of the file dialog for a Cabrillo source.
QString CabrilloImportTitle();
QString CabrilloImportFilter();
