/*
 * Works out bearings and talks to a rotator through rigctl text: it keeps angles within 0 to 360,
 * builds set and get commands, and reads the azimuth or the result from an answer.
 */
#include "rotator.h"

#include <cmath>

namespace rotator {

std::optional<double> NormalBearing(double degrees) {
    if (!std::isfinite(degrees)) return std::nullopt;
    double b = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its input: -90 stays -90, then becomes 270.
    if (b < 0) b += 360.0;
    if (b >= 360.0) b = 0;  // -1e-20 and the like round to 360
    return b;
}

// 350 gives 530, which becomes 170.
double LongPathBearing(double shortPath) { return NormalBearing(shortPath + 180.0).value_or(0); }

QByteArray SetPositionCommand(double azimuth) {
    if (!std::isfinite(azimuth)) return QByteArray();
    // 123.456 gives "+P 123.46 0\n", with elevation 0.
    return "+P " + QByteArray::number(azimuth, 'f', 2) + " 0\n";
}

QByteArray GetPositionCommand() { return "+p\n"; }

std::optional<double> AzimuthOf(const platform::rigctl::TAnswer& answer) {
    if (answer.command != "get_pos" || answer.result != 0) return std::nullopt;
    const QString text = answer.Value("Azimuth").trimmed();
    bool ok = false;
    const double az = text.toDouble(&ok);  // the C locale: a point
    if (!ok || !std::isfinite(az) || az < -360 || az > 720) return std::nullopt;
    return az;
}

bool PositionSet(const platform::rigctl::TAnswer& answer, int& result) {
    result = answer.result;
    return answer.command.startsWith("set_pos") && answer.result == 0;
}

QString BearingText(double degrees) {
    // 359.6 rounds to 360, and % 360 turns that into 0°.
    return QString::number(qRound(NormalBearing(degrees).value_or(0)) % 360) + QChar(0x00b0);
}

}  // namespace rotator
