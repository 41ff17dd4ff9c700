/*
 * Holds the converter's message texts in German and English, and the table of 37 step and dialog
 * texts that the wizard reads by index. The messages built here are chosen by Tr at the time of
 * each call. The table is a function-local array, created empty on its first use.
 * SetConverterTextDefaults fills it with the built-in German texts, and the window later
 * overwrites entries one by one.
 */
#include "ConverterText.h"

#include "platform/bilingual.h"

using platform::Tr;

QString NoQsoImportedText(const QString& sourceFile) {
    return Tr(u"Die Datei \"%1\" enth\u00e4lt kein QSO, das importiert werden kann (jedes braucht "
              u"Datum, Uhrzeit, Band, Mode und Rufzeichen). Es wurde nichts importiert.",
              u"The file \"%1\" holds no QSO that can be imported (each needs a date, time, "
              u"band, mode and call sign). Nothing was imported.")
        .arg(sourceFile);
}

// Each part gets its own arg call, so a file name put in by the first call is never read as a
// marker by the second.
QString SelfAppendText(const QString& target, const QString& source) {
    QString text = Tr(u"Das Log \"%1\" kann nicht an sich selbst angeh\u00e4ngt werden", u"The log \"%1\" cannot be appended to itself");
    text = text.arg(target);
    // The source is named only when it differs from the target. For example, target "a.log" and a
    // link "b.log" give: The log "a.log" cannot be appended to itself ("b.log" is the same file).
    // Nothing was written.
    if (source != target) text += Tr(u" (\"%1\" ist dieselbe Datei)", u" (\"%1\" is the same file)").arg(source);
    return text + Tr(u". Es wurde nichts geschrieben.", u". Nothing was written.");
}

// The title reads the same in both languages, so it is not passed through Tr.
QString CabrilloImportTitle() { return "Import Cabrillo ..."; }

QString CabrilloImportFilter() {
    return Tr(u"Cabrillo-Logs (*.log;*.cbr)|*.log;*.cbr|Alle Dateien (*.*)|*.*", u"Cabrillo logs (*.log;*.cbr)|*.log;*.cbr|All files (*.*)|*.*");
}

std::array<QString, kConverterTextCount>& ConverterText() {
    // Function-local static: it is built on the first call, and every caller shares the same 37
    // strings.
    static std::array<QString, kConverterTextCount> texts;
    return texts;
}

void SetConverterTextDefaults() {
    // The position of each default is its index in ConverterText(): 0 is the start question, 1 to
    // 13 are the step titles, and 20 and later are the messages and dialog texts the form picks by
    // number. Entries 22 and 23 frame a file name.
    static const char16_t* const kDefaults[kConverterTextCount] = {
        u"Was willst du tun?",
        u"1.1 Welches Format und welche Datei soll importiert werden?",
        u"1.2 In welche Kivo-Datei sollen die Daten importiert werden?",
        u"1.3 Wie sollen die Daten aus der Textdatei importiert werden?",
        u"1.4 Wie sollen die Daten zugeordnet werden?",
        u"1.5 Fertig!",
        u"2.1 Aus welchen Kivo-Dateien sollen die Daten exportiert werden?",
        u"2.2 In welche Datei und in welches Format soll exportiert werden?",
        u"2.3 Fertig!",
        u"3.1 Welche Kivo-Dateien sollen korriegiert werden?",
        u"3.2 Fertig!",
        u"4.1 Welche Kivo-Dateien sollen angeh\u00e4ngt werden?",
        u"4.2 An welche Kivo-Datei sollen die Daten angeh\u00e4ngt werden?",
        u"4.3 Fertig!",
        u"Import ADIF ...",
        u"ADIF-Logs (*.adi)|*.adi|Alle Dateien (*.*)|*.*",
        u"Import ...",
        u"Alle Dateien (*.*)|*.*",
        u"Export ADIF ...",
        u"ADIF-Logs (*.adi)|*.adi|Alle Dateien (*.*)|*.*",
        u"Datei existiert nicht!",
        u"Keine Kivo-Datei ausgew\u00e4hlt!",
        u"Die Datei \"",
        u"\" existiert.\r\n\u00dcberschreiben?",
        u"Keine Datei, in die exportiert werden soll, angegeben!",
        u"Du musst mindestens eine Kivo-Datei ausw\u00e4hlen!",
        u"Bitte gib einen Namen f\u00fcr die neue Kivo-Datei ein!",
        u"Die Datei \"",
        u"\" existiert bereits, bitte gib einen neuen Namen ein!",
        u"Der Vorgang ist noch nicht beendet, willst du wirklich abbrechen?",
        u"Export HTML ...",
        u"HTML-Dateien (*.htm;*.html)|*.htm;*.html|Alle Dateien (*.*)|*.*",
        u"Export Text (feste Breite) ...",
        u"Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*",
        u"Erstellt mit Kivo LogConverter",
        u"Import HTML ...",
        u"HTML-Dateien (*.htm;*.html)|*.htm;*.html|Alle Dateien (*.*)|*.*",
    };
    // The loop overwrites all 37 entries, including any already set from a language file.
    for (int i = 0; i < kConverterTextCount; ++i) ConverterText()[size_t(i)] = QString::fromUtf16(kDefaults[i]);
}
