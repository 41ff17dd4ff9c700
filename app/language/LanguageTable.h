#pragma once
// The layout of a language file: what each of its 373 lines sets. A line's position is its
// only address, so this table and the files must keep the same order.
#include <array>

namespace language {

constexpr int kLineCount = 373;

enum class Sets {
    Caption,             // label, button, check box, radio button, group box, tab page, panel
    WindowCaption,       // the title of the window itself
    MenuCaption,         // a menu item
    MemoLines,           // the whole text of a memo, one item per line
    ComboItems,          // the whole item list of a combo box
    ColumnTitles,        // the column headings of a table
    TabCaptions,         // the tab captions of a tab bar
    Hint,                // the pop-up hint
    UiTextEntry,         // an entry of UiText
    ConverterTextEntry,  // an entry of the log converter's own text table
};

struct LanguageLine {
    const char* window;   // objectName of the window; null for table entries
    const char* control;  // objectName of the control; null for the window itself and table entries
    Sets sets;
    int index;            // the table index for UiTextEntry and ConverterTextEntry, else -1
};

// Line k of the file (counted from 1) is element k - 1.
const std::array<LanguageLine, kLineCount>& LanguageLines();

}  // namespace language
