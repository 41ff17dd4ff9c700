#pragma once
// The radio link's tables without a window: which band a frequency of the radio lies in, which
// frequency a band of the mask tunes to, and the macros that a choice in the mask sends.
#include <QString>
#include <QStringList>

namespace hrd {

// The band of a frequency in Hz, by whole kHz (the Hz below a kHz dropped); empty when the
// frequency lies outside every range, so the mask keeps its band.
QString BandOfHertz(qint64 hz);
// The bands of that table, lowest first ("160m" .. "1,2cm").
QStringList BandNames();
// The lower edge in Hz that a band of the mask tunes to (case counts); 0 for any other name.
qint64 BandEdgeHertz(const QString& band);
// The mode the mask shows for a mode of the radio: "SSB" for either sideband, any other as it
// came; empty when the radio sent none.
QString MaskMode(const QString& radioMode);
// The macros for a band chosen in the mask while the mask shows `maskMode`.
QStringList BandMacros(const QString& band, const QString& maskMode);
// The macros for a mode chosen in the mask; "SSB" picks the sideband from the radio's
// frequency text, which must be a whole number of Hz (EConvertError otherwise).
QStringList ModeMacros(const QString& mode, const QString& radioHertz);

}  // namespace hrd
