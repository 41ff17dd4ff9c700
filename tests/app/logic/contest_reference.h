#pragma once
// The expression language read straight from the text at every level and for every row, with
// no tree: the reference the parsed form must match result for result and error for error.
#include "app/logic/contestexpr.h"

namespace contestref {

QString MakeValue(const QString& expr, const ErgRow& row);
// An operand converted to an integer; EConvertError for anything but decimal text.
int ToInt(const QString& s);

}  // namespace contestref
