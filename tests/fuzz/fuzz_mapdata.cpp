// The boundary data reader of the world-map pictures on any bytes: it ends, keeps every position
// inside the globe's ranges and draws what it read; and the window's locator and marker
// arithmetic on any pair of numbers.
#include "app/windows/Map.h"
#include "fuzzutil.h"
#include "platform/exceptions.h"
#include "worldmap.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    try {
        worldmap_data::MapData map = worldmap_data::ParseMapData(bytes);
        auto inside = [](worldmap_data::Point p) { return std::fabs(p.lon) <= 360 && std::fabs(p.lat) <= 90; };
        for (const auto& b : map.boundaries) {
            FUZZ_CHECK(b.points.size() >= 2);
            for (const auto& p : b.points) FUZZ_CHECK(inside(p));
        }
        for (const auto& l : map.labels) FUZZ_CHECK(inside(l.at) && !l.text.isEmpty());
        for (const auto& p : map.points) FUZZ_CHECK(inside(p.at));
        map.labels.clear();  // the labels need fonts, the lines do not
        if (map.boundaries.size() <= 8) worldmap_data::LineOverlay(map, Qt::red);
    } catch (const platform::EConvertError&) {
    }
    if (size >= 2 * sizeof(double)) {
        double lon, lat;
        std::memcpy(&lon, data, sizeof lon);
        std::memcpy(&lat, data + sizeof lon, sizeof lat);
        try {
            FUZZ_CHECK(worldmap::PositionLocator(lon, lat).size() == 6);
        } catch (const platform::EConvertError&) {
        }
        if (std::isfinite(lon)) worldmap::MarkerEdge(lon + 180, 360, 600, 8, 5);
        worldmap::Decimal4(lat);
    }
    return 0;
}
