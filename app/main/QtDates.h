#pragma once
// Moments of the platform (days since 30.12.1899) and Qt's dates and times.
#include "platform/sysutils.h"

#include <QDate>
#include <QTime>

QDate ToQDate(platform::TDateTime dt);
QTime ToQTime(platform::TDateTime dt);
platform::TDateTime FromQDate(const QDate& d);
platform::TDateTime FromQTime(const QTime& t);
