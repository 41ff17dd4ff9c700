#pragma once
// Hamlib's rotator daemon rotctld without a socket: the commands the rotator link sends and
// the reading of its extended answers ("+p" gives "get_pos:", "Azimuth: 25.42",
// "Elevation: 0.00", "RPRT 0"), which come through the same block reader as rigctld's.
#include "platform/rigctl.h"

#include <QByteArray>
#include <optional>

namespace rotator {

// A bearing brought into 0 <= b < 360; nothing for a value that is no number.
std::optional<double> NormalBearing(double degrees);
// The long path: the opposite direction of the short path's bearing.
double LongPathBearing(double shortPath);

// "+P <az> 0\n" with the bearing to two decimals (a point, never a comma); empty for a
// bearing that is no number.
QByteArray SetPositionCommand(double azimuth);
// "+p\n"
QByteArray GetPositionCommand();

// The azimuth of an answer to "+p": its block is "get_pos", ends with "RPRT 0" and holds an
// "Azimuth" that reads as a number from -360 to 720 (rotators that turn past north give more
// than 360). Nothing for every other answer.
std::optional<double> AzimuthOf(const platform::rigctl::TAnswer& answer);

// The result of an answer to "+P": true for "set_pos" with "RPRT 0"; `result` gets its number.
bool PositionSet(const platform::rigctl::TAnswer& answer, int& result);

// The bearing as the window shows it: whole degrees, "123°".
QString BearingText(double degrees);

}  // namespace rotator
