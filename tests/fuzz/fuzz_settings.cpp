// The values the logbook reads from "Kivo.ini", on any bytes: every key of the settings table
// by its type, the key bindings of the function keys with the start-up fields, the window's
// position and the lists' column widths as the main window applies them, and the
// duplicate-check options. Properties: a value reads as its type or as the key's default, and
// the key bindings store and read back as the option page shows them.
#include "app/logic/dupcheck.h"
#include "app/logic/functionkeys.h"
#include "app/main/LogGrid.h"
#include "app/main/SettingsKeys.h"
#include "app/windows/Clock.h"
#include "fuzzutil.h"
#include "platform/exceptions.h"
#include "platform/inifile.h"
#include "platform/sysutils.h"

#include <QApplication>
#include <QWidget>
#include <cmath>
#include <cstdlib>

using namespace kivo;

namespace {

QString UiWord(int index) { return QString("<%1>").arg(index); }

// Every key of the table, a family's keys one by one.
void ReadEveryKey(const platform::TMemIniFile& ini) {
    for (const TSettingKey& k : SettingKeys()) {
        const int last = k.last > k.first ? k.last : k.first;
        for (int n = k.first; n <= last; ++n) {
            const QString key = k.last > k.first ? QString::fromLatin1(k.key).arg(n) : QString::fromLatin1(k.key);
            const QString raw = ini.ReadString(k.section, key, QString());
            const bool present = ini.ValueExists(k.section, key);
            switch (k.type) {
            case TSettingType::Text: {
                const QString v = settings::ReadText(ini, k.section, key);
                FUZZ_CHECK(!present || v == raw);
                break;
            }
            case TSettingType::Bool:
            case TSettingType::Integer: {
                const int v = settings::ReadInt(ini, k.section, key);
                int parsed = 0;
                if (present && platform::TryStrToInt(raw, parsed)) FUZZ_CHECK(v == parsed);
                else FUZZ_CHECK(v == platform::StrToInt(SettingDefault(k.section, key)));
                if (k.type == TSettingType::Bool) FUZZ_CHECK(settings::ReadBool(ini, k.section, key) == (v != 0));
                break;
            }
            case TSettingType::Float: {
                const double v = settings::ReadFloat(ini, k.section, key);
                double parsed = 0;
                if (present && platform::TryStrToFloat(raw, parsed))
                    FUZZ_CHECK(v == parsed || (std::isnan(v) && std::isnan(parsed)));
                break;
            }
            }
        }
    }
}

void KeyBindings(const platform::TMemIniFile& ini, const QString& path) {
    const auto keys = ReadButtonKeys(ini);
    const StartUpFlags startUp = ReadShowAtStartUp(ini);
    for (int n = 1; n <= kFunctionKeys; ++n) {
        const QString& letters = keys[size_t(n - 1)];
        FUZZ_CHECK(ButtonCaption(n, letters).startsWith(QString("F%1: ").arg(n)));
        FUZZ_CHECK(ButtonHint(n, letters, UiWord).startsWith(QString("F%1: ").arg(n)));
        FieldLettersToCaption(letters);
    }
    ShortcutListLines(keys, UiWord);

    // What the option page shows, stored and read back, shows the same; storing again
    // changes nothing.
    const KeyChoices choices = ChoicesFromKeys(keys);
    for (int c : choices) FUZZ_CHECK(c >= 0 && c <= kFunctionKeys);
    platform::TMemIniFile copy(path);
    const KeyChoices shown = StoreKeyBindings(copy, choices, startUp);
    FUZZ_CHECK(UniqueEditorKeys(shown) == shown);
    const auto stored = ReadButtonKeys(copy);
    FUZZ_CHECK(ChoicesFromKeys(stored) == shown);
    FUZZ_CHECK(ReadShowAtStartUp(copy) == startUp);
    for (const QString& letters : stored)
        for (qsizetype i = 0; i < letters.size(); ++i) {
            FUZZ_CHECK(FieldLetterIndex(letters[i]) >= 0);
            FUZZ_CHECK(i == 0 || letters[i - 1] < letters[i]);
        }
}

void DuplicateOptions(const platform::TMemIniFile& ini) {
    const QString text = settings::ReadText(ini, "Doppel-Check", "Options");
    try {
        const DupCheckOptions o = ReadDupCheckOptions(text);
        FUZZ_CHECK(text.size() >= 3);
        FUZZ_CHECK(o.mask <= 7);
        // A bit is set only where its box is checked.
        FUZZ_CHECK(!(o.mask & dcBand) || o.band);
        FUZZ_CHECK(!(o.mask & dcMode) || o.mode);
        FUZZ_CHECK(!(o.mask & dcDate) || o.date);
    } catch (const platform::EConvertError&) {
    }
}

// The window places and sizes as the main window and the clock take them: the main window's
// steps on a stand-in and a real log list, the clock window itself. A window's edges must stay
// 32-bit numbers (UBSan sees their arithmetic in the toolkit's inline code).
void Positions(const platform::TMemIniFile& ini, const QString& path) {
    static QWidget* window = new QWidget;
    static TLogGrid* grid = [] {
        auto* g = new TLogGrid("ListeStringGrid");
        g->SetLogModel(new TLogListModel(g));
        return g;
    }();
    const QRect place = settings::ReadMainFormGeometry(ini);
    window->move(place.topLeft());
    window->resize(place.size());
    FUZZ_CHECK(window->width() >= 0 && window->height() >= 0);
    FUZZ_CHECK(window->geometry().right() >= window->x() - 1 && window->geometry().bottom() >= window->y() - 1);
    for (int c = 0; c < kTdsFields; ++c) {
        grid->SetColWidth(c, settings::ReadInt(ini, "Positionen", QString("ListeStringGrid.ColWidths[%1]").arg(c)));
        FUZZ_CHECK(grid->ColWidth(c) >= 0);
    }

    // The clock keeps its place: what it wrote back at the end is where it stood.
    platform::TMemIniFile clockIni(path);
    TClockHost host;
    host.Ini = [&clockIni] { return &clockIni; };
    QPoint stood;
    {
        TClockForm clock(host);
        stood = clock.pos();
        FUZZ_CHECK(clock.geometry().right() >= clock.x() - 1 && clock.geometry().bottom() >= clock.y() - 1);
    }
    FUZZ_CHECK(clockIni.ReadInteger("Clock", "Left", 0) == stood.x());
    FUZZ_CHECK(clockIni.ReadInteger("Clock", "Top", 0) == stood.y());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::ScratchFile("Kivo.ini");
    fuzz::WriteFile(path, fuzz::Bytes(data, size));
    const platform::TMemIniFile ini(path);
    ReadEveryKey(ini);
    KeyBindings(ini, path);
    DuplicateOptions(ini);
    Positions(ini, path);
    return 0;
}
