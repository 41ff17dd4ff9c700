#pragma once
// A QSO of the WSJT-X link as the entry mask's save takes it.
#include "app/logic/entrymask.h"
#include "app/logic/wsjtxwire.h"

namespace links {

// The mask's values (no number yet): date and time in UTC, the band of the Tx frequency by
// the program's band table (else the sender's band name; a frequency outside both goes into
// the comments' first line as "f = <Hz>Hz", as the radio link writes it), the mode as the log
// takes it (FT4 sent as MFSK gives "FT4"), the call trimmed in upper case, the reports, the
// DX grid as locator, name, power as the log writes it ("100W") and the comments.
kivo::MaskValues MaskValuesOf(const wsjtx::TLinkQso& qso);

// "100", "100 W", "100w" and "0.5" as the log writes power: "100W", "0,5W"; anything else as
// the sender wrote it, in upper case.
QString LogPower(const QString& sent);

}  // namespace links
